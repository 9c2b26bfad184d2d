#include "app/program_entry.h"

#include "app/application.h"
#include "boot/boot_mark.h"
#include "boot/boot_transaction.h"
#include "boot/catalogue.h"
#include "boot/command_text.h"
#include "boot/dos_side.h"
#include "app/command_hooks.h"
#include "app/dialog_templates.h"
#include "app/documents.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "app/main_window.h"
#include "app/menu_tables.h"
#include "app/message_routing.h"
#include "app/printing.h"
#include "boot/program_file.h"
#include "app/recovery.h"
#include "app/search_commands.h"
#include "boot/settings.h"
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
#include "menus_dialogs/message_box.h"
#include "menus_dialogs/search.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/program_path.h"

namespace {

// A request to end, thrown from a pass: leaves every loop at once.
struct QuitRequest {};

ConsoleEvents consoleEvents;

void CheckQuit() {
    if (consoleEvents.quitRequested != nullptr && consoleEvents.quitRequested()) {
        if (consoleEvents.holdQuitSignals != nullptr) consoleEvents.holdQuitSignals();
        throw QuitRequest{};
    }
}

bool ScreenTooSmall() { return ScreenWidth() < kLeastScreenWidth || ScreenHeight() < kLeastScreenHeight; }

// The notice alone on the screen, its words wrapped to the width.
void ShowTooSmallNotice() {
    const std::string text = TooSmallNotice(ScreenWidth(), ScreenHeight());
    for (int row = 0; row < ScreenHeight(); ++row)
        for (int column = 0; column < ScreenWidth(); ++column) WriteScreenCell(column, row, 0x0720);
    int column = 0, row = 0;
    std::size_t at = 0;
    while (at < text.size() && row < ScreenHeight()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const int length = static_cast<int>(end - at);
        if (column > 0 && column + length > ScreenWidth()) column = 0, ++row;
        for (std::size_t i = at; i < end && row < ScreenHeight(); ++i) {
            if (column >= ScreenWidth()) column = 0, ++row;
            WriteScreenCell(column++, row, static_cast<std::uint16_t>(0x0700 | static_cast<unsigned char>(text[i])));
        }
        ++column;
        at = end + 1;
    }
}

// While the terminal is too small for the dialogs, everything stays as it is under the
// notice and no key or click reaches a window: they could not be seen. True when it waited.
bool WaitWhileTooSmall() {
    if (!ScreenTooSmall()) return false;
    platform::Console& console = platform::ActiveConsole();
    const std::uint16_t shape = console.CursorShape();
    console.SetCursorShape(static_cast<std::uint16_t>(shape | platform::CURSOR_HIDDEN_BIT));
    while (ScreenTooSmall()) {
        ShowTooSmallNotice();
        console.Present();
        console.WaitForInput(platform::Ticks::max());
        CheckQuit();
        if (consoleEvents.takeResized != nullptr) consoleEvents.takeResized();
        AdvanceTicks();  // the tick timers go on counting
        while (console.KeyWaiting()) console.ReadKey();
        console.LeftReleases();
    }
    console.SetCursorShape(shape);
    return true;
}

void ProgramPass() {
    CheckQuit();
    bool cleared = consoleEvents.takeResized != nullptr && consoleEvents.takeResized();
    if (WaitWhileTooSmall()) cleared = true;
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

// A boot drive whose folder is missing (a drive with no disk) gives the disk-error box:
// OK tries again, Cancel goes on without it, as kv goes on without a catalogue.
void WaitForBootDrive() {
    const std::string root = std::string(1, settings.bootDrive) + ":\\";
    while (!platform::IsDirectory(root)) {
        if (ReportDiskError() != 1) break;
    }
    char drive = 0;
    platform::TakeDiskError(drive);  // answered or given up: not asked again later
    CreateCatalogueIfMissing();
}

// The settings just read may have moved the home since this start's home: every file
// follows them there, unless that folder is gone.
void FollowSettingsHome() {
    if (!platform::IsDirectory(HomeDirectoryPath())) ReturnToStartHome();
    BuildCataloguePath();
    CreateCatalogueIfMissing();
}

// kv.run says "exit" while kv runs, so that a kill or a power cut reruns no earlier program
// at the next boot; only a program run under way names its batch there. A start that finds
// the exit line writes nothing; one that cannot write it goes on, as the end does.
void LeaveExitInRunBatch() {
    const std::string path = HomePath("kv.run");
    if (platform::ReadFile(path, platform::FileType::Binary) == platform::EncodeText("exit\n")) return;
    WriteExitRunBatch();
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
    SetMenuCheckQuery([](EditorOption option) {
        return MenuCommandChecked(&MainMenu, option == EditorOption::Insert ? ID_INSERT : ID_WRAP) != 0;
    });
}

int RunKolvaran(const char* programPath, ConsoleEvents events, const char* homeArgument) {
    consoleEvents = events;
    SetPassHook(ProgramPass);
    int status = 0;
    try {
        settings.bootDrive = 'c';
        SetFieldText(settings.homeDirectory, "\\kolvaran");
        ShowEditorModesInMenu();
        // The boot no longer passes the home: without a handover or an argument it is the
        // one the boot drive's start line names.
        if (!TakeOverHandover() && !(homeArgument != nullptr && TakeHomeArgument(homeArgument))) TakeBootHome();
        RememberStartHome();
        BuildCataloguePath();
        CreateCatalogueIfMissing();
        InitMessageSystem();
        WaitForBootDrive();
        if (programPath != nullptr) platform::SetProgramPath(programPath);
        WaitWhileTooSmall();
        Window* application =
            CreateWindow(APPLICATION, kApplicationTitle, 0, 0, -1, -1, &MainMenu, nullptr,
                         MainWindowProc, ATTR_MOVABLE | ATTR_SIZABLE | ATTR_BORDER | ATTR_STATUSBAR);
        mainWindowState.applicationWindow = application;
        FollowSettingsHome();
        if (application != nullptr) {
            InstallApplicationServices(application);
            platform::RemoveLeftoverNewFiles({std::string(1, settings.bootDrive) + ":\\", HomePath("")});
            // With the settings loaded: a change of the boot files cut short is carried out.
            FinishBootChange();
            LeaveExitInRunBatch();
            RefreshBootBatchInUse();
            // The boot of a one-shot Select has run: the pair chosen for good goes back.
            if (auto undone = UndoOneShotAfterBoot()) InformationMessage("One-Shot Boot", undone->c_str());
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
    if (exitRequested == 1) WriteExitRunBatch();
    return status;
}

std::string TooSmallNotice(int width, int height) {
    return "The terminal is " + std::to_string(width) + "x" + std::to_string(height) + "; " + kProgramName +
           " needs at least " + std::to_string(kLeastScreenWidth) + "x" + std::to_string(kLeastScreenHeight) + ".";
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
