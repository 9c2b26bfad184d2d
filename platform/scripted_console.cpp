#include "platform/scripted_console.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// Code page 437 as Unicode; 00h and FFh show as blanks.
constexpr char16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,
};

void AppendUtf8(std::string& out, char16_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

ScriptedConsole::ScriptedConsole(int width, int height) {
    Resize(width, height);
    travelRight_ = Width() - 1;
    travelBottom_ = Height() - 1;
    lineMode_ = Height();
}

ScriptedConsole& ScriptedConsole::Queue(Item item) {
    input_.push_back(item);
    return *this;
}

ScriptedConsole& ScriptedConsole::Key(KeyCode code, std::uint8_t shift) {
    return Queue({ItemKind::Key, code, shift});
}

ScriptedConsole& ScriptedConsole::Type(const std::string& text) {
    for (char c : text) Key(static_cast<std::uint8_t>(c));
    return *this;
}

ScriptedConsole& ScriptedConsole::HoldKey(KeyCode code, std::uint8_t shift) {
    return Queue({ItemKind::HoldKey, code, shift});
}

ScriptedConsole& ScriptedConsole::ReleaseKey() { return Queue({ItemKind::ReleaseKey}); }

ScriptedConsole& ScriptedConsole::Shift(std::uint8_t state) {
    return Queue({ItemKind::Shift, state});
}

ScriptedConsole& ScriptedConsole::MoveMouse(int column, int row) {
    return Queue({ItemKind::Move, column, row});
}

ScriptedConsole& ScriptedConsole::Press(int column, int row) {
    return Queue({ItemKind::Press, column, row});
}

ScriptedConsole& ScriptedConsole::Release() { return Queue({ItemKind::Release}); }

ScriptedConsole& ScriptedConsole::Release(int column, int row) {
    return Queue({ItemKind::ReleaseAt, column, row});
}

ScriptedConsole& ScriptedConsole::Click(int column, int row) {
    return Press(column, row).Release();
}

ScriptedConsole& ScriptedConsole::DoubleClick(int column, int row) {
    return Click(column, row).Click(column, row);
}

ScriptedConsole& ScriptedConsole::RightPress(int column, int row) {
    return Queue({ItemKind::RightPress, column, row});
}

ScriptedConsole& ScriptedConsole::RightRelease() { return Queue({ItemKind::RightRelease}); }

ScriptedConsole& ScriptedConsole::Tick(int count) {
    return Queue({ItemKind::Tick, count < 0 ? 0 : count});
}

ScriptedConsole& ScriptedConsole::Then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    return *this;
}

void ScriptedConsole::ClearScript() {
    input_.clear();
    steps_.clear();
    typeAhead_.clear();
}

void ScriptedConsole::PlaceMouse(int column, int row) {
    mouseColumn_ = std::clamp(column, travelLeft_, std::max(travelLeft_, travelRight_));
    mouseRow_ = std::clamp(row, travelTop_, std::max(travelTop_, travelBottom_));
}

void ScriptedConsole::Apply(const Item& item) {
    switch (item.kind) {
        case ItemKind::Key:
        case ItemKind::HoldKey:
            typeAhead_.push_back(KeyEvent{static_cast<KeyCode>(item.a),
                                          static_cast<std::uint8_t>(item.b | shift_)});
            keyHeld_ = item.kind == ItemKind::HoldKey;
            break;
        case ItemKind::ReleaseKey: keyHeld_ = false; break;
        case ItemKind::Shift: shift_ = static_cast<std::uint8_t>(item.a); break;
        case ItemKind::Move: PlaceMouse(item.a, item.b); break;
        case ItemKind::Press:
            PlaceMouse(item.a, item.b);
            buttons_ |= 1;
            break;
        case ItemKind::ReleaseAt:
        case ItemKind::Release:
            if (item.kind == ItemKind::ReleaseAt) PlaceMouse(item.a, item.b);
            if (buttons_ & 1) ++leftReleases_;
            buttons_ &= ~1;
            break;
        case ItemKind::RightPress:
            PlaceMouse(item.a, item.b);
            buttons_ |= 2;
            break;
        case ItemKind::RightRelease: buttons_ &= ~2; break;
        case ItemKind::Tick: elapsed_ += item.a; break;
    }
}

int ScriptedConsole::TakeElapsedTicks() {
    if (!input_.empty()) {
        Item item = input_.front();
        input_.pop_front();
        Apply(item);
    }
    int ticks = elapsed_;
    elapsed_ = 0;
    return ticks;
}

void ScriptedConsole::WaitForInput(Ticks timeout) {
    ++waits_;
    lastWaitTimeout_ = timeout;
    if (timeout == Ticks::zero() || !input_.empty() || !typeAhead_.empty()) return;
    if (steps_.empty()) throw ScriptExhausted();
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
}

KeyEvent ScriptedConsole::ReadKey() {
    if (typeAhead_.empty()) return {};
    KeyEvent event = typeAhead_.front();
    typeAhead_.pop_front();
    return event;
}

std::uint8_t ScriptedConsole::ShiftState() {
    return typeAhead_.empty() ? shift_ : typeAhead_.front().shiftState;
}

void ScriptedConsole::MousePosition(int& column, int& row) {
    column = mousePresent_ ? mouseColumn_ : 0;
    row = mousePresent_ ? mouseRow_ : 0;
}

int ScriptedConsole::LeftReleases() {
    int count = mousePresent_ ? leftReleases_ : 0;
    leftReleases_ = 0;
    return count;
}

void ScriptedConsole::SetMousePosition(int column, int row) { PlaceMouse(column, row); }

void ScriptedConsole::SetMouseTravel(int left, int top, int right, int bottom) {
    travelLeft_ = std::min(left, right);
    travelRight_ = std::max(left, right);
    travelTop_ = std::min(top, bottom);
    travelBottom_ = std::max(top, bottom);
    PlaceMouse(mouseColumn_, mouseRow_);
}

void ScriptedConsole::MouseTravel(int& left, int& top, int& right, int& bottom) const {
    left = travelLeft_, top = travelTop_, right = travelRight_, bottom = travelBottom_;
}

void ScriptedConsole::SetLineMode(int rows) {
    lineMode_ = rows;
    Resize(Width(), rows);
}

std::string ScriptedConsole::Row(int row) const { return Row(row, 0, Width() - 1); }

std::string ScriptedConsole::Row(int row, int left, int right) const {
    std::string text;
    for (int column = left; column <= right; ++column)
        text += static_cast<char>(Char(column, row));
    return text;
}

std::string ScriptedConsole::RowUtf8(int row) const {
    std::string text;
    for (int column = 0; column < Width(); ++column) AppendUtf8(text, kCp437[Char(column, row)]);
    return text;
}

std::vector<std::string> ScriptedConsole::Lines(int left, int top, int right, int bottom) const {
    std::vector<std::string> lines;
    for (int row = top; row <= bottom; ++row) lines.push_back(Row(row, left, right));
    return lines;
}

std::string ScriptedConsole::Text(int left, int top, int right, int bottom) const {
    std::string text;
    for (int row = top; row <= bottom; ++row) {
        if (row != top) text += '\n';
        text += Row(row, left, right);
    }
    return text;
}

std::vector<std::string> ScriptedConsole::AttrLines(int left, int top, int right,
                                                    int bottom) const {
    std::vector<std::string> lines;
    for (int row = top; row <= bottom; ++row) {
        std::string line;
        for (int column = left; column <= right; ++column) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", Attr(column, row));
            line += hex;
        }
        lines.push_back(line);
    }
    return lines;
}

bool ScriptedConsole::AllAttrs(int left, int top, int right, int bottom,
                               std::uint8_t attr) const {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            if (Attr(column, row) != attr) return false;
    return true;
}

void ScriptedConsole::Fill(CellWord cell) {
    for (CellWord& c : Cells()) c = cell;
}

}  // namespace platform
