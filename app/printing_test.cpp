// Printing to a KOLVARAN_LPT1 file, byte for byte: margins, long lines, form feeds and top
// margins, the final form feed, cancelling, the printer errors; and the Printer Setup dialog.
#include "app/printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document_fixture.h"
#include "boot/fixed_text.h"
#include "menus_dialogs/message_box.h"

namespace {

class PrintingTest : public DocumentFixture {
public:
    // A document on a file with these bytes.
    Window* Document(const std::string& bytes) {
        Write("PRINT.TXT", bytes);
        Window* doc = OpenDocument(app, "C:\\PRINT.TXT");
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    // ID_PRINT, answering the "Form Feed?" question with `formFeed`.
    void Print(KeyCode formFeed, std::vector<std::function<void()>> before = {}) {
        before.push_back([this, formFeed] {
            EXPECT_TRUE(ScreenShows("Form Feed?"));
            con.Key(formFeed);
        });
        Command(ID_PRINT, std::move(before));
    }
    static void Margins(int left, int right, int top, int bottom) {
        settings.leftMargin = static_cast<std::int16_t>(left);
        settings.rightMargin = static_cast<std::int16_t>(right);
        settings.topMargin = static_cast<std::int16_t>(top);
        settings.bottomMargin = static_cast<std::int16_t>(bottom);
    }
};

TEST_F(PrintingTest, MarginsBreakLinesAndFormFeedsStartEachPageAfterTheTopMargin) {
    Margins(2, 6, 1, 3);
    Document("abcdefgh\r\nij\r\n\r\nk");
    Print('y');
    // Each line end goes through text mode: CR, CR, LF. After three lines a form feed and one
    // line feed (the top margin), and the count goes on from 1.
    EXPECT_EQ(Printed(), "  abcd\r\r\n  efgh\r\r\n  ij\r\r\n\f\r\n\r\r\n  k\f");
}

TEST_F(PrintingTest, WithTheDefaultsPagesHold55ThenAfterThreeLineFeeds52Lines) {
    std::string bytes;
    std::vector<std::string> lines;
    for (int i = 1; i <= 150; ++i) {
        lines.push_back(std::string("L").append(std::to_string(i)));
        bytes += lines.back() + "\r\n";
    }
    Document(bytes);
    Print('n');
    const auto printedLines = [&](int from, int to) {
        std::string out;
        for (int i = from; i <= to; ++i) out += "      " + lines[static_cast<std::size_t>(i - 1)] + "\r\r\n";
        return out;
    };
    const std::string topMargin = "\r\n\r\n\r\n";
    EXPECT_EQ(Printed(), printedLines(1, 55) + "\f" + topMargin + printedLines(56, 107) + "\f" +
                             topMargin + printedLines(108, 150));
}

TEST_F(PrintingTest, ALineOf100CharactersPrintsAs64ThenTheRemaining36) {
    std::string line;
    for (int i = 0; i < 100; ++i) line += static_cast<char>('0' + i % 10);
    Document(line);
    Print('y');
    EXPECT_EQ(Printed(), "      " + line.substr(0, 64) + "\r\r\n      " + line.substr(64) + "\f");
}

TEST_F(PrintingTest, CancellingAsksAndYesStopsWhileNoGoesOn) {
    struct Case {
        KeyCode answer;
        KeyCode formFeed;
        const char* printed;
    };
    const Case cases[] = {
        {'y', 'n', "      ab"},
        {'n', 'y', "      abcdefghij\f"},
    };
    for (const Case& test : cases) {
        std::filesystem::remove(printerFile);
        Window* doc = Document("abcdefghij");
        // The command arrives with the first tick; the next two pass while the first two
        // characters print, and Enter presses the box's Cancel button.
        con.Tick(1).Tick(1).Tick(1).Key(KEY_ENTER);
        Print(test.formFeed, {[&] {
                  // The question stands over the box that is still open.
                  EXPECT_NE(messageBoxState.openCancelBox, nullptr);
                  EXPECT_TRUE(ScreenShows("Cancel Printing?"));
                  con.Key(test.answer);
              }});
        EXPECT_EQ(Printed(), test.printed);
        EXPECT_EQ(printCancelRequested, 0);
        EXPECT_EQ(messageBoxState.openCancelBox, nullptr);
        EXPECT_FALSE(ScreenShows("Printing..."));
        SendMessage(doc, CLOSE_WINDOW, 0, 0);
    }
}

// The error box's text from the row that starts with `first` down to its empty row, lines
// joined by '|' without the spaces at their ends.
std::string BoxText(const platform::ScriptedConsole& con, const std::string& first) {
    for (int row = 0; row < 25; ++row) {
        const std::size_t column = con.Row(row).find(first);
        if (column == std::string::npos) continue;
        std::string text;
        for (int r = row; r < 25; ++r) {
            std::string line = con.Row(r).substr(column);
            // The line ends at the box's frame.
            line.erase(std::find_if(line.begin(), line.end(), [](char c) { return c < ' ' || c > '~'; }), line.end());
            line.erase(line.find_last_not_of(' ') + 1);
            if (line.empty()) break;
            text += (text.empty() ? "" : "|") + line;
        }
        return text;
    }
    return {};
}

std::string WithoutBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '|'; });
    return text;
}

TEST_F(PrintingTest, PrinterErrorsAreReportedAndNothingIsPrinted) {
    // The box says which device failed and what it stands for on the host, in full, however
    // long the host's file name: a line wider than the box goes on in the next one.
    const std::string unwritable = (drives.Root() / "no folder" / "lpt2.prn").string();
    const std::string name(90, 'n');
    const std::string longName = (drives.Root() / "no folder" / name).string();
    struct Case {
        const char* port;
        std::string host;
        std::string message;
    };
    const Case cases[] = {
        {"", unwritable, "No printer selected"},
        {"Com3", unwritable, "Cannot open printer file|COM3: KOLVARAN_COM3 is not set"},
        {"Lpt2", unwritable, "Cannot open printer file|LPT2 prints to " + unwritable + " (KOLVARAN_LPT2)"},
        {"Lpt2", longName, "Cannot open printer file|LPT2 prints to " + longName + " (KOLVARAN_LPT2)"},
    };
    Document("text");
    for (const Case& test : cases) {
        setenv("KOLVARAN_LPT2", test.host.c_str(), 1);
        SetFieldText(settings.printerPort, test.port);
        Command(ID_PRINT, {[&] {
                    const std::string first = test.message.substr(0, test.message.find('|'));
                    const std::string shown = BoxText(con, first);
                    EXPECT_EQ(shown.substr(0, first.size() + 1), first + (first == test.message ? "" : "|"));
                    // Every character of the message is there, in order; the breaks may differ.
                    EXPECT_EQ(WithoutBreaks(shown), WithoutBreaks(test.message)) << test.port;
                    con.Key(KEY_ENTER);
                }});
        EXPECT_FALSE(std::filesystem::exists(printerFile)) << test.port;
    }
    unsetenv("KOLVARAN_LPT2");
}

TEST_F(PrintingTest, PrinterSetupShowsTheSettingsAndStoresThemOnlyOnOk) {
    // Printer Setup is 17 x 32, centred: the client area from (25, 5).
    constexpr int kClientLeft = 25, kClientTop = 5;
    Command(ID_PRINTSETUP, {[&] {
                                EXPECT_EQ(con.Row(kClientTop + 1, kClientLeft + 12, kClientLeft + 15), "Lpt1");
                                EXPECT_EQ(con.Row(kClientTop + 4, kClientLeft + 17, kClientLeft + 19), "  6");
                                EXPECT_EQ(con.Row(kClientTop + 6, kClientLeft + 17, kClientLeft + 19), " 70");
                                EXPECT_EQ(con.Row(kClientTop + 8, kClientLeft + 17, kClientLeft + 19), "  3");
                                EXPECT_EQ(con.Row(kClientTop + 10, kClientLeft + 17, kClientLeft + 19), " 55");
                                con.Type("Com2").Key(KEY_TAB).Key(KEY_UP).Key(KEY_ESC);
                            }});
    EXPECT_EQ(FieldText(settings.printerPort), "Lpt1");
    EXPECT_EQ(settings.leftMargin, 6);

    Command(ID_PRINTSETUP, {[&] {
                                con.Type("Com2").Key(KEY_TAB);
                                for (int i = 0; i < 4; ++i) con.Key(KEY_UP);
                            },
                            [&] {
                                EXPECT_EQ(con.Row(kClientTop + 4, kClientLeft + 17, kClientLeft + 19), " 10");
                                con.Key(KEY_ENTER);
                            }});
    EXPECT_EQ(FieldText(settings.printerPort), "Com2");
    EXPECT_EQ(settings.leftMargin, 10);
    EXPECT_EQ(settings.rightMargin, 70);
    EXPECT_EQ(settings.topMargin, 3);
    EXPECT_EQ(settings.bottomMargin, 55);
}

}  // namespace
