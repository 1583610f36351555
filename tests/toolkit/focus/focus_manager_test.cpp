/*
 * Feeds key and text events to a FocusManager and checks which node is focused afterwards and
 * which handlers ran. Handlers append to a log owned by the test, and comparing the whole log also
 * shows that no other logging handler heard the event. Scopes and nodes are attached under the
 * manager's root scope before they are focused or pushed as modals. The first test needs no
 * manager: it checks the order of Tab stops that traversalOrder() finds in a lone scope.
 */
#include "toolkit/focus/focus_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/focus/traversal.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

// A node that logs what reaches it, a Tab stop at rect when given one.
struct Probe {
    // The log is captured by reference, so it has to outlive the probe. `uses` is what onKey
    // returns: false leaves the key to the manager, which is how Tab gets to move the focus.
    Probe(std::string name, Log& log, std::optional<Rect> rect = std::nullopt, bool uses = true) {
        node.onKey = [&log, name, uses](const KeyEvent& e) {
            log.push_back(name + " " + toString(e.key));
            return uses;
        };
        node.onText = [&log, name](const TextInputEvent& e) { log.push_back(name + " " + e.utf8); };
        if (rect) {
            // Set only when a rect is given: a probe without one can still take the focus through
            // requestFocus(), but Tab does not stop there.
            node.traversalRect = [rect] { return rect; };
        }
    }
    FocusNode node;
};

KeyEvent key(KeyEvent::Key k, bool shift = false) {
    return {.kind = KeyEvent::Kind::down, .key = k, .shift = shift};
}

TEST(Traversal, StopsComeInReadingOrder) {
    struct Case {
        std::string what;
        std::vector<Rect> rects;
        std::vector<int> order;
    };
    // `order` holds indices into `rects`. In the last case rect 0 spans y 0 to 80 and rect 1 spans
    // 20 to 40, so they share a row and the left one, 1, comes first; sorting by top edge alone
    // would give 0, 1, 2.
    const std::vector<Case> cases = {
        {"one row, left to right", {{200, 0, 260, 30}, {0, 0, 60, 30}, {100, 0, 160, 30}}, {1, 2, 0}},
        {"rows top to bottom", {{0, 100, 60, 130}, {100, 0, 160, 30}, {0, 0, 60, 30}}, {2, 1, 0}},
        {"a taller neighbour stays in the row",
         {{100, 0, 160, 80}, {0, 20, 60, 40}, {0, 100, 60, 130}},
         {1, 0, 2}},
    };
    for (const Case& c : cases) {
        FocusScopeNode scope;
        // The scope is handed references to the nodes, so each lives on the heap and keeps its
        // address while the vector grows.
        std::vector<std::unique_ptr<FocusNode>> nodes;
        for (const Rect& rect : c.rects) {
            auto& node = nodes.emplace_back(std::make_unique<FocusNode>());
            node->traversalRect = [rect] { return std::optional(rect); };
            scope.attach(*node);
        }
        FocusNode withoutRect;  // never a stop
        scope.attach(withoutRect);
        std::vector<FocusNode*> expected;
        for (int index : c.order) {
            expected.push_back(nodes[index].get());
        }
        EXPECT_EQ(traversalOrder(scope), expected) << c.what;
    }
}

TEST(FocusManager, TabMovesRoundTheActiveScopeBothWays) {
    Log log;
    FocusManager manager;
    Probe a("a", log, Rect{0, 0, 10, 10}, false), b("b", log, Rect{20, 0, 30, 10}, false);
    manager.rootScope().attach(a.node);
    manager.rootScope().attach(b.node);
    // Nothing is focused at the start, so the first Tab takes the leftmost stop. The third wraps
    // from b to a, and the fourth, with Shift, wraps backwards from a to b.
    const std::vector<std::pair<KeyEvent, FocusNode*>> steps = {
        {key(KeyEvent::Key::tab), &a.node},        {key(KeyEvent::Key::tab), &b.node},
        {key(KeyEvent::Key::tab), &a.node},        {key(KeyEvent::Key::tab, true), &b.node},
        {key(KeyEvent::Key::tab, true), &a.node},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(manager.handleKey(steps[i].first));
        EXPECT_EQ(manager.primaryFocus(), steps[i].second) << "step " << i;
    }
    // Five presses give four entries: no probe had the focus at the first one, and each later
    // press is logged by the node that the focus is about to leave.
    EXPECT_EQ(log, (Log{"a KeyEvent.Key.tab", "b KeyEvent.Key.tab", "a KeyEvent.Key.tab",
                        "b KeyEvent.Key.tab"}))
        << "the focused node hears Tab first";
}

TEST(FocusManager, AModalScopeHoldsTheKeyboardAndGivesTheFocusBack) {
    Log log;
    FocusManager manager;
    Probe field("field", log);
    manager.rootScope().attach(field.node);
    ASSERT_TRUE(field.node.requestFocus());

    FocusScopeNode dialog;
    // Only Escape counts as used, so Tab still goes on to the manager and moves the focus.
    dialog.onKey = [&](const KeyEvent& e) {
        log.push_back("dialog " + toString(e.key));
        return e.key == KeyEvent::Key::escape;
    };
    manager.rootScope().attach(dialog);
    Probe deny("deny", log, Rect{0, 0, 10, 10}), allow("allow", log, Rect{20, 0, 30, 10});
    dialog.attach(deny.node);
    dialog.attach(allow.node);
    manager.pushModal(dialog);

    EXPECT_EQ(manager.primaryFocus(), &dialog) << "no button is focused at first";
    EXPECT_FALSE(field.node.requestFocus()) << "the node behind cannot take the focus back";
    manager.handleKey(key(KeyEvent::Key::enter));
    manager.handleText({"zzz"});
    EXPECT_EQ(log, (Log{"dialog KeyEvent.Key.enter"})) << "Enter activates nothing unseen";

    log.clear();
    // Shift+Tab with the scope itself focused enters at the last stop, `allow`, not at the first.
    manager.handleKey(key(KeyEvent::Key::tab, true));
    manager.handleKey(key(KeyEvent::Key::space));
    EXPECT_EQ(manager.primaryFocus(), &allow.node);
    EXPECT_EQ(log, (Log{"dialog KeyEvent.Key.tab", "allow KeyEvent.Key.space"}));

    manager.popModal(dialog);
    EXPECT_EQ(manager.primaryFocus(), &field.node);
}

TEST(FocusManager, StackedModalsGiveBackWhatWasFocusedBeforeTheFirst) {
    Log log;
    FocusManager manager;
    Probe field("field", log);
    manager.rootScope().attach(field.node);
    field.node.requestFocus();
    FocusScopeNode lower, upper;
    manager.rootScope().attach(lower);
    manager.rootScope().attach(upper);
    manager.pushModal(lower);
    manager.pushModal(upper);

    // The lower modal goes first, out of stack order. `upper` was pushed while `lower` had the
    // focus, so popping it later must not give the focus back to `lower` but to the field from
    // before both.
    manager.popModal(lower);
    EXPECT_EQ(manager.primaryFocus(), &upper) << "the modal above keeps the keyboard";
    manager.popModal(upper);
    EXPECT_EQ(manager.primaryFocus(), &field.node);
}

TEST(FocusManager, DestroyedNodesAndScopesLeaveNothingBehind) {
    Log log;
    FocusManager manager;
    auto field = std::make_unique<Probe>("field", log);
    manager.rootScope().attach(field->node);
    field->node.requestFocus();
    auto dialog = std::make_unique<FocusScopeNode>();
    manager.rootScope().attach(*dialog);
    auto button = std::make_unique<Probe>("button", log, Rect{0, 0, 10, 10});
    dialog->attach(button->node);
    manager.pushModal(*dialog);
    // The dialog has a single stop, so the focus moves from the scope to the button.
    manager.moveFocus(true);
    ASSERT_EQ(manager.primaryFocus(), &button->node);

    button.reset();
    EXPECT_EQ(manager.primaryFocus(), dialog.get()) << "the focus falls back to the modal scope";
    field.reset();
    // The dialog dies while still pushed, without popModal(), and after the field it would have
    // given the focus back to. The manager must end with no focus, not with a pointer to either.
    dialog.reset();
    EXPECT_EQ(manager.primaryFocus(), nullptr) << "the node to give back to is gone";
    EXPECT_FALSE(manager.handleKey(key(KeyEvent::Key::enter)));
}

TEST(FocusManager, ABlockedScopeHearsKeysItsNodesDoNot) {
    Log log;
    FocusManager manager;
    FocusScopeNode dialog;
    bool blocked = true;
    // Asked again as keys arrive: changing `blocked` below takes effect without pushing the scope
    // anew.
    dialog.blocksInput = [&] { return blocked; };
    dialog.onKey = [&](const KeyEvent& e) {
        log.push_back("dialog " + toString(e.key));
        return true;
    };
    manager.rootScope().attach(dialog);
    Probe button("button", log, Rect{0, 0, 10, 10});
    dialog.attach(button.node);
    manager.pushModal(dialog);
    manager.setFocus(&button.node);

    manager.handleKey(key(KeyEvent::Key::space));
    // Text is dropped while the scope blocks: the button would have logged "button x".
    manager.handleText({"x"});
    blocked = false;
    manager.handleKey(key(KeyEvent::Key::space));
    EXPECT_EQ(log, (Log{"dialog KeyEvent.Key.space", "button KeyEvent.Key.space"}));
}

TEST(FocusManager, AKeysReleaseGoesWhereItsPressWent) {
    Log log;
    FocusManager manager;
    Probe page("page", log);
    manager.rootScope().attach(page.node);
    page.node.requestFocus();
    FocusScopeNode dialog;
    manager.rootScope().attach(dialog);
    dialog.onKey = [&](const KeyEvent& e) {
        log.push_back("dialog " + toString(e.kind));
        // The dialog closes from inside its own key handler, so the modal stack changes while
        // handleKey() is still running.
        manager.popModal(dialog);
        return true;
    };
    manager.pushModal(dialog);

    manager.handleKey(key(KeyEvent::Key::escape));
    // The page has the focus again by now, yet the log shows this release reaching neither page
    // nor dialog. The release of `a`, which was not pressed in the dialog, does reach the page.
    manager.handleKey({.kind = KeyEvent::Kind::up, .key = KeyEvent::Key::escape});
    manager.handleKey({.kind = KeyEvent::Kind::up, .key = KeyEvent::Key::a});
    EXPECT_EQ(log, (Log{"dialog KeyEvent.Kind.down", "page KeyEvent.Key.a"}))
        << "the page heard the release of a key pressed in the dialog";
}

}  // namespace
}  // namespace tk
