#include "app/main_window.h"

#include <string>
#include <vector>

#include "boot/catalogue.h"
#include "app/application.h"
#include "app/boot_entries.h"
#include "app/boot_menus.h"
#include "app/documents.h"
#include "boot/fixed_text.h"
#include "app/list_dialogs.h"
#include "app/programs.h"
#include "boot/settings.h"
#include "core/command_ids.h"
#include "menus_dialogs/message_box.h"

MainWindowState mainWindowState;

namespace {

constexpr const char* kCredits =
    "Kolvaran v 1.1\n"
    "\n"
    "Boot configurations for DOS: entries of\n"
    "AUTOEXEC.BAT and CONFIG.SYS, programs that\n"
    "need them, and an editor for them all.";

// The documents answered No by the save questions asked before the command now under way.
std::vector<Window*> droppedDocuments;

// A close cancelled by a document kept open: the program goes on, so nothing it leaves for
// the boot batch may name a program run, and leaving asks the exit question again.
void KeepRunning() {
    exitRequested = 1;
    WriteExitRunBatch();
}

// The end of a Select, a Reboot or a program run that needs another configuration: the
// documents are closed and the screen put back before the machine restarts. Only the exit
// question is left out: kv.run says "exit" unless a program run has just named tmp.run in it.
// A document kept open (its question cancelled) keeps the program running instead.
void CloseAndRestart(Window* application) {
    if (exitRequested == 1) WriteExitRunBatch();
    exitRequested = 0;
    DropChanges(application, droppedDocuments);
    droppedDocuments.clear();
    SendMessage(application, CLOSE_WINDOW, 0, 0);
    if (mainWindowState.applicationWindow != nullptr) {
        KeepRunning();
        return;
    }
    RestartFromApplication();
}

void ShowConfiguration() {
    const std::string text = "Autoexec.bat: " + FieldText(settings.currentAutoexec) +
                             "\n  Config.sys: " + FieldText(settings.currentConfig);
    InformationMessage("Current Configuration", text.c_str());
}

}  // namespace

void ResetMainWindowState() {
    mainWindowState = MainWindowState{};
    droppedDocuments.clear();
}

bool ReadyToEndProgram() {
    droppedDocuments.clear();
    Window* application = mainWindowState.applicationWindow;
    return application == nullptr || AskToSaveDocuments(application, droppedDocuments);
}

void RestartFromApplication() { throw MachineRestartRequest{}; }

int MainWindowProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    if (message != COMMAND) return DefaultProc(w, message, p1, p2);
    switch (p1) {
        case ID_OPEN: OpenDocument(w); return 1;
        case ID_NEW: NewDocument(w); return 1;
        case ID_SAVE: SaveDocument(focusWindow); return 1;
        case ID_SAVEAS: SaveDocumentAs(focusWindow); return 1;
        case ID_PRINT: PrintDocument(focusWindow); return 1;
        case ID_PRINTSETUP: PrinterSetup(); return 1;
        case ID_ABOUT: InformationMessage("About Kolvaran", kCredits); return 1;

        case ID_AUTOADD: AddAutoexecEntry(); return 1;
        case ID_AUTODEL: DeleteAutoexecEntry(); return 1;
        case ID_AUTOLIST:
            SetListTitle("List - Autoexec.bat");
            ShowAutoexecList();
            return 1;
        case ID_AUTOEDIT: EditAutoexecEntry(); return 1;
        case ID_AUTOEXEC:
            SetListTitle("Select An Autoexec.bat Entry");
            if (SelectAutoexec() == 3) CloseAndRestart(w);
            droppedDocuments.clear();
            return 1;
        case ID_AUTOLINK: LinkAutoexecToConfig(); return 1;
        case ID_AUTOUNLINK: UnlinkAutoexecFromConfig(); return 1;

        case ID_CONFIGADD: AddConfigEntry(); return 1;
        case ID_CONFIGDEL: DeleteConfigEntry(); return 1;
        case ID_CONFIGLIST:
            SetListTitle("List - Config.sys");
            ShowConfigList();
            return 1;
        case ID_CONFIGEDIT: EditConfigEntry(); return 1;
        case ID_CONFIGEXEC:
            SetListTitle("Select A Config.sys Entry");
            if (SelectConfig() == 3) CloseAndRestart(w);
            droppedDocuments.clear();
            return 1;
        case ID_CONFIGLINK: LinkConfigToAutoexec(); return 1;
        case ID_CONFIGUNLINK: UnlinkConfigFromAutoexec(); return 1;

        case ID_PROGADD: AddProgram(); return 1;
        case ID_PROGDEL: DeleteProgram(); return 1;
        case ID_PROGLIST:
            SetListTitle("List - Programs");
            ShowProgramList();
            return 1;
        case ID_PROGEXEC: {
            const int result = RunProgram();
            if (result == 0) droppedDocuments.clear();
            if (result == 1 || result == 3) {
                exitRequested = 0;
                if (result == 3) {
                    CloseAndRestart(w);
                    return 1;
                }
                DropChanges(w, droppedDocuments);
                droppedDocuments.clear();
                SendMessage(w, CLOSE_WINDOW, 0, 0);  // the window is gone after this
                if (mainWindowState.applicationWindow != nullptr) KeepRunning();
            }
            return 1;
        }
        case ID_PROGEDIT: EditProgram(); return 1;
        case ID_PROGAUNLINK: UnlinkAutoexecFromProgram(); return 1;
        case ID_PROGCUNLINK: UnlinkConfigFromProgram(); return 1;
        case ID_PROGLINK: LinkProgram(); return 1;

        case ID_REBOOT:
            if (YesNoQuestion("       Reboot?") && ReadyToEndProgram()) CloseAndRestart(w);
            return 1;
        case ID_CANCEL: CancelPrinting(); return 1;
        case ID_SHOWAC: ShowConfiguration(); return 1;
        case ID_MENUEXPORT: ExportBootMenuCommand(); return 1;
        case ID_MENUIMPORT: ImportBootMenuCommand(); return 1;
        default: return DefaultProc(w, message, p1, p2);
    }
}
