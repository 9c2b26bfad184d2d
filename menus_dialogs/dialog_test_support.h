// Test fixture for dialogs: a core test session (scripted 80x25 console, colour scheme) with
// the control and dialog classes registered, and helpers that run a dialog under a script.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/controls.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/normal.h"
#include "core/screen.h"
#include "core/test_support.h"
#include "core/window.h"
#include "menus_dialogs/dialog.h"
#include "menus_dialogs/dialogs.h"
#include "platform/scripted_console.h"

class DialogFixture : public ::testing::Test {
public:
    CoreTestSession session;
    platform::ScriptedConsole& con = session.console;

    void SetUp() override {
        ResetDialogs();
        ResetControlState();
        RegisterControlClasses();
        RegisterDialogClasses();
        notes().clear();
    }

    void TearDown() override {
        ResetDialogs();
        ResetControlState();
    }

    // Runs the dialog modally; `steps` run one after another whenever the dialog waits for
    // input, each queuing the input for the next stretch.
    int Run(DialogTemplate& dialogTemplate, std::vector<std::function<void()>> steps,
            WindowProc procedure = nullptr) {
        for (auto& step : steps) con.Then(std::move(step));
        return RunDialog(nullptr, &dialogTemplate, true, procedure);
    }

    // The dialog window of a running template.
    static Window* DialogOf(DialogTemplate& dialogTemplate) {
        for (ControlDef& control : ControlsInUse(&dialogTemplate)) {
            if (control.window != nullptr) return control.window->parentWindow;
        }
        return nullptr;
    }

    // The control that has the focus, as its command; -1 when none.
    static int FocusedCommand() {
        return focusWindow && focusWindow->controlDef ? focusWindow->controlDef->command : -1;
    }
    static std::int16_t FocusedClass() { return focusWindow ? focusWindow->windowClass : -1; }

    // COMMAND messages seen by RecordingProc: (p1, p2).
    static std::vector<std::pair<int, int>>& notes() {
        static std::vector<std::pair<int, int>> seen;
        return seen;
    }
    static int RecordingProc(Window* window, int message, MessageParam p1, MessageParam p2) {
        if (message == COMMAND) notes().emplace_back(static_cast<int>(p1), static_cast<int>(p2));
        return DefaultProc(window, message, p1, p2);
    }

    // Screen text of a row, columns left..left+count-1.
    std::string At(int column, int row, int count) const {
        return con.Row(row, column, column + count - 1);
    }
};
