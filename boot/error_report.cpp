/*
 * Passes each error or note to its channel's sink, or appends it to that channel's list while the
 * sink is empty. Both channels share one state object, and texts already kept are not replayed
 * when a sink is installed.
 */
#include "boot/error_report.h"

namespace {

struct ErrorReportState {
    ErrorSink sink;
    std::vector<std::string> reported;
    ErrorSink noteSink;
    std::vector<std::string> notes;
};

ErrorReportState errorReports;

}  // namespace

void ReportError(const std::string& text) {
    if (errorReports.sink)
        errorReports.sink(text);
    else
        errorReports.reported.push_back(text);
}

void SetErrorSink(ErrorSink sink) { errorReports.sink = std::move(sink); }

// A live reference: later kept errors show through it, and ResetErrorReports empties it.
const std::vector<std::string>& ReportedErrors() { return errorReports.reported; }

void ResetErrorReports() { errorReports = ErrorReportState{}; }

void ReportNote(const std::string& text) {
    if (errorReports.noteSink)
        errorReports.noteSink(text);
    else
        errorReports.notes.push_back(text);
}

void SetNoteSink(ErrorSink sink) { errorReports.noteSink = std::move(sink); }

const std::vector<std::string>& ReportedNotes() { return errorReports.notes; }
