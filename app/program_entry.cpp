#include "app/program_entry.h"

#include "app/application.h"
#include "app/catalogue.h"
#include "app/command_hooks.h"
#include "app/dialog_templates.h"
#include "app/documents.h"
#include "app/error_report.h"
#include "app/fixed_text.h"
#include "app/main_window.h"
#include "app/menu_tables.h"
#include "app/message_routing.h"
#include "app/printing.h"
#include "app/program_file.h"
#include "app/recovery.h"
#include "app/search_commands.h"
#include "app/settings.h"
#include "app/statusbar.h"
#include "controls/controls.h"
#include "core/command_ids.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/normal.h"
#include "core/screen.h"
#include "core/window.h"
#include "menus_dialogs/dialog_services.h"
#include "menus_dialogs/dialogs.h"
#include "menus_dialogs/file_dialogs.h"
#include "menus_dialogs/help_file.h"
#include "menus_dialogs/help_window.h"
#include "menus_dialogs/menus.h"
#include "menus_dialogs/search.h"
#include "platform/dos_files.h"
#include "platform/program_path.h"

namespace {

// A request to end, thrown from a pass: leaves every loop at once.
struct QuitRequest {};

ConsoleEvents consoleEvents;

void ProgramPass() {
    if (consoleEvents.quitRequested != nullptr && consoleEvents.quitRequested()) {
        if (consoleEvents.holdQuitSignals != nullptr) consoleEvents.holdQuitSignals();
        throw QuitRequest{};
    }
    const bool cleared = consoleEvents.takeResized != nullptr && consoleEvents.takeResized();
    FollowScreenSize(mainWindowState.applicationWindow, cleared);
}

void SearchCommand(Window* editor, int command) {
    switch (command) {
        case ID_SEARCH: SearchText(editor); break;
        case ID_REPLACE: ReplaceText(editor); break;
        case ID_SEARCHNEXT: SearchNext(editor); break;
        default: break;
    }
}

// What needs the application window and the loaded settings: the documents' parent, the
// entry and program commands' document window and file dialog, the tab width, search.
void InstallApplicationServices(Window* application) {
    InstallDocuments(application);
    SetSearchCommandHandler(SearchCommand);
}

void RunMessageLoop() {
    // Only STOP, posted when the application window closes, ends the program; a modeless
    // dialog's ENDDIALOG that reaches this loop must not.
    while (DispatchMessages() != 0 || mainWindowState.applicationWindow != nullptr) {
    }
}

}  // namespace

void RegisterKolvaranClasses() {
    RegisterControlClasses();
    RegisterMenuClasses();
    RegisterDialogClasses();
    RegisterHelpClasses();
    RegisterStatusBarClass();
    RegisterApplicationClass();
    RouteErrorReportsToMessageBoxes();
    SetMenuCheckQuery([](int command) { return MenuCommandChecked(&MainMenu, command) != 0; });
}

int RunKolvaran(const char* programPath, ConsoleEvents events) {
    consoleEvents = events;
    SetPassHook(ProgramPass);
    int status = 0;
    try {
        settings.bootDrive = 'c';
        SetFieldText(settings.homeDirectory, "\\kolvaran");
        ShowEditorModesInMenu();
        TakeOverHandover();
        BuildCataloguePath();
        CreateCatalogueIfMissing();
        InitMessageSystem();
        if (programPath != nullptr) platform::SetProgramPath(programPath);
        Window* application =
            CreateWindow(APPLICATION, kApplicationTitle, 0, 0, -1, -1, &MainMenu, nullptr,
                         MainWindowProc, ATTR_MOVABLE | ATTR_SIZABLE | ATTR_BORDER | ATTR_STATUSBAR);
        mainWindowState.applicationWindow = application;
        if (application != nullptr) {
            InstallApplicationServices(application);
            SendMessage(application, SETFOCUS, 1, 0);
            ShowRecoveredDocuments();
            SendMessage(application, COMMAND, ID_PROGEXEC, 0);
            RunMessageLoop();
        }
    } catch (const MachineRestartRequest&) {
        status = kRestartStatus;
    } catch (const QuitRequest&) {
        // Ends as a confirmed exit would, but nothing typed is lost: the changed documents go
        // to recovery files of their own, and the status tells the signal.
        KeepChangedDocuments(mainWindowState.applicationWindow);
        const int signal = consoleEvents.quitSignal != nullptr ? consoleEvents.quitSignal() : 0;
        if (signal > 0) status = 128 + signal;
    }
    SetPassHook(nullptr);
    consoleEvents = {};
    if (status == kRestartStatus) return status;
    if (exitRequested == 1) platform::ReplaceFile(HomePath("kv.run"), "exit\n", platform::FileType::Text);
    return status;
}

void ResetKolvaranState() {
    SetPassHook(nullptr);
    // The frame's class is not registered at the start; the other layers' classes may stay,
    // their tests install the same procedures.
    RegisterClassProcedure(APPLICATION, nullptr);
    SetMenuCheckQuery(nullptr);
    ResetWindowSystem();
    ResetNormalState();
    ResetMessageSystem();
    ResetKeyboardState();
    ResetScreenState();
    ResetControlState();
    ResetMenuState();
    ResetDialogs();
    ResetHelpFile();
    ResetMenuTables();
    ResetDialogTemplates();
    ResetSettings();
    ResetCatalogueState();
    ResetProgramData();
    ResetErrorReports();
    ResetCommandHooks();
    ResetDocuments();
    ResetPrintState();
    ResetFileDialogState();
    ResetSearchState();
    ResetHelpWindows();
    SetHelpDisplay(nullptr);
    SetWindowHelpDisplay(nullptr);
    ResetApplicationState();
    ResetMainWindowState();
}
