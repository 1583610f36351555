/*
 * Checks the semantics tree kept beside a live widget tree: which nodes exist, how they are named,
 * which ids survive a rebuild, what a listener hears and how actions reach the widgets. Each test
 * makes a SemanticsTree on the binding of a WidgetTester, pumps widgets and then reads the nodes.
 * Nodes refer to their children by id, and the helpers resolve those through the tree. Pumping can
 * change or remove nodes, so tests carry ids or copies from one frame to the next and look nodes
 * up afresh.
 */
#include "toolkit/semantics/semantics_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/controls/app_shell.h"
#include "toolkit/controls/buttons.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/icon.h"
#include "toolkit/controls/navigator.h"
#include "toolkit/controls/text_editing.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/offstage.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

// Returns the base pointer, so that widgets of different types fit in one braced list of
// WidgetPtr.
template <typename W, typename... Args>
WidgetPtr make(Args&&... args) {
    return std::make_shared<W>(std::forward<Args>(args)...);
}

// A node as "role name" with its children in brackets, for whole trees in
// one comparison.
std::string outline(const SemanticsTree& tree, const SemanticsNode& node) {
    std::string text = toString(node.properties.role) + " '" + node.properties.name + "'";
    if (node.children.empty()) {
        return text;
    }
    text += " [";
    for (size_t i = 0; i < node.children.size(); ++i) {
        // Resolved without a check: each child id a node lists must belong to a node in the tree.
        text += (i == 0 ? "" : ", ") + outline(tree, *tree.node(node.children[i]));
    }
    return text + "]";
}

// Searches depth first, a node before its children, and returns the first match or null. The
// window is passed over, as its name is the title and not a widget's. The result points at the
// tree's own node, so take a copy to keep values across a pump.
const SemanticsNode* findNamed(const SemanticsTree& tree, const SemanticsNode& from,
                               const std::string& name) {
    if (from.properties.name == name && from.id != SemanticsTree::kWindowId) {
        return &from;
    }
    for (const int child : from.children) {
        if (const SemanticsNode* found = findNamed(tree, *tree.node(child), name)) {
            return found;
        }
    }
    return nullptr;
}

TEST(SemanticsTreeTest, ShowsRolesAndNamesAndLeavesOutWhatIsOffstageOrOnlyRepeatsAName) {
    WidgetTester tester({400, 300});
    SemanticsTree tree(tester.binding(), "Workspace");
    tester.pumpWidget(make<Column>(std::vector<WidgetPtr>{
        make<Text>("Heading"),
        // Named by its label, which then says nothing more.
        make<TextButton>(
            "Allow", [] {}, TextButton::defaultStyle(), makeValueKey<int>(1)),
        make<IconButton>(
            icons::refresh, [] {}, "Reload"),
        make<Semantics>(
            [] { return SemanticsProperties{.role = SemanticsRole::pageTab, .name = "1"}; },
            make<Text>("1")),
        make<Offstage>(true, make<TextButton>("Hidden", [] {})),
        make<SizedBox>(100, 20, make<TextField>(TextFieldOptions{.hintText = "URL"})),
    }));

    // The offstage button is missing, and so are the texts inside the buttons and the tab, which
    // would only repeat their parents' names. The heading has no such parent and keeps its label
    // node, and the field takes its name from the hint.
    EXPECT_EQ(outline(tree, tree.window()),
              "window 'Workspace' [label 'Heading', button 'Allow', button 'Reload', "
              "pageTab '1', entry 'URL']");
    const SemanticsNode& allow = *findNamed(tree, tree.window(), "Allow");
    ASSERT_EQ(allow.properties.actions.size(), 1u);
    EXPECT_EQ(allow.properties.actions[0].name, "press");
    // Bounds are in window coordinates, so they can be compared with the rectangle the tester
    // finds for the keyed button.
    EXPECT_EQ(allow.bounds, tester.rectOf(find::byKey(makeValueKey<int>(1))));
    EXPECT_EQ(tree.window().bounds, Rect::fromLTWH(0, 0, 400, 300));
}

TEST(SemanticsTreeTest, FollowsRebuildsKeepingTheIdsOfWhatStays) {
    WidgetTester tester({400, 300});
    SemanticsTree tree(tester.binding(), "Workspace");
    std::vector<SemanticsUpdate> updates;
    tree.setListener([&](const SemanticsUpdate& update) { updates.push_back(update); });
    const auto tabs = [](bool secondSelected, bool third) {
        std::vector<WidgetPtr> children;
        for (int i = 1; i <= (third ? 3 : 2); ++i) {
            // With secondSelected false this selects every tab but the second, the third included;
            // with it true, the second alone.
            const bool selected = (i == 2) == secondSelected;
            children.push_back(make<Semantics>(
                [selected] {
                    // No name is given here, so the tab takes that of the Text inside it, which is
                    // what findNamed looks for.
                    return SemanticsProperties{.role = SemanticsRole::pageTab,
                                               .selected = selected};
                },
                make<Text>(std::to_string(i)), makeValueKey<int>(i)));
        }
        return make<Semantics>(
            [] { return SemanticsProperties{.role = SemanticsRole::pageTabList}; },
            make<Row>(std::move(children)));
    };
    tester.pumpWidget(tabs(false, true));
    // Copies, not pointers: the checks after the rebuild compare them with the new nodes and
    // expect the old values still in them.
    const SemanticsNode first = *findNamed(tree, tree.window(), "1");
    const SemanticsNode second = *findNamed(tree, tree.window(), "2");
    const int third = findNamed(tree, tree.window(), "3")->id;
    // Drops what the first pump reported, so that the count below covers the second alone.
    updates.clear();

    tester.pumpWidget(tabs(true, false));

    // One rebuild makes one update, which carries the removal and the changed selection together.
    // The keys match tabs 1 and 2 to their old elements, hence nothing is added.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].removed, std::vector<int>{third});
    EXPECT_TRUE(updates[0].added.empty());
    EXPECT_EQ(findNamed(tree, tree.window(), "1")->id, first.id);
    EXPECT_EQ(findNamed(tree, tree.window(), "1")->properties.selected, false);
    EXPECT_EQ(findNamed(tree, tree.window(), "2")->properties.selected, true);
    EXPECT_EQ(first.properties.selected, true);
    EXPECT_EQ(second.properties.selected, false);
    EXPECT_EQ(tree.node(third), nullptr);

    // A frame that only repaints tells nothing.
    updates.clear();
    // The widgets and their callbacks are new objects, but the properties they yield are equal,
    // and that is what decides whether the listener is told.
    tester.pumpWidget(tabs(true, false));
    tester.pump(std::chrono::seconds(1));
    EXPECT_TRUE(updates.empty());
}

// A tab built anew (another key here, a drop or a maximize in the
// workspace) stays the node it was; of two shown at once for the same thing
// (a tab and its dragged image), the first keeps it.
TEST(SemanticsTreeTest, AnElementBuiltAnewForTheSameThingKeepsItsNode) {
    WidgetTester tester({400, 300});
    SemanticsTree tree(tester.binding(), "Workspace");
    // Only its address matters: passed to each tab, it marks them as standing for the same thing.
    const int panel = 0;
    const auto tab = [&](const std::string& name, int key) {
        return make<Semantics>(
            [name] { return SemanticsProperties{.role = SemanticsRole::pageTab, .name = name}; },
            make<SizedBox>(20, 20), makeValueKey<int>(key), &panel);
    };
    tester.pumpWidget(make<Row>(std::vector<WidgetPtr>{tab("first", 1)}));
    const int id = findNamed(tree, tree.window(), "first")->id;

    // The new key rules out reusing the old element, so the id can only have survived through the
    // shared address.
    tester.pumpWidget(make<Row>(std::vector<WidgetPtr>{tab("anew", 2)}));
    EXPECT_EQ(findNamed(tree, tree.window(), "anew")->id, id);

    // The tab with key 2 held the id until now, yet loses it: the first in tree order wins, not
    // the one that had it before.
    tester.pumpWidget(make<Row>(std::vector<WidgetPtr>{tab("again", 3), tab("anew", 2)}));
    EXPECT_EQ(findNamed(tree, tree.window(), "again")->id, id);
    EXPECT_NE(findNamed(tree, tree.window(), "anew")->id, id);
}

TEST(SemanticsTreeTest, AnEntryTellsItsTextCaretSelectionAndFocus) {
    WidgetTester tester({400, 300});
    SemanticsTree tree(tester.binding(), "Workspace");
    std::vector<SemanticsUpdate> updates;
    tree.setListener([&](const SemanticsUpdate& update) { updates.push_back(update); });
    auto controller = std::make_shared<TextEditingController>();
    tester.pumpWidget(make<SizedBox>(
        200, 40, make<TextField>(TextFieldOptions{.controller = controller, .hintText = "URL"})));
    // Found by its hint while the field is empty; from here on the id is used, which does not
    // depend on the name.
    const int entry = findNamed(tree, tree.window(), "URL")->id;
    EXPECT_FALSE(tree.focusedId());

    // The tap comes first because typed text goes to the field that has the focus.
    tester.tap(find::byType<TextField>());
    tester.enterText("gr\xC3\xBC\xC3\x9F");  // four characters in six bytes
    // The selection counts bytes: 1 is after the g, and 4 is after the two-byte third character,
    // since 1 + 1 + 2 = 4. The node counts characters, so it reports 1 and 3, with the caret at 3.
    controller->setValue({"gr\xC3\xBC\xC3\x9F", TextSelection{1, 4}});
    tester.pump();

    const SemanticsProperties& node = tree.node(entry)->properties;
    EXPECT_TRUE(node.focus && node.focused);
    EXPECT_EQ(tree.focusedId(), entry);
    // Tapping, typing and pumping can each bring an update, so it is enough that one of them
    // reports the move.
    EXPECT_TRUE(std::any_of(updates.begin(), updates.end(),
                            [](const SemanticsUpdate& u) { return u.focusMoved; }));
    EXPECT_EQ(node.text, "gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(node.caretOffset, 3);
    EXPECT_EQ(node.selectionStart, 1);
    EXPECT_EQ(node.selectionEnd, 3);
}

TEST(SemanticsTreeTest, ADialogIsNamedByItsTitleAndHoldsItsTextAndButtons) {
    WidgetTester tester({600, 400});
    SemanticsTree tree(tester.binding(), "Workspace");
    const GlobalKeyPtr navigatorKey = makeGlobalKey();
    tester.pumpWidget(make<WidgetsApp>(make<Text>("Page"), "", navigatorKey));
    // The navigator's state is reached through its key and exists only once the app has been
    // pumped.
    showDialog<int>(*navigatorKey->currentStateAs<NavigatorState>(), [](BuildContext&) {
        return make<AlertDialog>(make<Text>("Allow camera?"), make<Text>("The page asks."),
                                 std::vector<WidgetPtr>{make<TextButton>("Deny", [] {}),
                                                        make<TextButton>("Allow", [] {})});
    });
    tester.pump(std::chrono::seconds(1));

    const SemanticsNode* dialog = findNamed(tree, tree.window(), "Allow camera?");
    ASSERT_NE(dialog, nullptr);
    // The title became the dialog's name and has no label of its own, while the message remains as
    // one.
    EXPECT_EQ(outline(tree, *dialog),
              "dialog 'Allow camera?' [label 'The page asks.', button 'Deny', button 'Allow']");
}

TEST(SemanticsTreeTest, ActionsAndFocusRequestsRunAsTasksOnTheWidgetAsItIsThen) {
    WidgetTester tester({400, 300});
    SemanticsTree tree(tester.binding(), "Workspace");
    std::vector<std::string> pressed;
    // Each button holds its own copy of the generation, so the list shows which build's callback
    // ran.
    const auto button = [&](const std::string& generation) {
        return make<TextButton>("Go", [&pressed, generation] { pressed.push_back(generation); });
    };
    tester.pumpWidget(button("first"));
    const int id = findNamed(tree, tree.window(), "Go")->id;

    // Refused at once: the first asks for an action the button does not offer, the second for an
    // id no node has.
    EXPECT_FALSE(tree.performAction(id, "close"));
    EXPECT_FALSE(tree.performAction(12345, "press"));
    // True means the action was accepted, not that it has run; the task waits for the pump.
    EXPECT_TRUE(tree.performAction(id, "press"));
    EXPECT_TRUE(pressed.empty()) << "ran inside the call";
    // Rebuilt before the task runs: the new callback is the one called.
    tester.binding().runApp(button("second"));
    tester.pump();
    EXPECT_EQ(pressed, std::vector<std::string>{"second"});

    // The focus moves the same way, to what can take it.
    EXPECT_FALSE(tree.requestFocus(SemanticsTree::kWindowId));
    // As with actions, the answer comes before the effect, and focusedId stays empty until the
    // task has run.
    EXPECT_TRUE(tree.requestFocus(id));
    EXPECT_FALSE(tree.focusedId()) << "moved inside the call";
    tester.pump();
    EXPECT_EQ(tree.focusedId(), id);

    // Gone before the task runs: nothing happens.
    EXPECT_TRUE(tree.performAction(id, "press"));
    tester.pumpWidget(make<Text>("Nothing"));
    tester.pump();
    // Still the single entry from before: the press was accepted while the button existed, but its
    // task found no widget to act on and raised no error.
    EXPECT_EQ(pressed, std::vector<std::string>{"second"});
    EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace tk
