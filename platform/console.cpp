/*
 * Keeps the screen as a row-by-row cell array and holds the one installed console.
 * SetActiveConsole must come before ActiveConsole, which otherwise ends the program.
 */
#include "platform/console.h"

#include <cstdlib>
#include <cstdio>

namespace platform {

namespace {
Console* activeConsole = nullptr;
}

CellWord Console::ReadCell(int column, int row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
    // On an 80-column screen, column 5 of row 2 is cell 165.
    return cells_[static_cast<std::size_t>(row * width_ + column)];
}

void Console::WriteCell(int column, int row, CellWord cell) {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return;
    cells_[static_cast<std::size_t>(row * width_ + column)] = cell;
}

void Console::Resize(int width, int height) {
    // A size below 1 becomes 1.
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
    cells_.assign(static_cast<std::size_t>(width_ * height_), MakeCell(' ', 0x07));
}

Console& ActiveConsole() {
    if (activeConsole == nullptr) {
        std::fputs("kolvaran: no console installed\n", stderr);
        std::abort();
    }
    return *activeConsole;
}

void SetActiveConsole(Console* console) { activeConsole = console; }

}  // namespace platform
