/*
 * Drives the whole application in a headless window and judges the docking workspace by its layout
 * tree, written as text, and by what is on screen. The fixture walks the element tree to find
 * tabs, tabbed views and buttons, turns them into taps and drags, and reads back texts, rectangles
 * and pixels. An action may rebuild the tree, so elements are looked up again for each action
 * instead of being kept. Each test gets its own fixture, and most table-driven tests call
 * restart() for every row so that no row sees the changes of the one before.
 */
#include "app/my_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dock/docking.h"
#include "dock/docking_icons.h"
#include "dock/layout/docking_layout.h"
#include "dock/widgets/drop_widget.h"
#include "split/multi_split_view.h"
#include "tabs/tab_button_widget.h"
#include "tabs/tab_widget.h"
#include "tabs/tabbed_view.h"
#include "tests/app/element_queries.h"
#include "toolkit/painting/icon_data.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace app {
namespace {

using dock::DockingArea;
using dock::DockingItem;
using dock::DockingLayout;
using dock::DockingTabs;

// The arrangement MyApp builds at start: the unnamed browser item beside a column of a row, a
// group and a single panel. Tests whose action must leave the areas in place compare with it again
// at the end.
const std::string kInitialTree = "Row(_, Column(Row(1, 2), Tabs(3*, 4, 5), 6))";

// The tree as text, items by name ("_" for none), the selected tab of a
// group marked with "*": "Row(_, Column(Row(1, 2), Tabs(3*, 4, 5), 6))".
std::string describe(const DockingArea& area) {
    // Items end the recursion here. What passes this point is taken to be a parent area, which the
    // static_cast below relies on.
    if (const auto* item = dynamic_cast<const DockingItem*>(&area)) {
        return item->name.value_or("_");
    }
    // A parent that is neither a tab group nor a row is written as a column, so a further kind of
    // parent needs its own branch here.
    const auto* group = dynamic_cast<const DockingTabs*>(&area);
    std::string text = group                                          ? "Tabs("
                       : dynamic_cast<const dock::DockingRow*>(&area) ? "Row("
                                                                      : "Column(";
    const auto& children = static_cast<const dock::DockingParentArea&>(area).children();
    for (size_t i = 0; i < children.size(); ++i) {
        text += (i > 0 ? ", " : "") + describe(*children[i]);
        // The stored index may lie beyond the last child and is then clamped to it: index 7 in a
        // group of three gives min(7, 2), so the third tab gets the mark.
        if (group && int(i) == std::min<int>(group->selectedIndex, int(children.size()) - 1)) {
            text += "*";
        }
    }
    return text + ")";
}

// What a tab or tabs area button does, told by its icon.
std::string kindOf(const tabs::TabButton& button) {
    if (button.icon.iconData() == tk::icons::webAsset) {
        return "maximize";
    }
    const tk::Size box{24, 24};
    // The two paths can be equal only if both are built for the same size, hence the one box for
    // both.
    if (button.icon.pathBuilder()(box) == dock::DockingIcons::restore(box)) {
        return "restore";
    }
    // Whatever is neither of the two above counts as close, so a new kind of button would pass for
    // one until it gets a branch.
    return "close";
}

// The real application in a 1280 x 800 headless window.
class MyAppTest : public testing::Test {
protected:
    // Also run by restart(), so it has to work on a tester that has already shown an application.
    void SetUp() override {
        tester.pumpWidget(std::make_shared<MyApp>());
        // No native web view host answers here: the browser's start-up fails
        // once, reported as nobody waits for it, and the panel keeps saying
        // "Not Initialized".
        const std::vector<tk::ErrorReport> startup = tester.takeErrors();
        // Taking the one expected report leaves the list empty, so later checks of errors() see
        // only what the test itself caused.
        ASSERT_EQ(startup.size(), 1u);
        EXPECT_TRUE(shows("Not Initialized"));
    }
    // A fresh application, as at start.
    void restart() {
        // The empty box takes the old application out of the tree, so that SetUp() mounts a new
        // one instead of updating the one in place.
        tester.pumpWidget(tk::SizedBox::shrink());
        SetUp();
    }

    // The live layout of the docking view: tests read the tree from it and may also write to it,
    // as the test of the stored selection does.
    DockingLayout& layout() {
        return *static_cast<const dock::Docking&>(
                    tester.findOne(tk::find::byType<dock::Docking>()).widget())
                    .layout;
    }
    std::string tree() { return layout().root() ? describe(*layout().root()) : "(empty)"; }

    // Returns the first match in the order of layoutAreas(), or null if no area has the type or
    // none matches. Callers that dereference the result need a layout known to hold one.
    template <typename Area>
    std::shared_ptr<Area> area(const std::function<bool(const Area&)>& matches) {
        for (const auto& candidate : layout().layoutAreas()) {
            auto typed = std::dynamic_pointer_cast<Area>(candidate);
            if (typed && matches(*typed)) {
                return typed;
            }
        }
        return nullptr;
    }
    // Takes the first group it meets, which is enough for the initial layout with its single
    // group.
    std::shared_ptr<DockingTabs> group() {
        return area<DockingTabs>([](const DockingTabs&) { return true; });
    }

    // The tab titled `title`, wherever it is shown.
    tk::Element& tab(const std::string& title) {
        std::vector<tk::Element*> tabs =
            tester.findAll(tk::Finder("tab " + title, [&](const tk::Element& element) {
                if (!isA<tabs::TabWidget>(element)) {
                    return false;
                }
                // The title is read from the controller's tab at the widget's index, so the same
                // text shown elsewhere does not count. The empty title finds the browser's tab.
                const auto& widget = static_cast<const tabs::TabWidget&>(element.widget());
                return widget.data.controller()->tabs().at(widget.index)->text() == title;
            }));
        // Exactly one tab may have the title. An exception is used because gtest's fatal
        // assertions cannot leave a method that returns a reference.
        if (tabs.size() != 1) {
            throw tk::StateError(std::to_string(tabs.size()) + " tabs titled " + title);
        }
        return *tabs.front();
    }
    // The middle of the tab's label: the middle of the tab may be a button.
    tk::Offset tabCentre(const std::string& title) {
        // The label is looked for below the tab only, as other widgets may show the same text. If
        // the tab has no such label, at(0) throws and the test fails.
        const auto labels = descendants(tab(title), [&](const tk::Element& element) {
            const auto* text = dynamic_cast<const tk::Text*>(&element.widget());
            return text != nullptr && text->text == title;
        });
        return tester.centerOf(exactly(labels.at(0)));
    }

    // With skipTabs the walk does not go below tab widgets, so from a tabbed view only the buttons
    // that belong to no tab remain. Otherwise the empty function lets descendants() visit
    // everything.
    std::vector<tk::Element*> buttonElements(tk::Element& root, bool skipTabs = false) {
        return descendants(
            root, isA<tabs::TabButtonWidget>,
            skipTabs ? isA<tabs::TabWidget> : std::function<bool(const tk::Element&)>{});
    }
    // The element must be one that buttonElements() returned, since the cast is unchecked.
    static const tabs::TabButton& buttonOf(const tk::Element* element) {
        return static_cast<const tabs::TabButtonWidget&>(element->widget()).button;
    }
    // The kinds of the buttons of a tab, in order: "maximize close".
    std::string buttonsOf(const std::string& title) {
        std::string kinds;
        for (tk::Element* button : buttonElements(tab(title))) {
            kinds += (kinds.empty() ? "" : " ") + kindOf(buttonOf(button));
        }
        return kinds;
    }
    void pressButton(tk::Element& root, const std::string& kind, bool skipTabs = false) {
        for (tk::Element* button : buttonElements(root, skipTabs)) {
            if (kindOf(buttonOf(button)) == kind) {
                // The method returns right after the tap, because the tap may rebuild the tree and
                // leave the other elements of the list stale.
                tester.tap(exactly(button));
                return;
            }
        }
        // FAIL() leaves only this method: the test is marked as failed but goes on after the call.
        FAIL() << "no " << kind << " button";
    }
    // Searching from the tab's own element keeps out buttons of the same kind in other tabs and on
    // the group.
    void pressTabButton(const std::string& title, const std::string& kind) {
        pressButton(tab(title), kind);
    }
    // The tabbed view showing the tab titled `title`.
    tk::Element& tabbedViewOf(const std::string& title) {
        // Climbs from the tab and stops at the nearest tabbed view. The result is dereferenced
        // unchecked, so a tab must be shown inside such a view.
        tk::Element* view = nullptr;
        tab(title).visitAncestorElements([&](tk::Element& element) {
            if (isA<tabs::TabbedView>(element)) {
                view = &element;
                return false;
            }
            return true;
        });
        return *view;
    }
    // The rectangle of the whole view, not of the tab, so the titles of one group can stand in for
    // each other.
    tk::Rect viewRect(const std::string& title) {
        return tester.rectOf(exactly(&tabbedViewOf(title)));
    }
    // The group is found through tab 3, which therefore has to be in it still when this is called.
    void pressGroupButton(const std::string& kind) { pressButton(tabbedViewOf("3"), kind, true); }

    bool shows(const std::string& text) { return tester.exists(tk::find::text(text)); }
    std::string contents() {
        std::string shown;
        // The texts are tried in this fixed order, whatever their places on screen, so the result
        // compares as one string. Panels behind a selected tab do not appear: at start Child 3 is
        // listed, but not 4 and 5.
        for (const char* text : {"Not Initialized", "Child 1", "Child 2", "Child 3", "Child 4",
                                 "Child 5", "Child 6"}) {
            if (shows(text)) {
                shown += (shown.empty() ? "" : ", ") + std::string(text);
            }
        }
        return shown;
    }

    // The pixel's red channel: the workspace is grey, the drop highlight halves
    // it.
    int red(tk::Offset point) { return (tester.pixel(int(point.dx), int(point.dy)) >> 16) & 0xFF; }

    // Leaves the pointer down, so the caller has to end the drag with up(). The move by 20 pixels
    // turns the press into a drag before the test heads for its target.
    void startDrag(const std::string& title) {
        const tk::Offset from = tabCentre(title);
        tester.down(from);
        tester.moveTo(from + tk::Offset{20, 0});
    }

    int dropZoneCount() {
        return int(tester
                       .findAll(tk::Finder("drop zones shown",
                                           [](const tk::Element& element) {
                                               // Each panel or group has one drop widget, which
                                               // counts only while it shows its zones. Without a
                                               // drag under way the result is 0.
                                               const auto* drop =
                                                   dynamic_cast<const dock::DropWidget*>(
                                                       &element.widget());
                                               return drop != nullptr && drop->showsZones;
                                           }))
                       .size());
    }

    // The expected edges in the tests count from this size, such as 1280 - 16 for the right edge
    // of panel 6.
    tk::WidgetTester tester{{1280, 800}};
};

// Checks the arrangement both in the tree and in the rectangles, so a right tree that is laid out
// wrongly fails too.
TEST_F(MyAppTest, StartsWithTheBrowserBesideAColumnOfARowAGroupAndPanelSix) {
    EXPECT_EQ(tree(), kInitialTree);
    EXPECT_EQ(contents(), "Not Initialized, Child 1, Child 2, Child 3, Child 6");
    const tk::Rect browser = viewRect("");
    const tk::Rect one = viewRect("1"), two = viewRect("2"), group = viewRect("3"),
                   six = viewRect("6");
    EXPECT_EQ(browser.topLeft(), (tk::Offset{16, 16})) << "16 pixels of padding";
    EXPECT_EQ(browser.bottom, 800 - 16);
    EXPECT_EQ(six.right, 1280 - 16);
    // The strict comparisons leave room for a divider between neighbours without fixing its width.
    EXPECT_LT(browser.right, one.left);
    EXPECT_LT(one.right, two.left);
    EXPECT_EQ(one.top, two.top);
    EXPECT_LT(one.bottom, group.top);
    EXPECT_LT(group.bottom, six.top);
    EXPECT_EQ(one.left, group.left);
    EXPECT_EQ(group.left, six.left);
    // Comparing the addresses of the elements proves one shared view, which equal rectangles alone
    // would not.
    EXPECT_EQ(&tabbedViewOf("4"), &tabbedViewOf("3")) << "3, 4 and 5 are one group";
    EXPECT_EQ(&tabbedViewOf("5"), &tabbedViewOf("3"));
}

TEST_F(MyAppTest, EveryPanelShowsItsNumberAsTitleAndChildNAsContent) {
    for (int n = 1; n <= 6; ++n) {
        const std::string title = std::to_string(n);
        SCOPED_TRACE("panel " + title);
        // Tabs 4 and 5 lie behind tab 3 at start, so each panel is selected before its content is
        // looked for.
        tester.tap(tabCentre(title));
        EXPECT_TRUE(shows("Child " + title));
        EXPECT_TRUE(tester.exists(tk::find::text(title)));
    }
    EXPECT_TRUE(tester.exists(tk::find::text(""))) << "the browser panel's tab has an empty title";
}

TEST_F(MyAppTest, PanelOneCannotBeMaximizedAndPanelTwoCannotBeClosed) {
    // buttonsOf() joins the kinds in the order of the buttons, so that order is checked along with
    // their presence.
    const std::vector<std::pair<std::string, std::string>> buttons = {
        {"", "maximize close"},  {"1", "close"},          {"2", "maximize"},
        {"3", "maximize close"}, {"4", "maximize close"}, {"5", "maximize close"},
        {"6", "maximize close"},
    };
    for (const auto& [title, kinds] : buttons) {
        EXPECT_EQ(buttonsOf(title), kinds) << "tab " << title;
    }
    std::string groupButtons;
    for (tk::Element* button : buttonElements(tabbedViewOf("3"), true)) {
        groupButtons += kindOf(buttonOf(button));
    }
    // The kinds are joined without a separator, and the exact match also proves that there is just
    // one button: two would give "maximizemaximize".
    EXPECT_EQ(groupButtons, "maximize") << "the group's own button";
}

TEST_F(MyAppTest, MaximizingTabThreeShowsItAloneUntilRestoreWhichKeepsItSelected) {
    pressTabButton("3", "maximize");
    EXPECT_EQ(contents(), "Child 3");
    // No split view may remain in the tree at all: the maximized tab takes the place of the
    // arrangement.
    EXPECT_FALSE(tester.exists(tk::find::byType<split::MultiSplitView>()));
    // The window less 16 pixels of padding on each side, which is 1248 by 768.
    EXPECT_EQ(viewRect("3"), tk::Rect::fromLTWH(16, 16, 1280 - 32, 800 - 32));
    EXPECT_EQ(buttonsOf("3"), "restore close");
    pressTabButton("3", "restore");
    EXPECT_EQ(tree(), kInitialTree);
    EXPECT_EQ(contents(), "Not Initialized, Child 1, Child 2, Child 3, Child 6");
    EXPECT_EQ(buttonsOf("3"), "maximize close");
}

TEST_F(MyAppTest, MaximizingTheGroupKeepsItsPanelsOwnMaximizeButtons) {
    pressGroupButton("maximize");
    EXPECT_EQ(contents(), "Child 3");
    EXPECT_EQ(viewRect("4"), tk::Rect::fromLTWH(16, 16, 1280 - 32, 800 - 32));
    EXPECT_EQ(buttonsOf("3"), "maximize close");
    EXPECT_EQ(buttonsOf("4"), "maximize close");
    pressTabButton("3", "maximize");
    EXPECT_EQ(contents(), "Child 3");
    EXPECT_EQ(buttonsOf("3"), "restore close") << "tab 3 alone is now the maximized area";
    EXPECT_FALSE(tester.exists(tk::find::text("4")));
    pressTabButton("3", "restore");
    // describe() does not tell which area is maximized, so this line shows only that no panel was
    // moved or lost.
    EXPECT_EQ(tree(), kInitialTree);
}

TEST_F(MyAppTest, RestoringTheGroupShowsTheWholeWorkspace) {
    pressGroupButton("maximize");
    pressGroupButton("restore");
    EXPECT_EQ(tree(), kInitialTree);
    // The tree would read the same with the group still maximized; the contents of the other
    // panels prove the restore.
    EXPECT_EQ(contents(), "Not Initialized, Child 1, Child 2, Child 3, Child 6");
}

// The tabbed view closes a tab by removing it from its controller (which may
// move the selection, reported first) and then telling the owner. Only the
// selected tab's close button reacts to clicks, so closing tab 3 while another
// tab is selected is driven through that sequence here.
TEST_F(MyAppTest, ClosingATabBesideTheSelectedOneKeepsTheSelectionTheTabbedViewReports) {
    struct Case {
        std::string selected;
        std::string tree;
        std::string content;
    };
    // The expected selection is the one reported on removal, not the tab chosen before. With 5
    // selected (index 2), removing index 0 ends on 4; with 4 selected (index 1), it ends on 5.
    const std::vector<Case> cases = {
        {"5", "Row(_, Column(Row(1, 2), Tabs(4*, 5), 6))", "Child 4"},
        {"4", "Row(_, Column(Row(1, 2), Tabs(4, 5*), 6))", "Child 5"},
    };
    for (const Case& close : cases) {
        SCOPED_TRACE("tab " + close.selected + " selected");
        restart();
        tester.tap(tabCentre(close.selected));
        const auto& view = static_cast<const tabs::TabbedView&>(tabbedViewOf("3").widget()).options;
        // Index 0 is tab 3 in both cases. The interceptor has to agree before anything is removed,
        // and onTabClose needs the data removeTab() returns, as the controller no longer holds it.
        ASSERT_TRUE(view.tabCloseInterceptor(0));
        auto removed = view.controller->removeTab(0);
        view.onTabClose(0, removed);
        // The calls above went past the tester's input methods, so the frame is pumped by hand
        // before the screen is checked.
        tester.pump();
        EXPECT_EQ(tree(), close.tree);
        EXPECT_TRUE(shows(close.content));
    }
}

TEST_F(MyAppTest, TheCloseButtonRemovesPanelsAndGroupsDissolve) {
    pressTabButton("3", "close");
    EXPECT_EQ(tree(), "Row(_, Column(Row(1, 2), Tabs(4*, 5), 6))");
    EXPECT_TRUE(shows("Child 4"));
    // A group left with a single tab gives way to that panel, so 5 stands directly in the column.
    pressTabButton("4", "close");
    EXPECT_EQ(tree(), "Row(_, Column(Row(1, 2), 5, 6))");
    // The same holds for a row: without 1, panel 2 takes the row's place in the column.
    pressTabButton("1", "close");
    EXPECT_EQ(tree(), "Row(_, Column(2, 5, 6))");
    EXPECT_EQ(contents(), "Not Initialized, Child 2, Child 5, Child 6");
}

// Both clicks arrive before the next frame: the first closes tab 3 and tab 4
// slides under the pointer, its close button where tab 3's was; the second
// must not close it.
TEST_F(MyAppTest, ADoubleClickOnACloseButtonClosesOnlyItsTab) {
    // Only the position is kept, not the element, because both clicks must land on the same spot
    // even once tab 3 is gone.
    tk::Offset close;
    for (tk::Element* button : buttonElements(tab("3"))) {
        if (kindOf(buttonOf(button)) == "close") {
            close = tester.centerOf(exactly(button));
        }
    }
    tester.tapInOneBatch(close);
    EXPECT_EQ(tree(), "Row(_, Column(Row(1, 2), Tabs(4*, 5), 6))");
    EXPECT_TRUE(tester.errors().empty());
}

// The mouse comes onto a maximize button and clicks at once, before a frame
// shows the hover, as a quick hand (or xdotool) does: the click counts. The
// hover lays the tab out again, its buttons back where they were.
TEST_F(MyAppTest, AClickThatComesWithTheMoveOntoAButtonCounts) {
    struct Case {
        std::string what;
        std::string tab;
        std::function<void()> before;
    };
    const std::vector<Case> cases = {
        {"tab 3 in its group", "3", [] {}},
        {"the browser panel moved next to panel 6", "",
         [this] {
             // The second argument is a distance, not a target: the drag ends that far to the
             // right of and below the browser's label.
             tester.drag(tabCentre(""), {716, 660}, 10);
         }},
    };
    for (const Case& c : cases) {
        restart();
        c.before();
        // Looked up only after before() has run, since the tab may stand elsewhere by then.
        tk::Offset maximize;
        for (tk::Element* button : buttonElements(tab(c.tab))) {
            if (kindOf(buttonOf(button)) == "maximize") {
                maximize = tester.centerOf(exactly(button));
            }
        }
        // One task for all three events leaves no room for a frame between them. It captures
        // maximize by reference, so it has to run in the pump() below, while the variable still
        // lives.
        tester.loop().postTask([&] {
            for (const auto kind : {tk::PointerEventKind::hover, tk::PointerEventKind::down,
                                    tk::PointerEventKind::up}) {
                tester.window().injectPointer(
                    {.kind = kind,
                     .pointer = tk::WidgetTester::kMousePointer,
                     .device = tk::PointerDeviceKind::mouse,
                     .buttons = kind == tk::PointerEventKind::hover ? 0 : tk::kPrimaryButton,
                     .position = maximize,
                     .localPosition = maximize});
            }
        });
        tester.pump();
        EXPECT_EQ(buttonsOf(c.tab), "restore close") << c.what;
    }
}

TEST_F(MyAppTest, AStoredSelectionBeyondTheLastTabShowsTheLastTab) {
    // A group of three has the indexes 0 to 2, so 7 is well beyond the end.
    group()->selectedIndex = 7;
    // Has the view built anew from the areas, so that it takes up the index written above.
    layout().restore();
    tester.pump();
    EXPECT_TRUE(shows("Child 5"));
    EXPECT_FALSE(shows("Child 3"));
}

// One row of the drag table. The point is a function of the view's rectangle, because that is
// known only once restart() has laid the workspace out.
struct DragCase {
    const char* what;
    std::string tab;                                 // dragged
    std::string target;                              // a tab of the target view
    std::function<tk::Offset(tk::Rect view)> point;  // over the target view
    // Whether the zone accepts the tab. A zone that refuses must leave both the colour and the
    // tree as they were.
    bool highlighted;
    std::string tree;  // after the release
};

// A share of the width instead of a fixed distance, as the views differ in size: in a view from 16
// to 416 the point is at 16 + 400 * 0.15 = 76.
tk::Offset leftZone(tk::Rect view) {
    return {view.left + view.width() * 0.15, view.center().dy};
}
tk::Offset rightZone(tk::Rect view) {
    return {view.right - view.width() * 0.15, view.center().dy};
}
tk::Offset centreZone(tk::Rect view) {
    return view.center();
}

TEST_F(MyAppTest, DraggingATabOntoADropZoneMovesThePanel) {
    // A tab is refused where the drop would change nothing: in the middle of its own group, or on
    // a panel that is dragged onto itself. A tab from a group of several may still be split off
    // beside that group.
    const std::vector<DragCase> cases = {
        {"tab 4 to the left of panel 6", "4", "6", leftZone, true,
         "Row(_, Column(Row(1, 2), Tabs(3*, 5), Row(4, 6)))"},
        {"tab 4 into its own group", "4", "3", centreZone, false, kInitialTree},
        {"tab 4 to the right of its own group", "4", "3", rightZone, true,
         "Row(_, Column(Row(1, 2), Row(Tabs(3*, 5), 4), 6))"},
        {"panel 1 onto itself", "1", "1", centreZone, false, kInitialTree},
        {"panel 1 onto its own left side", "1", "1", leftZone, false, kInitialTree},
        {"panel 6 into the group", "6", "3", centreZone, true,
         "Row(_, Column(Row(1, 2), Tabs(3*, 4, 5, 6)))"},
    };
    for (const DragCase& drag : cases) {
        SCOPED_TRACE(drag.what);
        restart();
        const tk::Offset point = drag.point(viewRect(drag.target));
        // The feedback hides what lies under the pointer: look just below it.
        const tk::Offset below = point + tk::Offset{0, 15};
        // Read before the drag begins, at the very pixel that is read again while the tab hovers
        // over the zone.
        const int before = red(below);
        startDrag(drag.tab);
        // The five are the browser, 1, 2, the group and 6; a group counts once, however many tabs
        // it has.
        EXPECT_EQ(dropZoneCount(), 5) << "every panel and group has its drop zones";
        tester.moveTo(point);
        if (drag.highlighted) {
            // The extra 1 allows for rounding: a channel of 201 may become 101 at most.
            EXPECT_LE(red(below), before / 2 + 1) << "the zone darkens";
        } else {
            EXPECT_EQ(red(below), before) << "a refusing zone stays clear";
        }
        tester.up();
        EXPECT_EQ(tree(), drag.tree);
        EXPECT_EQ(dropZoneCount(), 0);
        EXPECT_TRUE(tester.errors().empty());
    }
}

TEST_F(MyAppTest, ADragReleasedOutsideEveryZoneLeavesNoOverlay) {
    startDrag("4");
    EXPECT_EQ(dropZoneCount(), 5);
    tester.moveTo({5, 5});  // the padding around the workspace
    tester.up();
    EXPECT_EQ(dropZoneCount(), 0);
    EXPECT_EQ(tree(), kInitialTree);
    tester.tap(tabCentre("5"));
    EXPECT_TRUE(shows("Child 5")) << "clicks reach the tabs again";
}

TEST_F(MyAppTest, ATabOfAMaximizedGroupDraggedToItsSideLeavesTheRestMaximized) {
    pressGroupButton("maximize");
    startDrag("4");
    EXPECT_EQ(dropZoneCount(), 1) << "only the maximized group is shown";
    tester.moveTo(leftZone(viewRect("3")));
    tester.up();
    EXPECT_EQ(tree(), "Row(_, Column(Row(1, 2), Row(4, Tabs(3*, 5)), 6))");
    // What is left of the group stays maximized, so panel 4 is in the tree already but comes into
    // view only with the restore.
    EXPECT_EQ(contents(), "Child 3");
    EXPECT_FALSE(tester.exists(tk::find::text("4")));
    pressGroupButton("restore");
    EXPECT_TRUE(shows("Child 4"));
    EXPECT_LT(viewRect("4").right, viewRect("3").left);
}

// The divider position lives in the areas' weights: it survives rebuilds of
// the view, and a restore that builds the split views anew.
TEST_F(MyAppTest, ADraggedDividerStaysAfterACloseElsewhere) {
    // Five pixels beyond the browser's edge is a point on the divider. The same 5 is taken off
    // again when the new edge is worked out.
    const double dividerX = viewRect("").right + 5;
    tester.drag({dividerX, 400}, {-200, 0});
    tester.pump();
    const tk::Rect browser = viewRect("");
    EXPECT_NEAR(browser.right, dividerX - 5 - 200, 1);
    pressTabButton("6", "close");
    EXPECT_EQ(viewRect(""), browser);
    pressTabButton("3", "maximize");
    pressTabButton("3", "restore");
    EXPECT_EQ(viewRect(""), browser);
}

// A restore builds the split views anew from the weights a drag wrote, which
// give the dragged sizes only to their last digits.
TEST_F(MyAppTest, RestoringAfterADividerDragShowsTheSamePixelsAsBefore) {
    tester.window().resize({1600, 1000});
    tester.pump();
    const double dividerX = viewRect("").right + 5;
    // The distance is 600 less the present position, which puts the pointer at x = 600 wherever
    // the divider stood.
    tester.drag({dividerX, 400}, {600 - dividerX, 0});
    tester.pump();
    std::vector<tk::Rect> before;
    // One title for each of the five panes, with 3 standing for its group.
    for (const char* title : {"", "1", "2", "3", "6"}) {
        before.push_back(viewRect(title));
    }
    pressGroupButton("maximize");
    pressGroupButton("restore");
    std::vector<tk::Rect> after;
    for (const char* title : {"", "1", "2", "3", "6"}) {
        after.push_back(viewRect(title));
    }
    // Compared without a tolerance: weights that are off in their last digits must not move an
    // edge.
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace app
