// Test support for the entry and program commands: the dialog classes on an 80x25 scripted
// console, drive C: on a temporary folder with the home directory C:\kolvaran and an empty
// catalogue, every program-wide record at its start values, and errors shown in the real
// "Error" box (as the application shows them).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boot/catalogue.h"
#include "app/command_hooks.h"
#include "app/dialog_templates.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/home_fixture.h"
#include "boot/program_file.h"
#include "boot/settings.h"
#include "menus_dialogs/dialog_test_support.h"
#include "menus_dialogs/message_box.h"
#include "platform/dos_test_drives.h"

// A catalogue record of a test; its slot in the catalogue gives its position.
struct TestRecord {
    std::string description, autoexec, config, program;
    std::int16_t type;
};

class CommandFixture : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        ResetDialogTemplates();
        ResetSettings();
        ResetCatalogueState();
        ResetProgramData();
        ResetErrorReports();
        ResetCommandHooks();
        std::filesystem::create_directories(home);
        BuildCataloguePath();
        CreateCatalogueIfMissing();
        SetErrorSink([this](const std::string& text) {
            shownErrors.push_back(text);
            ErrorMessage(text.c_str());
        });
    }
    void TearDown() override {
        ResetErrorReports();
        ResetCommandHooks();
        ResetSettings();
        ResetCatalogueState();
        ResetDialogTemplates();
        DialogFixture::TearDown();
    }

    // Text as DOS text mode stores it: every "\n" becomes CR LF.
    static std::string Dos(const std::string& text) {
        std::string bytes;
        for (char ch : text) {
            if (ch == '\n') bytes += '\r';
            bytes += ch;
        }
        return bytes;
    }
    std::string Read(const std::string& relative) const {
        if (std::filesystem::is_directory(driveC / relative)) return "<directory>";
        return platform::TestDrives::Read(driveC / relative);
    }
    void Write(const std::string& relative, const std::string& bytes) const {
        platform::TestDrives::Write(driveC / relative, bytes);
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(driveC / relative); }
    std::string Catalogue() const { return Read("kolvaran/desc.kv"); }

    // A catalogue record as its bytes; `slot` gives its position.
    using Rec = TestRecord;
    static std::string Bytes(const Rec& r, int slot) {
        return RecordBytesByHand(r.description, r.autoexec, r.config, r.program, slot * 111, r.type);
    }
    static std::string CatalogueOf(const std::vector<Rec>& records) {
        std::string bytes;
        for (std::size_t i = 0; i < records.size(); ++i) bytes += Bytes(records[i], static_cast<int>(i));
        return bytes;
    }
    void Seed(const std::vector<Rec>& records) const { Write("kolvaran/desc.kv", CatalogueOf(records)); }

    // The screen row that holds the text, -1 when none does.
    int RowShowing(const std::string& text) const {
        for (int row = 0; row < 25; ++row)
            if (con.Row(row).find(text) != std::string::npos) return row;
        return -1;
    }
    bool Shows(const std::string& text) const { return RowShowing(text) >= 0; }

    // A step that expects the "Error" box with the text and answers it with Enter.
    void ThenError(const std::string& text) {
        con.Then([this, text] {
            EXPECT_TRUE(Shows("Error") && Shows(text)) << "no error box with: " << text;
            con.Key(KEY_ENTER);
        });
    }

    std::vector<std::string> shownErrors;
    platform::TestDrives drives;
    std::filesystem::path driveC = drives.Map('C');
    std::filesystem::path home = driveC / "kolvaran";
};
