// Bytes sent to the terminal and time taken for the frames that matter: the first frame of
// the application's screen, a repaint of all of it, and a one-cell change (the clock, a
// cursor step). Run: build/platform/screen_renderer_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/screen_renderer.h"

namespace {

using platform::CellWord;
using platform::MakeCell;

// The application's look: the texture background, a menu bar, a status bar and a framed
// window with a shadow.
std::vector<CellWord> ApplicationScreen(int w, int h) {
    std::vector<CellWord> cells(static_cast<std::size_t>(w * h), MakeCell(0xB0, 0x17));
    auto put = [&](int x, int y, std::uint8_t ch, std::uint8_t attr) {
        // Cells off the screen are dropped, so texts and the shadow may run past an edge without a
        // check of their own.
        if (x >= 0 && y >= 0 && x < w && y < h) cells[static_cast<std::size_t>(y * w + x)] = MakeCell(ch, attr);
    };
    auto text = [&](int x, int y, const char* s, std::uint8_t attr) {
        for (int i = 0; s[i]; ++i) put(x + i, y, static_cast<std::uint8_t>(s[i]), attr);
    };
    for (int x = 0; x < w; ++x) put(x, 0, ' ', 0x70), put(x, h - 1, ' ', 0x70);
    text(2, 0, "File   Edit   Search   Options   Window   Help", 0x70);
    text(1, h - 1, "F1 Help   Alt+X Exit", 0x70);
    // With w = 80 and h = 25 the window spans columns 10 to 68 and rows 4 to 19; with h = 50 it
    // reaches down to row 44.
    int left = 10, top = 4, right = w - 12, bottom = h - 6;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            bool edgeX = x == left || x == right, edgeY = y == top || y == bottom;
            std::uint8_t ch = edgeX && edgeY ? (y == top ? (x == left ? 0xC9 : 0xBB) : (x == left ? 0xC8 : 0xBC))
                              : edgeY       ? 0xCD
                              : edgeX       ? 0xBA
                                            : ' ';
            put(x, y, ch, 0x1F);
        }
        // The shadow lies one column right and one row down: column 69, rows 5 to 20 on the 25-row
        // screen.
        put(right + 1, y + 1, 0xB0, 0x08);
    }
    // Drawn after the frame, so the title replaces part of the top edge.
    text(left + 3, top, " AUTOEXEC.BAT ", 0x1F);
    for (int y = top + 1; y < bottom; ++y) text(left + 2, y, "SET PATH=C:\\DOS;C:\\UTIL", 0x1E);
    return cells;
}

// The size of one frame, not a sum: the callers clear out before each Render in the loop, so the
// last frame is what is left.
void Report(benchmark::State& state, std::size_t bytes) {
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The renderer is built inside the timed loop, so its construction and the first allocation of its
// buffers are measured too.
void FirstFrame(benchmark::State& state) {
    int w = 80, h = static_cast<int>(state.range(0));
    auto cells = ApplicationScreen(w, h);
    std::string out;
    for (auto _ : state) {
        platform::ScreenRenderer r;
        out.clear();
        r.Render(cells, w, h, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, out.size());
}
BENCHMARK(FirstFrame)->Arg(25)->Arg(50);

// One renderer serves all iterations: Invalidate makes the terminal unknown again, but the cell
// buffers keep their storage, unlike in FirstFrame.
void FullRepaint(benchmark::State& state) {
    int w = 80, h = static_cast<int>(state.range(0));
    auto cells = ApplicationScreen(w, h);
    platform::ScreenRenderer r;
    std::string out;
    r.Render(cells, w, h, {}, out);
    for (auto _ : state) {
        r.Invalidate();
        out.clear();
        r.Render(cells, w, h, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, out.size());
}
BENCHMARK(FullRepaint)->Arg(25)->Arg(50);

void OneCellChange(benchmark::State& state) {
    int w = 80, h = static_cast<int>(state.range(0));
    auto cells = ApplicationScreen(w, h);
    platform::ScreenRenderer r;
    std::string out;
    r.Render(cells, w, h, {}, out);
    bool colon = false;
    for (auto _ : state) {
        colon = !colon;
        // Column 75 of the menu row starts blank and colon is flipped before use, so each pass
        // differs from the frame before. Either character costs 8 bytes: the 7-byte move to 1;76
        // and the character itself, as the colours are already in force.
        cells[static_cast<std::size_t>(w - 5)] = MakeCell(colon ? ':' : ' ', 0x70);
        out.clear();
        r.Render(cells, w, h, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, out.size());
}
BENCHMARK(OneCellChange)->Arg(25)->Arg(50);

// Measures the row comparison alone: each row equals the previous frame's, WriteRow is not
// reached, and the counter ends at 0.
void NothingChanged(benchmark::State& state) {
    int w = 80, h = 25;
    auto cells = ApplicationScreen(w, h);
    platform::ScreenRenderer r;
    std::string out;
    r.Render(cells, w, h, {}, out);
    for (auto _ : state) {
        out.clear();
        r.Render(cells, w, h, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, out.size());
}
BENCHMARK(NothingChanged);

}  // namespace
