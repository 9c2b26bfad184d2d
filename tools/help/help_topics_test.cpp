// The help source against the program: every topic the program can ask for is there, every
// link leads somewhere, every topic can be reached from the index, and every topic fits a
// help window on an 80-column screen.
//
// The names asked for come from the program's own tables: the help topics of the menu rows,
// dialog templates and dialog controls, the menu titles without "~", the command and class
// names, and the names the application and the document windows ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "app/dialog_templates.h"
#include "app/menu_tables.h"
#include "core/command_ids.h"
#include "core/window.h"
#include "menus_dialogs/help_file.h"
#include "tools/help/help_compiler.h"
#include "tools/help/help_test_support.h"

namespace {

// The titles of the menu bar without their "~": F1 on a title asks for these.
std::vector<std::string> MenuTitles() {
    std::vector<std::string> titles;
    for (int i = 0; i < BarPulldownCount(MainMenu); ++i) {
        titles.emplace_back(MainMenu.pulldowns[static_cast<std::size_t>(i)].title + 1);
    }
    return titles;
}

// The help topics of every row of a menu table, in menu order, cascades included; the rows
// the application fills in at run time carry theirs already.
std::vector<std::string> MenuRowTopics(const MenuBarTable& table) {
    std::vector<std::string> topics;
    for (const Pulldown& pulldown : table.pulldowns) {
        for (const MenuSelection& row : pulldown.rows) {
            if (row.helpTopic != nullptr) topics.emplace_back(row.helpTopic);
        }
    }
    return topics;
}

std::vector<DialogTemplate*> Templates() {
    return {&FileOpen, &SaveAs,   &PrintSetup, &SearchTextDB, &ReplaceTextDB, &MsgBox,
            &Display,  &Windows,  &HelpBox,    &ProgList,     &AutoList,      &ConfigList,
            &Description, &ProgramCommand, &HomeDir, &BootDrive};
}

// The topics of the dialogs and of their controls; "0" marks a label of no command.
std::vector<std::string> DialogTopics() {
    std::vector<std::string> topics;
    for (DialogTemplate* dialog : Templates()) {
        topics.emplace_back(dialog->helpTopic);
        for (const ControlDef& control : ControlsInUse(dialog)) {
            if (control.helpTopic != nullptr && std::string_view(control.helpTopic) != "0") {
                topics.emplace_back(control.helpTopic);
            }
        }
    }
    return topics;
}

// The application window, the Help menu's commands and the document windows.
const char* const kNamedTopics[] = {"Kolvaran", "HelpHelp", "KeysHelp", "HelpIndex", "SCRIBLODOC"};

class HelpTopics : public testing::Test {
protected:
    static void SetUpTestSuite() { source.emplace(ParseHelpSource(HelpSourceText())); }
    static void TearDownTestSuite() { source.reset(); }
    static std::optional<HelpSource> source;
};
std::optional<HelpSource> HelpTopics::source;

TEST_F(HelpTopics, TheSourceHasNoFaults) {
    ASSERT_FALSE(source->topics.empty());
    for (const HelpDiagnostic& d : source->errors) ADD_FAILURE() << "line " << d.line << ": " << d.message;
}

TEST_F(HelpTopics, EveryNameTheProgramAsksForIsATopic) {
    ResetMenuTables();
    ResetDialogTemplates();
    std::vector<std::string> names(std::begin(kNamedTopics), std::end(kNamedTopics));
    for (const auto& list : {MenuTitles(), MenuRowTopics(MainMenu), MenuRowTopics(SystemMenu),
                             DialogTopics()}) {
        names.insert(names.end(), list.begin(), list.end());
    }
    EXPECT_GT(names.size(), 150u);
    // Every name of every command, whichever table carries it, and every class name: F1 in
    // a window that has no topic of its own asks for its class.
    for (const CommandInfo& command : kCommands) names.emplace_back(command.name);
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
    ResetMenuTables();
    for (const std::string& name : MenuTitles()) EXPECT_TRUE(onChain.count(name)) << name;
    // The system menu has a chain of its own.
    for (const std::string& name : MenuRowTopics(MainMenu)) {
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
