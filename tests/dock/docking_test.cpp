#include "dock/docking.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tabs/tabbed_view.h"
#include "tests/dock/layout/layout_fixture.h"
#include "toolkit/controls/app_shell.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"

namespace dock {
namespace {

// A panel with content that can be shown.
std::shared_ptr<DockingItem> panel(const std::string& name) {
    return std::make_shared<DockingItem>(tk::SizedBox::shrink(), name);
}

int tabbedViews(const tk::WidgetTester& tester) {
    return int(tester.findAll(tk::find::byType<tabs::TabbedView>()).size());
}

TEST(DockingTest, FollowsEachNewLayoutAndLetsGoOfTheOldOne) {
    tk::WidgetTester tester;
    auto first = std::make_shared<DockingLayout>(test::row({panel("A"), panel("B")}));
    auto second = std::make_shared<DockingLayout>(test::row({panel("C"), panel("D")}));
    tester.pumpWidget(std::make_shared<Docking>(first, true, true, true));
    EXPECT_TRUE(tester.exists(tk::find::text("A")));

    tester.pumpWidget(std::make_shared<Docking>(second, true, true, true));
    EXPECT_FALSE(first->hasListeners());
    EXPECT_TRUE(tester.exists(tk::find::text("C")));
    EXPECT_FALSE(tester.exists(tk::find::text("A")));

    second->removeItem(test::findItem(*second, "C"));
    tester.pump();
    EXPECT_FALSE(tester.exists(tk::find::text("C")));
    // D, now without a neighbour, is still shown in a tabbed view.
    EXPECT_EQ(tabbedViews(tester), 1);

    // The first removal put a clone of D into the tree, so D has to be looked up again.
    second->removeItem(test::findItem(*second, "D"));
    tester.pump();
    EXPECT_EQ(tabbedViews(tester), 0) << "an empty layout shows an empty box";
    EXPECT_TRUE(tester.errors().empty());

    // Pumping a tree without the docking widget unmounts it, which must drop its listener.
    tester.pumpWidget(tk::SizedBox::shrink());
    EXPECT_FALSE(second->hasListeners());
}

// Content with a state of its own, told apart by the object.
class KeptContent : public tk::StatefulWidget {
public:
    using tk::StatefulWidget::StatefulWidget;
    std::unique_ptr<tk::StateBase> createState() const override;
};

class KeptContentState : public tk::State<KeptContent> {
public:
    tk::WidgetPtr build(tk::BuildContext&) override { return tk::SizedBox::expand(); }
};

std::unique_ptr<tk::StateBase> KeptContent::createState() const {
    return std::make_unique<KeptContentState>();
}

// The docking view lays its panes, drop zones and contents out through
// builders; a content with a global key keeps its state through a drag and
// a drop, to a later pane and back to an earlier one.
TEST(DockingTest, ContentWithAGlobalKeyKeepsItsStateThroughDragsAndDrops) {
    const tk::GlobalKeyPtr key = tk::makeGlobalKey();
    auto a = std::make_shared<DockingItem>(std::make_shared<KeptContent>(key), "A");
    auto layout = std::make_shared<DockingLayout>(test::row({a, panel("B"), panel("C")}));
    tk::WidgetTester tester({900, 300});
    // The drag feedback needs an overlay.
    tester.pumpWidget(
        std::make_shared<tk::WidgetsApp>(std::make_shared<Docking>(layout, true, true, true)));
    const tk::StateBase* state = key->currentState();
    ASSERT_NE(state, nullptr);

    const auto viewOf = [&](const std::string& title) {
        tk::Element* view = nullptr;
        tester.findOne(tk::find::text(title)).visitAncestorElements([&](tk::Element& element) {
            view = dynamic_cast<const tabs::TabbedView*>(&element.widget()) ? &element : nullptr;
            return view == nullptr;
        });
        return tester.rectOf(
            tk::Finder("view of " + title, [view](const tk::Element& e) { return &e == view; }));
    };
    struct Drop {
        std::string target;
        double zone;  // across the target view, 0 at its left edge
        std::string tree;
    };
    for (const Drop& drop : {Drop{"C", 0.85, "Row(B, C, A)"}, Drop{"B", 0.15, "Row(A, B, C)"}}) {
        SCOPED_TRACE("onto " + drop.target);
        const tk::Offset from = tester.centerOf(tk::find::text("A"));
        tester.down(from);
        tester.moveTo(from + tk::Offset{20, 0});
        EXPECT_EQ(key->currentState(), state) << "the drag has begun";
        const tk::Rect target = viewOf(drop.target);
        tester.moveTo({target.left + target.width() * drop.zone, target.center().dy});
        tester.up();
        EXPECT_EQ(test::describe(*layout), drop.tree);
        EXPECT_EQ(key->currentState(), state);
    }
    EXPECT_TRUE(tester.errors().empty());
    tester.pumpWidget(tk::SizedBox::shrink());
}

// Without a global key, a panel's content keeps its state exactly while the
// panel keeps its place in the view tree, and is made anew where the panel
// goes elsewhere.
TEST(DockingTest, ContentKeepsItsStateWhileItsPanelKeepsItsPlace) {
    auto a = std::make_shared<DockingItem>(std::make_shared<KeptContent>(), "A");
    auto layout = std::make_shared<DockingLayout>(
        test::row({a, test::tabs({panel("B"), panel("C")}), panel("D")}));
    tk::WidgetTester tester({900, 300});
    tester.pumpWidget(
        std::make_shared<tk::WidgetsApp>(std::make_shared<Docking>(layout, true, true, true)));
    const auto stateOfA = [&]() -> const tk::StateBase* {
        return &tester.stateOf<KeptContentState>(tk::find::byType<KeptContent>());
    };
    struct Step {
        std::string name;
        std::function<void()> change;
        bool kept;
    };
    const std::vector<Step> steps{
        {"a rebuild as it stands", [&] { layout->restore(); }, true},
        {"the panel maximized", [&] { layout->maximizeDockingItem(test::findItem(*layout, "A")); },
         false},
        {"the workspace restored", [&] { layout->restore(); }, false},
        {"a panel of the group closed", [&] { layout->removeItem(test::findItem(*layout, "C")); },
         true},
        {"a drag begun",
         [&] {
             const tk::Offset from = tester.centerOf(tk::find::text("B"));
             tester.down(from);
             tester.moveTo(from + tk::Offset{20, 0});
         },
         true},
        {"the drag ended over its own group", [&] { tester.up(); }, true},
        {"the panel moved into another place",
         [&] {
             layout->moveItem(test::findItem(*layout, "A"), DropPosition::right,
                              test::findItem(*layout, "D"));
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const tk::StateBase* before = stateOfA();
        step.change();
        tester.pump();
        EXPECT_EQ(stateOfA() == before, step.kept);
    }
    EXPECT_TRUE(tester.errors().empty());
    tester.pumpWidget(tk::SizedBox::shrink());
}

// A change of the layout elsewhere, and an application that gives the view a
// new tree of the same contents, leave a panel's tab as it was (under the
// pointer, even its highlight stays) but show the panel through another item:
// the tab, dragged then, still moves the panel the view shows.
TEST(DockingTest, ATabKeptThroughRebuildsDropsItsPanel) {
    for (const bool newTree : {false, true}) {
        SCOPED_TRACE(newTree ? "a new tree" : "a change elsewhere");
        auto layout = std::make_shared<DockingLayout>(
            test::row({panel("A"), panel("B"), panel("C"), panel("D")}));
        tk::WidgetTester tester({900, 300});
        const auto show = [&] {
            tester.pumpWidget(std::make_shared<tk::WidgetsApp>(
                std::make_shared<Docking>(layout, true, true, true)));
        };
        show();
        const tk::Offset from = tester.centerOf(tk::find::text("A"));
        tester.moveTo(from);
        layout->removeItem(test::findItem(*layout, "D"));
        if (newTree) {
            std::vector<std::shared_ptr<DockingArea>> items;
            for (const char* name : {"A", "B", "C"}) {
                items.push_back(
                    std::make_shared<DockingItem>(test::findItem(*layout, name)->content, name));
            }
            layout = std::make_shared<DockingLayout>(test::row(items));
            show();
        }
        tester.pump();

        tester.down(from);
        tester.moveTo(from + tk::Offset{20, 0});
        tester.moveTo({880, 150});
        tester.up();
        EXPECT_EQ(test::describe(*layout), "Row(B, C, A)");
        EXPECT_TRUE(tester.errors().empty());
        tester.pumpWidget(tk::SizedBox::shrink());
    }
}

// An application that replaces the layout while a tab is dragged (the
// browser's start-up does) ends the drag: the release drops nothing and
// reports nothing.
TEST(DockingTest, ADragEndsWhenTheViewGetsAnotherLayout) {
    const auto layoutOf = [] {
        return std::make_shared<DockingLayout>(test::row({panel("A"), panel("B"), panel("C")}));
    };
    tk::WidgetTester tester({900, 300});
    const auto show = [&](std::shared_ptr<DockingLayout> layout) {
        tester.pumpWidget(
            std::make_shared<tk::WidgetsApp>(std::make_shared<Docking>(layout, true, true, true)));
    };
    show(layoutOf());
    const tk::Offset from = tester.centerOf(tk::find::text("A"));
    tester.down(from);
    tester.moveTo(from + tk::Offset{20, 0});
    const auto replaced = layoutOf();
    show(replaced);
    tester.moveTo({880, 150});
    tester.up();
    EXPECT_EQ(test::describe(*replaced), "Row(A, B, C)");
    EXPECT_TRUE(tester.errors().empty()) << tester.errors()[0].message;
    tester.pumpWidget(tk::SizedBox::shrink());
}

}  // namespace
}  // namespace dock
