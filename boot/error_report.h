// The one place every error the user must see goes through. The message boxes install a
// sink that shows the "Error" box; until one is installed (and in tests) the texts are kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

using ErrorSink = std::function<void(const std::string& text)>;

void ReportError(const std::string& text);
// An empty sink goes back to keeping the texts.
void SetErrorSink(ErrorSink sink);
// The texts reported while no sink was installed, oldest first.
const std::vector<std::string>& ReportedErrors();
void ResetErrorReports();  // forgets the kept texts and the sinks (notes' too)

// What the user must be told that is no error (an edit kept as an entry before the boot
// files were replaced): the host commands write it on standard error. Without a sink the
// texts are kept, as errors are.
void ReportNote(const std::string& text);
void SetNoteSink(ErrorSink sink);
const std::vector<std::string>& ReportedNotes();
