// The help source against the program: every topic the program can ask for is there, every
// link leads somewhere, every topic can be reached from the index, and every topic fits a
// help window on an 80-column screen.
//
// The names below are the help topics of the menu rows, dialog templates and dialog controls,
// the menu titles without "~", and the names the application and the document windows ask
// for; the command and class names come from the program's own tables. Once the menu tables
// and dialog templates are in app/, the lists here should be read from them instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "core/command_ids.h"
#include "core/window.h"
#include "menus_dialogs/help_file.h"
#include "tools/help/help_compiler.h"
#include "tools/help/help_test_support.h"

namespace {

const char* const kMenuTitles[] = {"File", "Edit", "Search", "Options", "Window", "Help"};

// Every row of MainMenu and SystemMenu, in menu order.
const char* const kMenuRows[] = {
    // File
    "ID_NEW", "ID_OPEN", "ID_PROGEXEC", "ID_SAVE", "ID_SAVEAS", "ID_PRINT", "ID_PRINTSETUP",
    "ID_DOS", "ID_REBOOT", "ID_EXIT",
    // Edit
    "ID_UNDO", "ID_CUT", "ID_COPY", "ID_PASTE", "ID_CLEAR", "ID_DELETETEXT", "ID_PARAGRAPH",
    // Search
    "ID_SEARCH", "ID_REPLACE", "ID_SEARCHNEXT",
    // Options
    "ID_DISPLAY", "ID_BOOTDRIVE", "ID_HOMEDIR", "ID_SHOWAC", "ID_PROGRAM", "ID_AUTO", "ID_CONFIG",
    "ID_INSERT", "ID_WRAP", "ID_TABS", "ID_SAVEOPTIONS",
    // Window
    "ID_CLOSEALL", "ID_WINDOW", "ID_MOREWINDOWS",
    // Help
    "ID_HELPHELP", "ID_KEYSHELP", "ID_HELPINDEX", "ID_ABOUT",
    // Tabs
    "ID_TAB2", "ID_TAB4", "ID_TAB6", "ID_TAB8",
    // Programs
    "ID_PROGADD", "ID_PROGDEL", "ID_PROGLINK", "ID_PROGAUNLINK", "ID_PROGCUNLINK", "ID_PROGLIST",
    "ID_PROGEDIT", "ID_PROGEXEC",
    // Autoexec
    "ID_AUTOADD", "ID_AUTODEL", "ID_AUTOLINK", "ID_CONFIGUNLINK", "ID_AUTOLIST", "ID_AUTOEDIT",
    "ID_AUTOEXEC",
    // Config
    "ID_CONFIGADD", "ID_CONFIGDEL", "ID_CONFIGLINK", "ID_AUTOUNLINK", "ID_CONFIGLIST",
    "ID_CONFIGEDIT", "ID_CONFIGEXEC",
    // SystemMenu
    "ID_SYSRESTORE", "ID_SYSMOVE", "ID_SYSSIZE", "ID_SYSMINIMIZE", "ID_SYSMAXIMIZE", "ID_SYSCLOSE",
};

const char* const kDialogTemplates[] = {
    "FileOpen", "SaveAs",   "PrintSetup", "SearchTextDB", "ReplaceTextDB",  "MsgBox",
    "Display",  "Windows",  "HelpBox",    "ProgList",     "AutoList",       "ConfigList",
    "Description", "ProgramCommand", "HomeDir", "BootDrive",
};

// The help topics of the dialog controls that carry a command.
const char* const kDialogControls[] = {
    "ID_FILENAME", "ID_PATH", "ID_FILES", "ID_DRIVE", "ID_OK", "ID_CANCEL", "ID_HELP",
    "ID_PRINTERPORT", "ID_LEFTMARGIN", "ID_RIGHTMARGIN", "ID_TOPMARGIN", "ID_BOTTOMMARGIN",
    "ID_SEARCHFOR", "ID_MATCHCASE", "ID_REPLACEWITH", "ID_REPLACEALL", "ID_TITLE", "ID_BORDER",
    "ID_STATUSBAR", "ID_TEXTURE", "ID_COLOR", "ID_MONO", "ID_REVERSE", "ID_25LINES", "ID_43LINES",
    "ID_50LINES", "ID_WINDOWLIST", "ID_HELPTEXT", "ID_BACK", "ID_PREV", "ID_NEXT", "ID_PROGLIST",
    "ID_AUTOLIST", "ID_CONFIGLIST", "ID_DESCADD", "ID_PROGPRE", "ID_PROGCMD", "ID_PROGPOST",
    "ID_HOMEDIR", "ID_BOOTDRIVE",
};

// The application window, the Help menu's commands and the document windows.
const char* const kNamedTopics[] = {"Kolvaran", "HelpHelp", "KeysHelp", "HelpIndex", "SCRIBLODOC"};

class HelpTopics : public testing::Test {
protected:
    static void SetUpTestSuite() { source = new HelpSource(ParseHelpSource(HelpSourceText())); }
    static void TearDownTestSuite() {
        delete source;
        source = nullptr;
    }
    static HelpSource* source;
};
HelpSource* HelpTopics::source = nullptr;

TEST_F(HelpTopics, TheSourceHasNoFaults) {
    ASSERT_FALSE(source->topics.empty());
    for (const HelpDiagnostic& d : source->errors) ADD_FAILURE() << "line " << d.line << ": " << d.message;
}

TEST_F(HelpTopics, EveryNameTheProgramAsksForIsATopic) {
    std::vector<std::string> names;
    for (auto list : {std::span<const char* const>(kMenuTitles), std::span<const char* const>(kMenuRows),
                      std::span<const char* const>(kDialogTemplates),
                      std::span<const char* const>(kDialogControls),
                      std::span<const char* const>(kNamedTopics)}) {
        names.insert(names.end(), list.begin(), list.end());
    }
    // Every command the program knows, whichever table carries it, and every class name:
    // F1 in a window that has no topic of its own asks for its class.
    for (int id = 0; id < 128; ++id) {
        if (const char* name = CommandName(id)) names.emplace_back(name);
    }
    for (int c = 0; c < CLASS_COUNT; ++c) names.emplace_back(ClassName(c));
    EXPECT_EQ(names.back(), "DUMMY");
    for (const std::string& name : names) {
        EXPECT_NE(source->Find(name), nullptr) << "no help topic " << name;
    }
    // A name the program never asks for must not find a topic by accident.
    EXPECT_EQ(source->Find("0"), nullptr);
}

TEST_F(HelpTopics, EveryTopicCanBeReachedFromTheIndex) {
    std::set<const HelpSourceTopic*> reached;
    std::vector<const HelpSourceTopic*> work = {source->Find("HelpIndex")};
    ASSERT_NE(work.front(), nullptr);
    while (!work.empty()) {
        const HelpSourceTopic* topic = work.back();
        work.pop_back();
        if (topic == nullptr || !reached.insert(topic).second) continue;
        for (const HelpSourceLink& link : topic->links) work.push_back(source->Find(link.target));
        for (const auto& name : {topic->prevTopicName, topic->nextTopicName}) {
            if (name) work.push_back(source->Find(*name));
        }
    }
    for (const HelpSourceTopic& topic : source->topics) {
        EXPECT_TRUE(reached.count(&topic)) << topic.name << " cannot be reached from HelpIndex";
    }
}

TEST_F(HelpTopics, NextAndPrevLeadThroughEveryMenuRowAndBack) {
    std::vector<std::string> chain;
    for (const HelpSourceTopic* t = source->Find("Kolvaran"); t != nullptr;) {
        chain.push_back(t->name);
        ASSERT_LT(chain.size(), source->topics.size()) << "Next runs in a circle";
        if (!t->nextTopicName) break;
        const HelpSourceTopic* next = source->Find(*t->nextTopicName);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->prevTopicName, t->name) << "Prev of " << next->name;
        t = next;
    }
    const std::set<std::string> onChain(chain.begin(), chain.end());
    for (const char* name : kMenuTitles) EXPECT_TRUE(onChain.count(name)) << name;
    for (const char* name : kMenuRows) {
        if (std::string(name).rfind("ID_SYS", 0) == 0) continue;  // the system menu has its own
        EXPECT_TRUE(onChain.count(name)) << name << " is not on the Next chain";
    }
    // Titles come before their rows: the chain follows the menus as they are shown.
    auto at = [&chain](const std::string& n) { return std::find(chain.begin(), chain.end(), n); };
    EXPECT_LT(at("File"), at("ID_NEW"));
    EXPECT_LT(at("ID_EXIT"), at("Edit"));
    EXPECT_LT(at("Help"), at("ID_ABOUT"));
}

// Links are shown with their markup removed; any other "[", "<" or ">" would make the
// program's width of the line wrong. Pop-up definitions are shown without link processing.
TEST_F(HelpTopics, TopicsFitTheScreenAndShowCleanly) {
    std::set<std::string> popups;
    for (const HelpSourceTopic& topic : source->topics) {
        for (const HelpSourceLink& link : topic.links) {
            if (link.isPopup) popups.insert(source->Find(link.target)->name);
        }
    }
    EXPECT_GE(popups.size(), 5u);
    for (const HelpSourceTopic& topic : source->topics) {
        SCOPED_TRACE(topic.name);
        EXPECT_LE(topic.title.size(), 40u);
        for (const std::string& line : topic.lines) {
            // The line as the help window shows it.
            std::string shown;
            for (std::size_t i = 0; i < line.size();) {
                if (line[i] == '[' && i + 1 < line.size() && (line[i + 1] == '.' || line[i + 1] == '*')) {
                    const std::size_t close = line.find(']', i + 3);
                    const std::size_t end = line.find('>', close);
                    shown += line.substr(i + 3, close - i - 3);
                    i = end + 1;
                } else {
                    shown += line[i++];
                }
            }
            EXPECT_EQ(static_cast<int>(shown.size()), HelpLineWidth(line)) << line;
            // The help window is 6 columns wider than the widest line.
            EXPECT_LE(shown.size(), 70u) << line;
        }
        if (popups.count(topic.name)) {
            EXPECT_TRUE(topic.links.empty()) << "a pop-up definition shows its links' markup";
            EXPECT_LE(topic.lines.size(), 8u);
        }
    }
}

}  // namespace
