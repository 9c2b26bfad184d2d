// Arbitrary bytes, cut at arbitrary points: the decoder must never crash, never depend on
// where reads end, never leave a finished input waiting, and the input model fed the same
// bytes must keep its buttons and position within bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input_decoder.h"
#include "platform/terminal_input.h"

namespace {

// Puts a space after each event, so event borders count in the comparison. Two streams are equal
// only as far as DescribeInputEvent shows their fields.
std::string Describe(const std::vector<platform::InputEvent>& events) {
    std::string s;
    for (const auto& e : events) {
        s += platform::DescribeInputEvent(e);
        s += ' ';
    }
    return s;
}

// Unlike assert, this stays active when NDEBUG is defined, and abort is what the fuzzer records as
// a crash.
void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first two bytes choose the options and the cut points, so a shorter input has nothing to
    // read them from.
    if (size < 2) return 0;
    platform::DecoderOptions options;
    options.utf8 = data[0] & 1;
    options.linuxConsole = data[0] & 2;
    options.trackModifiers = data[0] & 4;
    // The upper five bits give a limit from 1 to 32 characters, which even a short paste can
    // reach.
    options.pasteLimit = 1 + (data[0] >> 3);
    // The cuts depend on the input alone, so a failing input replays with the same cuts.
    std::uint32_t seed = data[1] * 2654435761u + static_cast<std::uint32_t>(size);
    const std::uint8_t* bytes = data + 2;
    const std::size_t length = size - 2;

    platform::InputDecoder whole(options);
    std::vector<platform::InputEvent> wholeEvents;
    whole.Feed(std::span(bytes, length), wholeEvents);

    platform::InputDecoder pieces(options);
    std::vector<platform::InputEvent> pieceEvents;
    for (std::size_t at = 0; at < length;) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // A piece has 1 to 16 bytes; the 1 keeps the loop moving forward.
        std::size_t n = 1 + seed % 16;
        if (n > length - at) n = length - at;
        pieces.Feed(std::span(bytes + at, n), pieceEvents);
        at += n;
    }
    // Compared before Expire(), so the two decoders must agree on what the bytes alone produced.
    Check(Describe(wholeEvents) == Describe(pieceEvents));
    for (const auto& e : wholeEvents) {
        if (e.type == platform::InputEventType::Key) Check(e.key.code != 0);
        if (e.type == platform::InputEventType::Mouse) Check(e.column >= 0 && e.row >= 0);
    }
    Check(whole.TimeoutNeeded().has_value() == pieces.TimeoutNeeded().has_value());
    whole.Expire(wholeEvents);
    Check(!whole.TimeoutNeeded());

    // The input model, polled the way the message loop polls it.
    platform::TerminalInput input(options);
    input.SetScreenSize(80, 25);
    // Time is simulated and moves only inside the loop, which keeps runs repeatable.
    auto now = platform::TerminalInput::Clock::time_point{} + std::chrono::hours(1);
    for (std::size_t at = 0; at < length;) {
        std::size_t n = 1 + (at * 7 + length) % 13;
        if (n > length - at) n = length - at;
        input.Feed(std::span(bytes + at, n), now);
        at += n;
        // 100 ms exceeds the default escapeWait of 30 ms but not the sequenceWait of 300 ms.
        now += std::chrono::milliseconds(at % 3 == 0 ? 100 : 1);
        input.CheckTimeout(now);
        input.ShiftState();
        if (input.KeyWaiting()) Check(input.ReadKey().code != 0);
        input.LeftReleases();
        int column = -1, row = -1;
        // Starting at -1 makes the check below fail if the position is not filled in.
        input.MousePosition(column, row);
        Check(column >= 0 && column < 80 && row >= 0 && row < 25);
        int buttons = input.MouseButtons();
        Check(buttons >= 0 && buttons <= 3);
        if (at % 5 == 0) input.FlushTypeAhead();
        input.PrepareWait();
    }
    return 0;
}
