// Test support: the whole program kv on a scripted 80x25 console, with drive C: on a
// temporary folder (home directory C:\kolvaran), every program-wide record at its start, and
// the classes registered as the program registers them. A test queues steps that run
// whenever the program waits for input, then runs the program and reads its exit status,
// the screen and the files it left.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "boot/settings.h"
#include "core/command_ids.h"
#include "core/window.h"
#include "platform/dos_test_drives.h"
#include "platform/scripted_console.h"

class KolvaranFixture : public ::testing::Test {
protected:
    KolvaranFixture() {
        std::filesystem::create_directories(home);
        platform::SetActiveConsole(&console);
        ResetKolvaranState();
        RegisterKolvaranClasses();
        // kv opens into the "Run A Program" list; most tests begin by cancelling it. A test
        // that picks a program drops this step with console.ClearScript().
        Then([this] {
            EXPECT_TRUE(ScreenHas("Run A Program"));
            console.Key(KEY_ESC);
        });
    }
    ~KolvaranFixture() override {
        ResetKolvaranState();
        platform::SetActiveConsole(nullptr);
    }

    // Runs kv until it ends; the queued steps run whenever it waits, and all of them must
    // have run by its end.
    int RunProgram(ConsoleEvents events = {}, const char* homeArgument = nullptr,
                   const std::vector<std::string>& documents = {}) {
        const int status = RunKolvaran(nullptr, events, homeArgument, documents);
        EXPECT_EQ(console.PendingSteps(), 0u) << "the program ended before every step ran";
        return status;
    }

    // A step: runs when the program next waits with nothing queued.
    void Then(std::function<void()> step) { console.Then(std::move(step)); }
    // Queued input for the next stretch, as a step of its own.
    void Keys(std::vector<std::pair<KeyCode, std::uint8_t>> keys) {
        Then([this, keys] {
            for (auto [code, shift] : keys) console.Key(code, shift);
        });
    }
    void Alt(KeyCode altKey) { Keys({{altKey, SHIFT_ALT}}); }
    void Key(KeyCode key) { Keys({{key, 0}}); }

    // The exit question is on the screen; answer it.
    void AnswerExit(bool yes) {
        Then([this, yes] {
            EXPECT_TRUE(ScreenHas("Exit Kolvaran?"));
            console.Type(yes ? "y" : "n");
        });
    }
    // Leaves with Alt+X and Yes.
    void Leave() {
        Alt(KEY_ALT_X);
        AnswerExit(true);
    }
    // Answers the save question of a changed document with the key typed ("y" or "n").
    void AnswerSave(const char* answer) {
        Then([this, answer] {
            EXPECT_TRUE(ScreenHas("Text changed. Save it?"));
            console.Type(answer);
        });
    }

    bool ScreenHas(const std::string& text) const {
        for (int row = 0; row < console.Height(); ++row)
            if (console.Row(row).find(text) != std::string::npos) return true;
        return false;
    }
    // The row of the screen where the text first shows, -1 when nowhere.
    int RowOf(const std::string& text) const {
        for (int row = 0; row < console.Height(); ++row)
            if (console.Row(row).find(text) != std::string::npos) return row;
        return -1;
    }

    static Window* App() { return mainWindowState.applicationWindow; }

    std::string HomeFile(const std::string& name) const {
        return platform::TestDrives::Read(home / name);
    }
    bool HomeFileExists(const std::string& name) const {
        return std::filesystem::exists(home / name);
    }

    platform::TestDrives drives;
    std::filesystem::path c = drives.Map('C');
    std::filesystem::path home = c / "kolvaran";
    platform::ScriptedConsole console{80, 25};
};
