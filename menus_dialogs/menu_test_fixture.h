// Test fixture for the menus: a scripted 80x25 screen, a stand-in application window with a
// menu bar on its top row, and a record of what reaches the application (commands and
// status texts). Header-only, shared by the menu tests of this layer and of the app layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/controls.h"
#include "core/messages.h"
#include "core/screen.h"
#include "core/test_support.h"
#include "core/window.h"
#include "menus_dialogs/menus.h"

namespace menu_test {

struct Delivered {
    int command;
    int detail;  // p2: the chosen row's index, 0 for an accelerator
    friend bool operator==(const Delivered&, const Delivered&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Delivered& d) {
    return os << "{" << d.command << ", " << d.detail << "}";
}

class MenuFixture : public ::testing::Test {
protected:
    static MenuFixture*& Current() {
        static MenuFixture* current = nullptr;
        return current;
    }

    explicit MenuFixture(int screenRows = 25)
        : session(std::make_unique<CoreTestSession>(80, screenRows)) {}

    std::unique_ptr<CoreTestSession> session;
    platform::ScriptedConsole& console = session->console;
    Window* app = nullptr;
    Window* bar = nullptr;
    Window* statusBar = nullptr;  // set by tests that have one
    std::vector<Delivered> commands;
    std::vector<std::string> statusTexts;  // every ADDSTATUS; "" for a clear

    void SetUp() override {
        Current() = this;
        ResetMenuState();
        ResetControlState();
        RegisterControlClasses();
        RegisterMenuClasses();
    }

    void TearDown() override {
        session.reset();  // frees every window
        ResetMenuState();
        ResetControlState();
        Current() = nullptr;
    }

    // What the application frame does with the messages a menu sends it.
    static int StandInAppProc(Window* w, int message, MessageParam p1, MessageParam p2) {
        MenuFixture* f = Current();
        switch (message) {
            case COMMAND:
                f->commands.push_back({static_cast<int>(p1), static_cast<int>(p2)});
                return 1;
            case KEYBOARD:
                // Keys nobody took go to the menu bar: Alt letters, F10, accelerators.
                if (f->bar != nullptr) PostMessage(f->bar, KEYBOARD, p1, p2);
                return 1;
            case ADDSTATUS: {
                const char* text = ParamPtr<const char>(p1);
                f->statusTexts.emplace_back(text != nullptr ? text : "");
                f->OnStatus(text);
                return 1;
            }
            default:
                return DefaultProc(w, message, p1, p2);
        }
    }
    virtual void OnStatus(const char*) {}

    // The application window covers the screen; the bar is its top row.
    void CreateApp(MenuBarTable* table, int barWidth = 80) {
        app = CreateWindow(APPLICATION, nullptr, 0, 0, console.Height(), 80, nullptr, nullptr,
                           StandInAppProc, ATTR_VISIBLE);
        bar = CreateWindow(MENUBAR, nullptr, 0, 0, 1, barWidth, nullptr, app, nullptr, 0);
        app->menuBarWindow = bar;
        SendMessage(bar, BUILDMENU, PtrParam(table), 0);
        bar->attributes |= ATTR_VISIBLE;
        SendMessage(app, SHOW_WINDOW, 0, 0);
        SendMessage(app, SETFOCUS, 1, 0);
    }

    // A framed child of the application that takes the focus and passes every key on.
    Window* CreateChild(int windowClass = NORMAL, std::uint16_t attributes = 0,
                        WindowProc procedure = nullptr) {
        Window* child = CreateWindow(windowClass, "Doc", 10, 5, 10, 40, nullptr, app, procedure,
                                     static_cast<std::uint16_t>(ATTR_BORDER | attributes));
        SendMessage(child, SHOW_WINDOW, 0, 0);
        SendMessage(child, SETFOCUS, 1, 0);
        return child;
    }

    // Delivers every queued input item and what it causes.
    void Run() { session->Pump(); }
    void Press(KeyCode key, std::uint8_t shift = 0) {
        console.Key(key, shift);
        Run();
    }
    void Alt(KeyCode altKey) { Press(altKey, SHIFT_ALT); }
    void Click(int column, int row) {
        console.Click(column, row);
        Run();
    }

    std::string Row(int row, int left, int right) const { return console.Row(row, left, right); }
    std::uint8_t Attr(int column, int row) const { return console.Attr(column, row); }

    // The pop-down window that is open (the innermost one of a cascade).
    Window* Popdown() const { return menuState.openPopdown; }
};

}  // namespace menu_test
