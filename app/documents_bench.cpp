// A text of 1 MB pasted into a new document: the editor takes the first 65,001 characters and
// the rest of the paste is dropped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/documents.h"
#include "app/menu_tables.h"
#include "app/printing.h"
#include "boot/settings.h"
#include "controls/controls.h"
#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/test_support.h"
#include "menus_dialogs/dialogs.h"
#include "platform/dos_test_drives.h"

namespace {

// Lines of words, a tab at the start of every seventh: 1,048,576 characters.
std::string MegabyteOfText() {
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta",
                                        "eta",   "theta", "iota", "kappa", "lambda",  "mu"};
    std::string text;
    for (int line = 0; text.size() < (1u << 20); ++line) {
        if (line % 7 == 0) text += '\t';
        for (int w = 0; w < 9; ++w) text += std::string(words[(line + w) % 12]) + (w < 8 ? " " : "\n");
    }
    // The loop stops only after a whole line, so the text can overshoot; this cuts it to exactly
    // 1,048,576 characters, perhaps in mid-line.
    text.resize(1u << 20);
    return text;
}

// Takes ADDSTATUS itself, so the cursor positions and the notice of a cut paste that a document
// sends its parent end here.
int FrameProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (message == COMMAND && p1 == ID_NEW) {
        NewDocument(window);
        return 1;
    }
    if (message == ADDSTATUS) return 1;
    return DefaultProc(window, message, p1, p2);
}

void BM_PasteAMegabyteIntoANewDocument(benchmark::State& state) {
    const std::string text = MegabyteOfText();
    platform::TestDrives drives;
    const std::filesystem::path c = drives.Map('C');
    std::filesystem::current_path(c);
    std::size_t kept = 0;
    for (auto _ : state) {
        // Documents, menus and settings are held in globals, so each pass rebuilds them untimed
        // and starts with no document or cut paste left over.
        state.PauseTiming();
        CoreTestSession session;
        ResetSettings();
        ResetMenuTables();
        ResetDocuments();
        ResetControlState();
        ResetDialogs();
        RegisterControlClasses();
        RegisterDialogClasses();
        platform::ResetDosFiles();
        Window* app = CreateWindow(APPLICATION, "Kolvaran", 0, 0, 25, 80, nullptr, nullptr, FrameProc,
                                   ATTR_BORDER);
        // Comes after ResetSettings and ResetMenuTables, since it applies the settings' tab width
        // to the menu row.
        InstallDocuments(app);
        SendMessage(app, SETFOCUS, 1, 0);
        PostMessage(app, COMMAND, ID_NEW, 0);
        // Handles the posted ID_NEW first, so that the new document has the focus when the paste
        // arrives.
        session.Pump();
        session.console.Paste(text);
        state.ResumeTiming();
        session.Pump(2'000'000);
        state.PauseTiming();
        // Read before the resets below; the counter reports the last pass.
        kept = focusWindow != nullptr ? static_cast<std::size_t>(TextLength(focusWindow)) : 0;
        ResetDocuments();
        ResetControlState();
        ResetDialogs();
        state.ResumeTiming();
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_PasteAMegabyteIntoANewDocument)->Unit(benchmark::kMillisecond);

}  // namespace
