// Printing documents and the Printer Setup dialog.
#include "app/printing.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/dialog_templates.h"
#include "boot/fixed_text.h"
#include "app/menu_tables.h"
#include "boot/settings.h"
#include "core/command_ids.h"
#include "core/messages.h"
#include "menus_dialogs/dialog.h"
#include "menus_dialogs/message_box.h"
#include "platform/dos_files.h"

PrintState printState;

// Assigns into the existing object, so the printCancelRequested reference from the header stays
// bound to it.
void ResetPrintState() { printState = PrintState{}; }

namespace {

constexpr const char* kPrinterPorts[] = {"Lpt1", "Lpt2", "Lpt3", "Com1", "Com2", "Com3", "Com4"};
// Each name in kPrinterPorts has four characters; the setup dialog passes this length when it
// fetches the port.
constexpr int kPortLength = 4;
constexpr int kWidestMargin = 80;  // the left and right margins: 80 .. 0
constexpr int kLongestMargin = 66;  // the top and bottom margins: 66 .. 0
constexpr char kFormFeed[] = "\f";

// Printing has work of its own between the passes of the message loop, so the passes must
// not wait for input; a question asked meanwhile waits as every dialog does.
class BusyLoop {
public:
    // Tied to scope so that each return from PrintText, early ones included, switches the busy
    // loop off again.
    BusyLoop() { SetBusyLoop(true); }
    ~BusyLoop() { SetBusyLoop(false); }
    BusyLoop(const BusyLoop&) = delete;
    BusyLoop& operator=(const BusyLoop&) = delete;
};

// Call this only while a BusyLoop is alive: it switches the busy state back on without checking
// what it was before.
bool AskWhileBusy(const char* question) {
    SetBusyLoop(false);
    const bool yes = YesNoQuestion(question);
    SetBusyLoop(true);
    return yes;
}

// The printer file; the first failed write ends the printing.
class PrinterOutput {
public:
    explicit PrinterOutput(std::unique_ptr<platform::DosFile> file) : file_(std::move(file)) {}
    // After one failed write the later calls write nothing and return false. Callers may therefore
    // ignore the result and check Failed() when convenient.
    bool Put(std::string_view bytes) {
        if (!failed_ && !file_->Write(bytes)) failed_ = true;
        return !failed_;
    }
    // The file is closed first, even after a failed write; the result is true only if the close
    // and every earlier write succeeded.
    bool Close() { return file_->Close() && !failed_; }
    bool Failed() const { return failed_; }

private:
    std::unique_ptr<platform::DosFile> file_;
    bool failed_ = false;
};

void ForgetDiskError() {
    char drive = 0;
    platform::TakeDiskError(drive);
}

// Text mode stores each "\n" as CR LF, so the device receives CR, CR, LF for a line end.
void PrintText(const std::string& text, PrinterOutput& out) {
    // A negative margin would become a huge std::size_t when the blanks are built below, so it
    // counts as 0.
    const int leftMargin = std::max<int>(0, settings.leftMargin);
    const int rightMargin = settings.rightMargin;
    const int topMargin = std::max<int>(0, settings.topMargin);
    const int bottomMargin = settings.bottomMargin;
    int column = 0;
    int lineCount = 0;
    BusyLoop busy;
    for (const char c : text) {
        // Lets the Cancel button's command arrive between characters; CancelPrinting then sets the
        // flag tested next.
        DispatchMessages();
        if (printCancelRequested == 1) {
            const bool stop = AskWhileBusy("Cancel Printing?");
            // Cleared after the answer, so that "no" resumes printing without the same request
            // raising the question again.
            printCancelRequested = 0;
            if (stop) return;
        }
        // The break comes before the character that no longer fits. With margins 2 and 6,
        // "abcdefgh" fills columns 2 to 5 with "abcd"; at 'e' the column is 6, so the line ends
        // and 'e' goes on to start the next one. A newline arriving at the right margin takes this
        // branch once and gives a single line end.
        if (c == '\n' || column == rightMargin) {
            out.Put("\r\n");
            ++lineCount;
            if (lineCount == bottomMargin) {
                out.Put(kFormFeed);
                for (int i = 0; i < topMargin; ++i) out.Put("\n");
                // The top margin counts towards the next page's lines: with margins 3 and 55 the
                // first page holds 55 text lines and later ones 52.
                lineCount = topMargin;
            }
            column = 0;
            if (c == '\n') {
                if (out.Failed()) return;
                continue;
            }
        }
        // The indent waits for a character to print, so empty lines get no blanks.
        if (column == 0) {
            out.Put(std::string(static_cast<std::size_t>(leftMargin), ' '));
            column = leftMargin;
        }
        out.Put(std::string_view(&c, 1));
        ++column;
        if (out.Failed()) return;
    }
}

void FillMarginList(Window* dialog, int command, int highest, int value) {
    Window* spin = WindowOfControl(TemplateOf(dialog), command);
    if (spin == nullptr) return;
    for (int margin = highest; margin >= 0; --margin) {
        char line[16];
        std::snprintf(line, sizeof line, "%3d", margin);
        SendMessage(spin, ADDTEXT, PtrParam(line), 0);
    }
    SendMessage(spin, LB_SETSELECTION, std::clamp(highest - value, 0, highest), 0);
}

void ReadMargin(Window* dialog, int command, int highest, std::int16_t& margin) {
    Window* spin = WindowOfControl(TemplateOf(dialog), command);
    if (spin == nullptr) return;
    const int index = SendMessage(spin, LB_CURRENTSELECTION, 0, 0);
    if (index >= 0 && index <= highest) margin = static_cast<std::int16_t>(highest - index);
}

}  // namespace

void PrintDocument(Window* window) {
    if (window == nullptr || !IsDocumentWindow(window)) return;
    const std::string port = FieldText(settings.printerPort);
    if (port.empty()) {
        ErrorMessage("No printer selected");
        return;
    }
    std::unique_ptr<platform::DosFile> file =
        platform::DosFile::Open(port, platform::FileMode::Write, platform::FileType::Text);
    ForgetDiskError();
    if (file == nullptr) {
        // The host's file name may be longer than a box is wide: it is shown whole.
        const std::string text = FitMessageLines("Cannot open printer file\n" + platform::DescribePrinter(port));
        ErrorMessage(text.c_str());
        return;
    }
    PrinterOutput out(std::move(file));
    // A copy: the loop below lets the user work while it prints.
    const std::string text = window->textBuffer.empty() ? std::string() : std::string(window->textBuffer.data());
    // Drops a request left from before this printing, which would otherwise raise the question at
    // the first character.
    printCancelRequested = 0;
    OpenCancelBox(window->parentWindow, "Wait...", "Printing...");
    PrintText(text, out);
    DismissCancelBox();
    // Also asked after a cancelled printing, since PrintText reports no difference; only a failed
    // write skips it. That failure then shows up in Close(), so the user sees one error message
    // for the whole job.
    if (!out.Failed() && YesNoQuestion("Form Feed?")) out.Put(kFormFeed);
    if (!out.Close()) ErrorMessage("Cannot write to the printer");
}

int PrinterSetup() { return RunDialog(nullptr, &PrintSetup, true, PrinterSetupHandler); }

// Only sets the flag; PrintText notices it before its next character and asks there.
void CancelPrinting() { printCancelRequested = 1; }

int PrinterSetupHandler(Window* window, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
    case CREATE_WINDOW: {
        // Runs before the controls are filled, and its result is returned directly so that the
        // default handling does not run twice.
        const int result = DefaultProc(window, message, p1, p2);
        ShowControlText(window, ID_PRINTERPORT, FieldText(settings.printerPort).c_str());
        for (const char* port : kPrinterPorts) AddComboChoice(window, ID_PRINTERPORT, port);
        FillMarginList(window, ID_LEFTMARGIN, kWidestMargin, settings.leftMargin);
        FillMarginList(window, ID_RIGHTMARGIN, kWidestMargin, settings.rightMargin);
        FillMarginList(window, ID_TOPMARGIN, kLongestMargin, settings.topMargin);
        FillMarginList(window, ID_BOTTOMMARGIN, kLongestMargin, settings.bottomMargin);
        return result;
    }
    case COMMAND:
        // The controls are read before DefaultProc handles the OK below, and only while the dialog
        // has no result yet. Other commands leave the settings untouched.
        if (p1 == ID_OK && p2 == 0 && window->dialogResult == 0) {
            SetFieldText(settings.printerPort, FetchControlText(window, ID_PRINTERPORT, kPortLength));
            ReadMargin(window, ID_LEFTMARGIN, kWidestMargin, settings.leftMargin);
            ReadMargin(window, ID_RIGHTMARGIN, kWidestMargin, settings.rightMargin);
            ReadMargin(window, ID_TOPMARGIN, kLongestMargin, settings.topMargin);
            ReadMargin(window, ID_BOTTOMMARGIN, kLongestMargin, settings.bottomMargin);
        }
        break;
    default:
        break;
    }
    return DefaultProc(window, message, p1, p2);
}
