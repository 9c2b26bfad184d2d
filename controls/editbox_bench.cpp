// Work per keystroke in an editor whose text is near its limit, and painting a full window.
#include <benchmark/benchmark.h>

#include <string>

#include "controls/controls.h"
#include "controls/editbox.h"
#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/messages.h"
#include "core/test_support.h"
#include "platform/key_codes.h"

namespace {

// 640 lines of 99 characters and a newline: 64,000 of the 65,001 characters an editor holds.
std::string NearlyFullText() {
    std::string text;
    for (int i = 0; i < 640; ++i) {
        std::string line = "line " + std::to_string(i) + " ";
        while (line.size() < 99) line += "word ";
        line.resize(99);
        text += line + "\n";
    }
    return text;
}

// One long paragraph of short lines, about 60,000 characters.
std::string LongParagraph() {
    std::string text;
    // Each line is 57 characters with its newline, 57,000 in all. None of them is blank, so the
    // reformatting runs through the whole text.
    for (int i = 0; i < 1000; ++i) text += "alpha beta gamma delta epsilon zeta eta theta iota kappa\n";
    return text;
}

// The core session is a member, so it is up before the constructor body creates the window, and
// the destructor body resets the controls while it still exists.
struct EditorSession {
    explicit EditorSession(const std::string& text) {
        RegisterControlClasses();
        ResetControlState();
        editor = CreateWindow(EDITBOX, "Bench", 0, 0, 25, 80, nullptr, nullptr, nullptr,
                              ATTR_BORDER | ATTR_MULTILINE | ATTR_VISIBLE | ATTR_VSCROLL | ATTR_HSCROLL);
        SendMessage(editor, SETTEXT, PtrParam(text.c_str()), 0);
        SendMessage(editor, SETFOCUS, 1, 0);
    }
    ~EditorSession() { ResetControlState(); }
    void Key(KeyCode key, std::uint8_t shift = 0) { SendMessage(editor, KEYBOARD, key, shift); }

    CoreTestSession session{80, 25};
    Window* editor = nullptr;
};

// With 320 lines of 100 characters above the cursor and 40 characters beside it, about half the
// text lies behind each change. Backspace takes the x out again, so the length does not creep
// towards the limit.
void BM_TypeInTheMiddle(benchmark::State& state) {
    EditorSession s(NearlyFullText());
    for (int i = 0; i < 320; ++i) s.Key(KEY_DN);
    for (int i = 0; i < 40; ++i) s.Key(KEY_RIGHT);
    for (auto _ : state) {
        s.Key('x');
        s.Key(KEY_BS);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["textLength"] = TextLength(s.editor);
}
BENCHMARK(BM_TypeInTheMiddle);

void BM_EnterAndJoinInTheMiddle(benchmark::State& state) {
    EditorSession s(NearlyFullText());
    for (int i = 0; i < 320; ++i) s.Key(KEY_DN);
    for (int i = 0; i < 40; ++i) s.Key(KEY_RIGHT);
    for (auto _ : state) {
        s.Key(KEY_ENTER);
        s.Key(KEY_BS);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EnterAndJoinInTheMiddle);

void BM_PageDown(benchmark::State& state) {
    EditorSession s(NearlyFullText());
    for (auto _ : state) {
        // Once the last line is in view there is nothing left to scroll, so the cursor first
        // returns to the top. That jump is part of the timing.
        if (s.editor->topLine + ClientHeight(s.editor) >= s.editor->lineCount) s.Key(KEY_CTRL_HOME, SHIFT_CTRL);
        s.Key(KEY_PGDN);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageDown);

void BM_ShiftMarkDown(benchmark::State& state) {
    EditorSession s(NearlyFullText());
    for (auto _ : state) {
        if (s.editor->cursorLine + 1 >= s.editor->lineCount) {
            // Shift is reported released before the jump, so that the next Shift+Down starts a new
            // block at the top instead of stretching the old one.
            SendMessage(s.editor, SHIFT_CHANGED, 0, 0);
            s.Key(KEY_CTRL_HOME, SHIFT_CTRL);
        }
        s.Key(KEY_DN, SHIFT_LEFT);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShiftMarkDown);

void BM_ReformatLongParagraph(benchmark::State& state) {
    const std::string text = LongParagraph();
    EditorSession s(text);
    for (auto _ : state) {
        // Reformatting changes the text, so the original is put back outside the timing; otherwise
        // later passes would measure lines already broken to width.
        state.PauseTiming();
        SendMessage(s.editor, SETTEXT, PtrParam(text.c_str()), 0);
        state.ResumeTiming();
        SendMessage(s.editor, COMMAND, ID_PARAGRAPH, 0);
    }
    state.counters["characters"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReformatLongParagraph);

void BM_PaintFullEditor(benchmark::State& state) {
    EditorSession s(NearlyFullText());
    for (int i = 0; i < 300; ++i) s.Key(KEY_DN);
    if (state.range(0)) {
        for (int i = 0; i < 10; ++i) s.Key(KEY_DN, SHIFT_LEFT);  // a block over half the window
    }
    for (auto _ : state) SendMessage(s.editor, PAINT, 0, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintFullEditor)->Arg(0)->Arg(1);

}  // namespace
