// Test support for document windows: drive C: on a temporary folder (the process standing in
// its root), the printer LPT1 on a temporary file, the text controls and dialogs registered,
// and a frame window that carries out the document commands, forwards the others to the
// focused window and keeps the last status text, as the application window does.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/command_hooks.h"
#include "app/dialog_templates.h"
#include "app/documents.h"
#include "app/menu_tables.h"
#include "app/printing.h"
#include "boot/settings.h"
#include "controls/controls.h"
#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/keyboard.h"
#include "core/test_support.h"
#include "menus_dialogs/dialogs.h"
#include "menus_dialogs/file_dialogs.h"
#include "platform/dos_test_drives.h"

class DocumentFixture : public ::testing::Test {
public:
    platform::TestDrives drives;
    std::filesystem::path c = drives.Map('C');
    std::filesystem::path printerFile = drives.Root() / "lpt1.prn";
    CoreTestSession session;
    platform::ScriptedConsole& con = session.console;
    Window* app = nullptr;

    static std::string& Status() {
        static std::string text;
        return text;
    }

    static int FrameProc(Window* window, int message, MessageParam p1, MessageParam p2) {
        if (message == COMMAND) {
            // The document rows of the main procedure.
            switch (p1) {
            case ID_OPEN: OpenDocument(window); return 1;
            case ID_NEW: NewDocument(window); return 1;
            case ID_SAVE: SaveDocument(focusWindow); return 1;
            case ID_SAVEAS: SaveDocumentAs(focusWindow); return 1;
            case ID_PRINT: PrintDocument(focusWindow); return 1;
            case ID_PRINTSETUP: PrinterSetup(); return 1;
            case ID_CANCEL: CancelPrinting(); return 1;
            default: break;
            }
            if (focusWindow != nullptr && focusWindow != window) PostMessage(focusWindow, COMMAND, p1, p2);
            return 1;
        }
        if (message == ADDSTATUS) {
            const char* text = ParamPtr<const char>(p1);
            Status() = text != nullptr ? text : "";
            return 1;
        }
        return DefaultProc(window, message, p1, p2);
    }

    void SetUp() override {
        ResetSettings();
        ResetMenuTables();
        ResetDialogTemplates();
        ResetDocuments();
        ResetPrintState();
        ResetFileDialogState();
        ResetControlState();
        ResetDialogs();
        RegisterControlClasses();
        RegisterDialogClasses();
        Status().clear();
        setenv("KOLVARAN_LPT1", printerFile.c_str(), 1);
        std::filesystem::current_path(c);
        platform::ResetDosFiles();
        app = CreateWindow(APPLICATION, "Kolvaran", 0, 0, 25, 80, nullptr, nullptr, FrameProc,
                           ATTR_BORDER);
        InstallDocuments(app);
        SendMessage(app, SETFOCUS, 1, 0);
    }

    void TearDown() override {
        ResetDocuments();
        ResetCommandHooks();
        ResetDialogs();
        ResetSettings();
        ResetMenuTables();
    }

    // A command as the menus give it: posted to the frame; `steps` run whenever a dialog or
    // box waits for input.
    void Command(int command, std::vector<std::function<void()>> steps = {}) {
        for (auto& step : steps) con.Then(std::move(step));
        PostMessage(app, COMMAND, command, 0);
        session.Pump();
    }
    void Keys(const std::string& text) {
        con.Type(text);
        session.Pump();
    }
    void Close(Window* window, std::vector<std::function<void()>> steps = {}) {
        for (auto& step : steps) con.Then(std::move(step));
        PostMessage(window, CLOSE_WINDOW, 0, 0);
        session.Pump();
    }

    // The document windows of the frame, in creation order.
    std::vector<Window*> Documents() const {
        std::vector<Window*> documents;
        for (Window* w = FirstChild(app); w != nullptr; w = NextSibling(app, w))
            if (IsDocumentWindow(w)) documents.push_back(w);
        return documents;
    }
    static std::string Text(const Window* window) {
        return window->textBuffer.empty() ? std::string() : std::string(window->textBuffer.data());
    }
    bool ScreenShows(const std::string& text) const {
        for (int row = 0; row < 25; ++row)
            if (con.Row(row).find(text) != std::string::npos) return true;
        return false;
    }
    std::string File(const std::string& relative) const { return platform::TestDrives::Read(c / relative); }
    void Write(const std::string& relative, const std::string& bytes) const {
        platform::TestDrives::Write(c / relative, bytes);
    }
    std::string Printed() const { return platform::TestDrives::Read(printerFile); }
};
