// The fixture of the controls' tests: a core session on the scripted console with the
// control classes installed and their state as at program start.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/textbox.h"
#include "core/messages.h"
#include "core/test_support.h"
#include "core/window.h"

class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() {
        RegisterControlClasses();
        ResetControlState();
    }
    ~ControlsTest() override { ResetControlState(); }

    CoreTestSession session{80, 25};
    platform::ScriptedConsole& console = session.console;

    static constexpr std::uint16_t kFramed = ATTR_BORDER | ATTR_VISIBLE;

    Window* Create(int windowClass, int left, int top, int height, int width,
                   std::uint16_t attributes, Window* parent = nullptr,
                   WindowProc procedure = nullptr, const char* title = nullptr) {
        Window* w = CreateWindow(windowClass, title, left, top, height, width, nullptr, parent,
                                 procedure, attributes);
        EXPECT_NE(w, nullptr);
        return w;
    }

    // A window that logs what its children tell it.
    Window* LoggingParent(int left = 0, int top = 0, int height = 25, int width = 80) {
        return Create(NORMAL, left, top, height, width, ATTR_VISIBLE, nullptr, LoggingProc);
    }

    void Focus(Window* w) {
        SendMessage(w, SETFOCUS, 1, 0);
        session.Pump();
    }

    void Pump() { ASSERT_TRUE(session.Pump()); }

    static std::string Text(const Window* w) {
        if (w->textBuffer.empty()) return {};
        return std::string(w->textBuffer.data());
    }

    // Screen cells of one row, columns left..right.
    std::string ScreenRow(int row, int left, int right) const { return console.Row(row, left, right); }

    // For every cell of a row segment: 'S' in the attribute `selected`, '.' otherwise.
    std::string Marks(int row, int left, int right, std::uint8_t selected) const {
        std::string s;
        for (int c = left; c <= right; ++c) s += console.Attr(c, row) == selected ? 'S' : '.';
        return s;
    }

    static std::vector<std::string> LoggedFrom(int message, const Window* w) {
        std::vector<std::string> out;
        for (const LoggedMessage& m : messageLog.entries) {
            if (m.message == message && m.window == w)
                out.push_back(std::to_string(m.p1) + "," + std::to_string(m.p2));
        }
        return out;
    }
};

// Colours of the colour scheme that the tests read back (background * 16 + foreground).
constexpr std::uint8_t kTextNormal = 0x70;    // TEXTBOX, LISTBOX, EDITBOX normal: 0 on 7
constexpr std::uint8_t kTextSelected = 0x07;  // their selected pair: 7 on 0
constexpr std::uint8_t kTrackChar = 0xB0;
constexpr std::uint8_t kThumbChar = 0xB2;
