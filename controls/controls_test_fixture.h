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

    // A framed multi-line editor at (0, 0) with the focus; its client area starts at (1, 1).
    Window* Editor(const char* text, int width = 22, int height = 12, std::uint16_t extra = 0,
                   WindowProc procedure = nullptr) {
        Window* e = Create(EDITBOX, 0, 0, height, width, kFramed | ATTR_MULTILINE | extra, nullptr,
                           procedure, "Doc");
        if (text) SendMessage(e, SETTEXT, PtrParam(text), 0);
        SendMessage(e, PAINT, 0, 0);
        Focus(e);
        return e;
    }

    // Places an editor's cursor with a click on the cell of (line, column).
    void ClickAt(const Window* e, int line, int column) {
        console.Tick(10).Click(e->rect.left + LeftInset(e) + column - e->leftColumn,
                               e->rect.top + TopInset(e) + line - e->topLine);
        Pump();
    }

    static std::string Cursor(const Window* e) {
        return std::to_string(e->cursorLine) + ":" + std::to_string(e->cursorColumn);
    }
    static std::string Block(const Window* e) {
        return std::to_string(e->blockStartLine) + ":" + std::to_string(e->blockStartColumn) + "-" +
               std::to_string(e->blockEndLine) + ":" + std::to_string(e->blockEndColumn);
    }
    // The hardware cursor stands on the editor's cursor cell.
    void ExpectCursorShown(const Window* e) const {
        EXPECT_EQ(console.CursorColumn(), e->rect.left + LeftInset(e) + e->cursorColumn - e->leftColumn);
        EXPECT_EQ(console.CursorRow(), e->rect.top + TopInset(e) + e->cursorLine - e->topLine);
        EXPECT_EQ(e->cursorRow, e->cursorLine - e->topLine);
        EXPECT_TRUE(console.CursorVisible());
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
