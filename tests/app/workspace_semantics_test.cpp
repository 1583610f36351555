#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/my_app.h"
#include "toolkit/semantics/semantics_tree.h"
#include "toolkit/testing/widget_tester.h"

namespace app {
namespace {

using tk::SemanticsNode;
using tk::SemanticsRole;

// What a screen reader finds of the real workspace in a 1280 x 800 window.
class WorkspaceSemanticsTest : public testing::Test {
protected:
    void SetUp() override {
        tester.pumpWidget(std::make_shared<MyApp>());
        // No native host answers: the browser's start-up fails once.
        ASSERT_EQ(tester.takeErrors().size(), 1u);
    }

    std::vector<const SemanticsNode*> all(SemanticsRole role) const {
        std::vector<const SemanticsNode*> found;
        std::vector<int> pending{tk::SemanticsTree::kWindowId};
        while (!pending.empty()) {
            const SemanticsNode& node = *tree.node(pending.front());
            pending.erase(pending.begin());
            if (node.properties.role == role) {
                found.push_back(&node);
            }
            pending.insert(pending.end(), node.children.begin(), node.children.end());
        }
        return found;
    }

    // The tab strips in tree order, their tabs by name, the selected ones
    // marked: "Browser* | 1* | 2* | 3* 4 5 | 6*".
    std::string strips() const {
        std::string text;
        for (const SemanticsNode* strip : all(SemanticsRole::pageTabList)) {
            text += text.empty() ? "" : " | ";
            std::string tabs;
            for (const int id : strip->children) {
                const tk::SemanticsProperties& p = tree.node(id)->properties;
                if (p.role == SemanticsRole::pageTab) {
                    tabs += (tabs.empty() ? "" : " ") + p.name +
                            (p.selected.value_or(false) ? "*" : "");
                }
            }
            text += tabs;
        }
        return text;
    }

    const SemanticsNode& tab(const std::string& name) const {
        for (const SemanticsNode* node : all(SemanticsRole::pageTab)) {
            if (node->properties.name == name) {
                return *node;
            }
        }
        throw tk::StateError("no tab " + name);
    }

    std::vector<std::string> actionsOf(const std::string& name) const {
        std::vector<std::string> names;
        for (const tk::SemanticsAction& action : tab(name).properties.actions) {
            names.push_back(action.name);
        }
        return names;
    }

    // The names of the buttons in the tab.
    std::string buttonsOf(const std::string& name) const {
        std::string names;
        for (const int id : tab(name).children) {
            names += (names.empty() ? "" : " ") + tree.node(id)->properties.name;
        }
        return names;
    }

    void press(tk::KeyEvent::Key key, bool shift = false) {
        for (const auto kind : {tk::KeyEvent::Kind::down, tk::KeyEvent::Kind::up}) {
            tester.binding().handleKeyEvent({.kind = kind, .key = key, .shift = shift});
        }
        tester.pump();
    }

    // Holds tab 4 over the left drop zone of panel 6; answers where.
    tk::Offset dragFourOverTheLeftOfSix() {
        const tk::Rect from = tab("4").bounds;
        const tk::Rect six = tab("6").bounds;
        const tk::Offset over{six.left + 80, six.bottom + 100};
        tester.down({from.left + 6, from.center().dy});
        tester.moveTo({from.left + 26, from.center().dy});
        tester.moveTo(over);
        return over;
    }

    void act(const std::string& tabName, const std::string& action) {
        ASSERT_TRUE(tree.performAction(tab(tabName).id, action)) << action << " on " << tabName;
        tester.pump();
    }

    tk::WidgetTester tester{{1280, 800}};
    tk::SemanticsTree tree{tester.binding(), "Workspace"};
};

TEST_F(WorkspaceSemanticsTest, TabsAreNamedPageTabsWithTheirButtonsAndActions) {
    EXPECT_EQ(tree.window().properties.name, "Workspace");
    EXPECT_EQ(strips(), "Browser* | 1* | 2* | 3* 4 5 | 6*");
    EXPECT_EQ(buttonsOf("Browser"), "Maximize Close");
    EXPECT_EQ(buttonsOf("1"), "Close");
    EXPECT_EQ(buttonsOf("2"), "Maximize");
    EXPECT_EQ(actionsOf("3"), (std::vector<std::string>{"select", "close", "maximize"}));
    EXPECT_EQ(actionsOf("2"), (std::vector<std::string>{"select", "maximize"}));
    EXPECT_EQ(tab("4").properties.selected, false);

    act("4", "select");
    EXPECT_EQ(strips(), "Browser* | 1* | 2* | 3 4* 5 | 6*");
}

// A tab built anew in its new place stays the same node, which moved.
TEST_F(WorkspaceSemanticsTest, FollowsADropACloseAndAMaximize) {
    const int four = tab("4").id;
    const int three = tab("3").id;
    // Tab 4 dragged to the left side of panel 6.
    dragFourOverTheLeftOfSix();
    tester.up();
    EXPECT_EQ(strips(), "Browser* | 1* | 2* | 3* 5 | 4* | 6*");
    EXPECT_EQ(tab("4").id, four);

    act("6", "close");
    EXPECT_EQ(strips(), "Browser* | 1* | 2* | 3* 5 | 4*");

    const tk::Rect inGroup = tab("3").bounds;
    act("3", "maximize");
    EXPECT_EQ(strips(), "3*");
    EXPECT_EQ(buttonsOf("3"), "Restore Close");
    EXPECT_EQ(actionsOf("3"), (std::vector<std::string>{"select", "close", "restore"}));
    EXPECT_EQ(tab("3").id, three);
    EXPECT_NE(tab("3").bounds, inGroup);
    act("3", "restore");
    EXPECT_EQ(strips(), "Browser* | 1* | 2* | 3* 5 | 4*");
    EXPECT_EQ(tab("3").id, three);
    EXPECT_EQ(tab("3").bounds, inGroup);
    EXPECT_TRUE(tester.errors().empty());
}

// Tab walks the workspace in reading order: the strips of the top row, the
// address field's row, the group's strip and its button, the strip of 6.
// The focus on a tab stays with its panel when a drop moves the panel.
TEST_F(WorkspaceSemanticsTest, TabWalksTheWorkspaceAndTheFocusMovesWithADroppedPanel) {
    const auto focusedName = [&] {
        const std::optional<int> id = tree.focusedId();
        return id ? toString(tree.node(*id)->properties.role) + " " +
                        tree.node(*id)->properties.name
                  : "nothing";
    };
    std::vector<std::string> stops;
    for (int i = 0; i < 6; ++i) {
        press(tk::KeyEvent::Key::tab);
        stops.push_back(focusedName());
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"pageTab Browser", "pageTab 1", "pageTab 2",
                                               "pageTab 3", "button Maximize", "pageTab 6"}));
    press(tk::KeyEvent::Key::tab, true);
    press(tk::KeyEvent::Key::tab, true);
    press(tk::KeyEvent::Key::right);
    EXPECT_EQ(focusedName(), "pageTab 4");
    // A screen reader moves the focus to a tab of another strip and back.
    ASSERT_TRUE(tree.requestFocus(tab("1").id));
    tester.pump();
    EXPECT_EQ(focusedName(), "pageTab 1");
    ASSERT_TRUE(tree.requestFocus(tab("4").id));
    tester.pump();
    EXPECT_EQ(focusedName(), "pageTab 4");

    dragFourOverTheLeftOfSix();
    tester.up();
    ASSERT_EQ(strips(), "Browser* | 1* | 2* | 3* 5 | 4* | 6*");
    EXPECT_EQ(focusedName(), "pageTab 4");
}

// Escape ends a drag: the drop zones go and the release moves nothing.
TEST_F(WorkspaceSemanticsTest, EscapeEndsADrag) {
    const tk::Offset over = dragFourOverTheLeftOfSix();
    press(tk::KeyEvent::Key::escape);
    tester.moveTo(over + tk::Offset{2, 0});
    tester.up();
    EXPECT_EQ(strips(), "Browser* | 1* | 2* | 3* 4 5 | 6*");
    EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace app
