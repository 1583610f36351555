/*
 * Checks how a strip of tabs lays out, paints and hit tests its children beside a buttons area
 * that is built during layout. The fixture wraps a TabsAreaLayout in a widget tree, pumps it at a
 * chosen window width, and then reads back the shared HiddenTabs record, the visibility flags in
 * the parent data, rectangles and pixels. Tables of cases hold exact numbers, mostly for the
 * classic theme, where neighbouring tabs overlap by one pixel. Separate tests cover the
 * constraints that carry the hidden-tabs flag, the setters of the render object and the argument
 * checks of the widget.
 */
#include "tabs/tabs_area_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tabs/flow_layout.h"
#include "tabs/tabs_area_buttons_box_constraints.h"
#include "toolkit/rendering/hit_test.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace tabs {
namespace {

using tk::find::byKey;

const tk::KeyPtr kStrip = tk::makeValueKey(std::string("strip"));
const tk::KeyPtr kButtons = tk::makeValueKey(std::string("buttons"));
constexpr tk::Color kButtonsColor(0xFF0000FF);
// Neighbouring tabs must differ in colour, because the paint tests tell which tab owns a pixel by
// its colour alone. tabsOf() reuses the list from the start after four tabs.
const tk::Color kTabColors[] = {tk::Color(0xFFFF0000), tk::Color(0xFF00FF00), tk::Color(0xFFFFFF00),
                                tk::Color(0xFF00FFFF)};

// A fresh key finds the tab that was built with an equal one, so tests look tabs up by index and
// need not keep the key objects.
tk::KeyPtr tabKey(int index) {
    return tk::makeValueKey("tab " + std::to_string(index));
}

// A coloured box that takes pointer hits, standing in for a tab.
tk::WidgetPtr colouredBox(tk::Size size, tk::Color color, tk::KeyPtr key) {
    // The key belongs to the outer SizedBox and the colour to its DecoratedBox child. The hit test
    // below relies on this nesting when it compares the parent of the hit target with the keyed
    // box.
    return std::make_shared<tk::SizedBox>(
        size.width, size.height,
        std::make_shared<tk::DecoratedBox>(tk::BoxDecoration{.color = color}), std::move(key));
}

// Starts from a copy of the classic theme, so that only the gap and the line vary between cases
// and the shared classic object stays untouched.
std::shared_ptr<const TabbedViewThemeData> themeWith(double middleGap, tk::BorderSide line) {
    auto theme = std::make_shared<TabbedViewThemeData>(*TabbedViewThemeData::classic());
    // The menu icon is read from the copy before this assignment replaces the whole tabsArea,
    // which carries the classic icon over into the new one.
    theme->tabsArea = TabsAreaThemeData({.middleGap = middleGap,
                                         .gapBottomBorder = line,
                                         .buttonIconSize = 14,
                                         .menuIcon = theme->tabsArea.menuIcon()});
    return theme;
}

// A tabs area whose buttons area is 50 wide, or 70 once a tab is hidden (as
// if a menu button joined it), and which records every run of its builder.
class TabsAreaLayoutTest : public ::testing::Test {
protected:
    // Tests compare the strip's own height with its children, so it must not be stretched to the
    // window. Align lets it take its own height, for example 20 in a window 100 high. The builder
    // captures the fixture, and the strip gets the fixture's hiddenTabs, so each tree built here
    // reports into the same two records.
    tk::WidgetPtr strip(
        std::vector<tk::WidgetPtr> tabs, std::optional<int> selected,
        std::shared_ptr<const TabbedViewThemeData> theme = TabbedViewThemeData::classic()) {
        auto layout = std::make_shared<TabsAreaLayout>(
            std::move(tabs),
            [this](tk::BuildContext&, bool hasHiddenTabs) {
                builds.push_back(hasHiddenTabs);
                // The width depends on the flag, so a layout that forgot to rebuild the buttons
                // area after hiding a tab would show up as 50 instead of 70.
                return colouredBox({hasHiddenTabs ? 70.0 : 50.0, 18}, kButtonsColor, kButtons);
            },
            hiddenTabs, selected, std::move(theme), kStrip);
        return std::make_shared<tk::Align>(tk::Alignment::topLeft, std::move(layout));
    }

    // Tabs 20 high of the given widths.
    static std::vector<tk::WidgetPtr> tabsOf(const std::vector<double>& widths) {
        std::vector<tk::WidgetPtr> tabs;
        for (size_t i = 0; i < widths.size(); ++i) {
            tabs.push_back(colouredBox({widths[i], 20}, kTabColors[i % 4], tabKey(int(i))));
        }
        return tabs;
    }

    // The window is resized before the tree is pumped, so that the new tree is laid out at the new
    // width. The height of 100 exceeds that of the strips tested here, which leaves them free to
    // choose their own.
    void show(double width, tk::WidgetPtr tree) {
        tester.window().resize({width, 100});
        tester.pumpWidget(std::move(tree));
    }

    // The cast of the parent data holds only for a direct child of the strip, so the key must sit
    // on the outermost widget of the tab.
    bool visible(const tk::KeyPtr& key) const {
        return tester.renderBoxOf(byKey(key)).parentDataAs<TabsAreaLayoutParentData>().visible;
    }

    // The keyed box is what the builder returned. It lies one level below the strip's own child,
    // so the flag has to be read from its parent.
    bool buttonsVisible() const {
        return tester.renderBoxOf(byKey(kButtons))
            .parent()
            ->parentDataAs<TabsAreaLayoutParentData>()
            .visible;
    }

    tk::WidgetTester tester{{400, 100}};
    // Shared with each strip the fixture builds. The layout writes the hidden indexes here, and
    // the tests read them after show().
    HiddenTabsPtr hiddenTabs = std::make_shared<HiddenTabs>();
    std::vector<bool> builds;
};

TEST_F(TabsAreaLayoutTest, HidesTabsFromTheRightAndKeepsTheSelectedOne) {
    struct Shown {
        int index;
        // The left edge within the strip, which equals the window position because the strip is
        // aligned to the top left.
        double x;
    };
    struct Case {
        const char* name;
        double width;
        std::vector<double> tabWidths;
        std::optional<int> selected;
        // In the order in which the tabs were hidden, not sorted: {1, 0} means tab 1 went before
        // tab 0.
        std::vector<int> hidden;
        std::vector<Shown> shown;
        // An empty value means the buttons area must be flagged as not visible.
        std::optional<tk::Rect> buttons;
    };
    // With the gap of -1 the tabs start at 0, 99 and 218 and end at 298.
    const std::vector<double> three{100, 120, 80};
    // At width 400 the buttons leave 350, enough for 298. At 300 they leave 250, so tab 2 goes;
    // the buttons then grow to 70 and leave 230, and tabs 0 and 1 end at 219. With tab 2 selected,
    // tab 1 goes instead and the rest ends at 99 + 80 = 179. At 200 only 130 is left after the
    // first tab goes: 179 is still too much, so tab 0 goes as well and tab 2 stays alone with 80.
    // The buttons have a top of 2 because they are 18 high in a strip of 20.
    const Case cases[] = {
        {"all fit, overlapping by the negative gap",
         400,
         three,
         0,
         {},
         {{0, 0}, {1, 99}, {2, 218}},
         tk::Rect::fromLTWH(350, 2, 50, 18)},
        {"the right-most tab goes and the menu button takes its share",
         300,
         three,
         0,
         {2},
         {{0, 0}, {1, 99}},
         tk::Rect::fromLTWH(230, 2, 70, 18)},
        {"a selected last tab moves next to the run from the left",
         300,
         three,
         2,
         {1},
         {{0, 0}, {2, 99}},
         tk::Rect::fromLTWH(230, 2, 70, 18)},
        {"the selected tab outlasts every other tab",
         200,
         three,
         2,
         {1, 0},
         {{2, 0}},
         tk::Rect::fromLTWH(130, 2, 70, 18)},
        {"without a selection tab 0 is the last to go",
         200,
         three,
         std::nullopt,
         {2, 1},
         {{0, 0}},
         tk::Rect::fromLTWH(130, 2, 70, 18)},
        {"a lone tab shrinks to the space beside the buttons area",
         200,
         {300},
         0,
         {},
         {{0, 0}},
         tk::Rect::fromLTWH(150, 2, 50, 18)},
        {"a buttons area as wide as the strip hides every tab",
         50,
         three,
         0,
         {2, 1, 0},
         {},
         tk::Rect::fromLTWH(0, 2, 50, 18)},
        {"a buttons area wider than the strip is not shown",
         40,
         {},
         std::nullopt,
         {},
         {},
         std::nullopt},
    };
    // The cases run on one tester and one HiddenTabs record, so each also checks that a layout
    // replaces the indexes left by the case before it. The lone tab, for one, must find the record
    // emptied after {2, 1}.
    for (const Case& c : cases) {
        show(c.width, strip(tabsOf(c.tabWidths), c.selected));
        EXPECT_EQ(hiddenTabs->indexes, c.hidden) << c.name;
        // Tabs not listed in shown must be flagged invisible, so a case need not name them.
        std::vector<bool> expectVisible(c.tabWidths.size(), false);
        for (const Shown& s : c.shown) {
            expectVisible[size_t(s.index)] = true;
            EXPECT_EQ(tester.topLeftOf(byKey(tabKey(s.index))), (tk::Offset{s.x, 0}))
                << c.name << ": tab " << s.index;
        }
        for (size_t i = 0; i < c.tabWidths.size(); ++i) {
            EXPECT_EQ(visible(tabKey(int(i))), expectVisible[i]) << c.name << ": tab " << i;
        }
        EXPECT_EQ(buttonsVisible(), c.buttons.has_value()) << c.name;
        if (c.buttons) {
            EXPECT_EQ(tester.rectOf(byKey(kButtons)), *c.buttons) << c.name;
        }
        // Without tabs the buttons area alone sets the height.
        const double height = c.tabWidths.empty() ? 18 : 20;
        // The strip takes the full width on offer even when its children need less.
        EXPECT_EQ(tester.sizeOf(byKey(kStrip)), (tk::Size{c.width, height})) << c.name;
        EXPECT_TRUE(tester.errors().empty()) << c.name;
    }
}

TEST_F(TabsAreaLayoutTest, ALoneTabIsShrunkBeforeItIsHidden) {
    // The buttons take 50 of the 200, so the tab of 300 is cut to 150.
    show(200, strip(tabsOf({300}), 0));
    EXPECT_EQ(tester.sizeOf(byKey(tabKey(0))), (tk::Size{150, 20}));

    // Now the buttons take all 50. Zero width remains for the tab, and at that point shrinking
    // gives way to hiding.
    show(50, strip(tabsOf({300}), 0));
    EXPECT_EQ(hiddenTabs->indexes, (std::vector<int>{0})) << "no width is left beside the buttons";
    EXPECT_FALSE(visible(tabKey(0)));
}

TEST_F(TabsAreaLayoutTest, ShownChildrenStandOnTheBottomOfTheStrip) {
    struct Case {
        const char* name;
        tk::BorderSide line;
        double height;
    };
    // The children are 20, 26 and 18 high. With the line of 30 the strip becomes 30 high, and
    // their tops move down to 10, 4 and 12, so that their bottom edges still meet at 30.
    const Case cases[] = {
        {"as tall as the tallest child", tk::BorderSide{}, 26},
        {"as tall as a wider bottom line", tk::BorderSide{.width = 30}, 30},
        {"a line that is not drawn does not count",
         tk::BorderSide{.width = 30, .style = tk::BorderStyle::none}, 26},
    };
    for (const Case& c : cases) {
        show(400, strip({colouredBox({100, 20}, kTabColors[0], tabKey(0)),
                         colouredBox({100, 26}, kTabColors[1], tabKey(1))},
                        0, themeWith(-1, c.line)));
        EXPECT_EQ(tester.sizeOf(byKey(kStrip)), (tk::Size{400, c.height})) << c.name;
        EXPECT_EQ(tester.rectOf(byKey(tabKey(0))), tk::Rect::fromLTWH(0, c.height - 20, 100, 20))
            << c.name;
        EXPECT_EQ(tester.rectOf(byKey(tabKey(1))), tk::Rect::fromLTWH(99, c.height - 26, 100, 26))
            << c.name;
        EXPECT_EQ(tester.rectOf(byKey(kButtons)), tk::Rect::fromLTWH(350, c.height - 18, 50, 18))
            << c.name;
    }
}

// Whether a tab is hidden is known only during layout, so the builder has to run from within it.
// The recorded flags show both how often it ran and with what answer.
TEST_F(TabsAreaLayoutTest, TheButtonsAreaIsRebuiltWhenTheFirstTabIsHiddenAndOnlyThen) {
    show(400, strip(tabsOf({100, 120, 80}), 0));
    EXPECT_EQ(builds, (std::vector<bool>{false, false}))
        << "measured unbounded, then laid out at its size";

    // The record grows across pumps, so it is cleared to look at one layout at a time.
    builds.clear();
    show(200, strip(tabsOf({100, 120, 80}), std::nullopt));
    EXPECT_EQ(hiddenTabs->indexes.size(), 2u);
    // The first entry is the measuring run, the second follows when tab 2 goes, and the third is
    // the final layout. Hiding tab 1 adds no entry, since the flag is already set and the
    // constraints have not changed.
    EXPECT_EQ(builds, (std::vector<bool>{false, true, true}))
        << "the second hidden tab lays the buttons area out with equal constraints";
    EXPECT_EQ(tester.sizeOf(byKey(kButtons)).width, 70);

    // Measuring has to start again without the menu button. If it kept the 70 from the previous
    // layout, the strip would judge the space by a button that may no longer be needed.
    builds.clear();
    show(400, strip(tabsOf({100, 120, 80}), std::nullopt));
    EXPECT_TRUE(hiddenTabs->indexes.empty());
    EXPECT_EQ(builds, (std::vector<bool>{false, false})) << "widened: the menu button goes";
    EXPECT_EQ(tester.sizeOf(byKey(kButtons)).width, 50);
}

// A box of a fixed size that counts its layouts.
class RenderCountingBox : public tk::RenderBox {
public:
    // The counter belongs to the test and is only pointed to, so it must be alive whenever the box
    // is laid out.
    RenderCountingBox(tk::Size size, int* layouts) : _size(size), _layouts(layouts) {}

protected:
    void performLayout() override {
        // Counted here rather than in the caller, so a layout request that the toolkit answers
        // without running performLayout() does not count.
        ++*_layouts;
        setSize(constraints().constrain(_size));
    }

private:
    tk::Size _size;
    int* _layouts;
};

// Hands its size and counter to the render box on creation. The render box has no setters, so it
// keeps these values for its whole life.
class CountingBox : public tk::RenderObjectWidget {
public:
    CountingBox(tk::Size size, int* layouts)
        : tk::RenderObjectWidget(nullptr, nullptr), size(size), layouts(layouts) {}
    tk::RenderBoxPtr createRenderObject(tk::BuildContext&) const override {
        return std::make_shared<RenderCountingBox>(size, layouts);
    }
    const tk::Size size;
    int* const layouts;
};

TEST_F(TabsAreaLayoutTest, AHiddenTabIsLaidOutOnlyToBeMeasured) {
    int layouts[3] = {0, 0, 0};
    std::vector<tk::WidgetPtr> tabs;
    for (int i = 0; i < 3; ++i) {
        tabs.push_back(std::make_shared<CountingBox>(tk::Size{100, 20}, &layouts[i]));
    }
    // Three tabs of 100 end at 298, over the 250 beside the buttons, so tab 2 is hidden. The other
    // two end at 199, within the 230 left beside the wider buttons area. The counts that follow
    // depend on exactly one tab being hidden.
    show(300, strip(std::move(tabs), 0));
    ASSERT_EQ(hiddenTabs->indexes, (std::vector<int>{2}));
    EXPECT_EQ(layouts[0], 2) << "measured, then laid out at its final size";
    EXPECT_EQ(layouts[1], 2);
    EXPECT_EQ(layouts[2], 1) << "the hidden tab";
}

// The flag reaches the builder through the constraints. Equal constraints do not lead to a new
// build, so if the flag were left out of equality, the buttons area would not be rebuilt when the
// first tab is hidden.
TEST(TabsAreaButtonsBoxConstraints, TheFlagCountsInEquality) {
    const tk::BoxConstraints limits(0, 300, 0, 20);
    const TabsAreaButtonsBoxConstraints flagged(limits, true);
    struct Case {
        const char* name;
        // Held by reference because a copy into the base type would slice off the flag, and
        // equals() would no longer meet the derived type.
        const tk::BoxConstraints& other;
        bool equal;
    };
    const TabsAreaButtonsBoxConstraints same(limits, true);
    const TabsAreaButtonsBoxConstraints otherFlag(limits, false);
    const TabsAreaButtonsBoxConstraints otherLimits(tk::BoxConstraints(0, 200, 0, 20), true);
    // The clone comes back as a pointer to the base type, so the last case shows that it still
    // carries the flag.
    const std::unique_ptr<tk::BoxConstraints> clone = flagged.clone();
    const Case cases[] = {
        {"same limits and flag", same, true},
        {"only the flag differs", otherFlag, false},
        {"only the limits differ", otherLimits, false},
        {"plain constraints with the same limits", limits, false},
        {"a clone", *clone, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flagged.equals(c.other), c.equal) << c.name;
        // Equality has to be symmetric. For the plain constraints this direction starts in the
        // base class, which must not be content with equal limits.
        EXPECT_EQ(c.other.equals(flagged), c.equal) << c.name << ", asked the other way";
    }
}

TEST_F(TabsAreaLayoutTest, TheBottomLineRunsWhereNoTabOrButtonCoversTheEdge) {
    const tk::Color red(0xFFFF0000);
    // Window coordinates, which are also strip coordinates here. The strip is 20 high, so y 19 is
    // its bottom row.
    struct Probe {
        int x;
        int y;
        tk::Color color;
    };
    struct Case {
        const char* name;
        double middleGap;
        tk::BorderSide line;
        std::vector<Probe> probes;
    };
    const tk::Color background = tk::colors::white;
    // With the gap of -1, tab 0 covers x 0 to 99 and tab 1 runs on to 218, so the line is left
    // with 219 to 349, before the buttons at 350. It is one pixel thick there, hence the
    // background at y 18. With a gap of 10, tab 1 covers 110 to 229, and the line fills 100 to 109
    // as well as 230 to 349, in rows 18 and 19.
    const Case cases[] = {
        {"classic: from the last tab to the buttons area only",
         -1,
         tk::BorderSide{},
         {{99, 19, kTabColors[0]},
          {100, 19, kTabColors[1]},
          {218, 19, kTabColors[1]},
          {219, 19, tk::colors::black},
          {349, 19, tk::colors::black},
          {350, 19, kButtonsColor},
          {300, 18, background}}},
        {"a positive gap is underlined too",
         10,
         tk::BorderSide{.color = red, .width = 2},
         {{99, 19, kTabColors[0]},
          {100, 19, red},
          {100, 18, red},
          {100, 17, background},
          {109, 19, red},
          {110, 19, kTabColors[1]},
          {230, 19, red},
          {349, 18, red},
          {350, 19, kButtonsColor}}},
        {"no line at all", -1, tk::BorderSide::none(), {{300, 19, background}}},
    };
    for (const Case& c : cases) {
        show(400, strip(tabsOf({100, 120}), 0, themeWith(c.middleGap, c.line)));
        for (const Probe& p : c.probes) {
            EXPECT_EQ(tester.pixel(p.x, p.y), p.color.value)
                << c.name << ": at " << p.x << ", " << p.y;
        }
    }
}

// Painting and hit testing must agree on the selected tab, or a click on the overlap would reach a
// different tab from the one seen there.
TEST_F(TabsAreaLayoutTest, TheSelectedTabIsPaintedOverAndHitBeforeItsNeighbours) {
    struct Case {
        std::optional<int> selected;
        tk::Color painted;  // where tabs 0 and 1 overlap
        int hit;
    };
    // Without a selection the later tab is painted on top while hit testing
    // still goes in child order.
    const Case cases[] = {
        {0, kTabColors[0], 0}, {1, kTabColors[1], 1}, {std::nullopt, kTabColors[1], 0}};
    for (const Case& c : cases) {
        show(400, strip(tabsOf({100, 120}), c.selected));
        const std::string name = c.selected ? "tab " + std::to_string(*c.selected) : "none";
        // Column 99 is the single column shared by both tabs: tab 0 ends with it and tab 1 starts
        // with it.
        EXPECT_EQ(tester.pixel(99, 10), c.painted.value) << name << " selected";
        tk::HitTestResult result;
        ASSERT_TRUE(tester.renderBoxOf(byKey(kStrip)).hitTest(result, {99, 10}));
        ASSERT_FALSE(result.path().empty());
        // The path starts with the innermost target, here the DecoratedBox, so its parent is the
        // SizedBox that carries the key.
        EXPECT_EQ(result.path().front().target->parent(), &tester.renderBoxOf(byKey(tabKey(c.hit))))
            << name << " selected";
    }
}

TEST(RenderTabsAreaLayout, OnlyADifferentValueAsksForALayout) {
    const auto theme = TabbedViewThemeData::classic();
    // Points at the tabsArea member but shares ownership of the whole theme, so the member cannot
    // outlive the object that contains it.
    const std::shared_ptr<const TabsAreaThemeData> tabsArea(theme, &theme->tabsArea);
    const auto hiddenTabs = std::make_shared<HiddenTabs>();
    RenderTabsAreaLayout layout(0, tabsArea, hiddenTabs);
    // Lays the object out to clear its pending flag and reports whether that worked. Without this
    // step a flag left over from the previous case would hide whether the next setter raised it.
    const auto laidOut = [&] {
        layout.layout(tk::BoxConstraints(0, 100, 0, 100));
        return !layout.needsLayout();
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool relayout;
    };
    const auto equalTheme = std::make_shared<TabbedViewThemeData>(*theme);
    // The order matters, because each case starts from the values the earlier ones left behind.
    // Index 0 is the same only because the constructor was given 0. Themes are compared by object
    // and not by content, so an equal copy still asks for a layout.
    const Case cases[] = {
        {"same selected index", [&] { layout.setSelectedTabIndex(0); }, false},
        {"other selected index", [&] { layout.setSelectedTabIndex(1); }, true},
        {"no selected index", [&] { layout.setSelectedTabIndex(std::nullopt); }, true},
        {"same theme", [&] { layout.setTabsAreaTheme(tabsArea); }, false},
        {"an equal theme in another object",
         [&] {
             layout.setTabsAreaTheme({equalTheme, &equalTheme->tabsArea});
         },
         true},
        {"same hidden tabs", [&] { layout.setHiddenTabs(hiddenTabs); }, false},
        {"other hidden tabs", [&] { layout.setHiddenTabs(std::make_shared<HiddenTabs>()); }, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(laidOut());
        c.change();
        EXPECT_EQ(layout.needsLayout(), c.relayout) << c.name;
    }
}

// Each call leaves out exactly one thing, so the exception can be traced to it. An empty list of
// tabs is valid in itself, as the strip without tabs above shows.
TEST(TabsAreaLayout, RejectsAMissingTabBuilderRecordOrTheme) {
    const auto builder = [](tk::BuildContext&, bool) { return tk::SizedBox::shrink(); };
    const auto hidden = std::make_shared<HiddenTabs>();
    const auto theme = TabbedViewThemeData::classic();
    EXPECT_THROW(TabsAreaLayout({tk::SizedBox::shrink(), nullptr}, builder, hidden, 0, theme),
                 tk::ArgumentError);
    EXPECT_THROW(TabsAreaLayout({}, nullptr, hidden, 0, theme), tk::ArgumentError);
    EXPECT_THROW(TabsAreaLayout({}, builder, nullptr, 0, theme), tk::ArgumentError);
    EXPECT_THROW(TabsAreaLayout({}, builder, hidden, 0, nullptr), tk::ArgumentError);
}

// A tab as the tabbed view draws one: a bordered box around a flexible label
// and a close button 18 wide, with 9 of horizontal padding.
tk::WidgetPtr realTab(const std::string& label, bool selected, tk::KeyPtr key,
                      tk::KeyPtr labelKey = nullptr) {
    const tk::BorderSide line{};
    // The selected tab has no bottom border, so it looks open towards the content below. The other
    // tabs are closed on all four sides.
    const tk::Border border =
        selected ? tk::Border{.top = line, .right = line, .left = line} : tk::Border::all(line);
    return std::make_shared<tk::DecoratedBox>(
        tk::BoxDecoration{.color = tk::colors::grey50, .border = border},
        std::make_shared<tk::Padding>(
            selected ? tk::EdgeInsets{6, 3, 3, 8} : tk::EdgeInsets{6, 3, 3, 3},
            std::make_shared<FlowLayout>(
                std::vector<tk::WidgetPtr>{
                    std::make_shared<tk::Text>(label, tk::TextStyle{}, std::move(labelKey)),
                    std::make_shared<tk::Padding>(
                        tk::EdgeInsets::all(2),
                        colouredBox({14, 14}, tk::colors::grey900, nullptr))},
                true, VerticalAlignment::center)),
        std::move(key));
}

TEST_F(TabsAreaLayoutTest, ALoneTabCutsItsLabelFirstAndDropsItWhenEvenItsButtonDoesNotFit) {
    const tk::KeyPtr label = tk::makeValueKey(std::string("label"));
    const auto oneTab = [&] {
        return std::vector<tk::WidgetPtr>{realTab("A rather long label", false, tabKey(0), label)};
    };
    // The label is a direct child of the FlowLayout, so its visibility is kept in that layout's
    // parent data and not in the strip's.
    const auto labelShown = [&] {
        return tester.renderBoxOf(byKey(label)).parentDataAs<FlowLayoutParentData>().visible;
    };
    // At 400 the tab has room for its natural size, which gives the reference widths for the
    // narrower layouts below.
    show(400, strip(oneTab(), 0));
    const tk::Size tab = tester.sizeOf(byKey(tabKey(0)));
    const tk::Size labelSize = tester.sizeOf(byKey(label));
    ASSERT_EQ(tab.width, 9 + labelSize.width + 18);
    // The padding takes 3 above and 3 below, so the label is centred in the height less 6 and then
    // moved down by the upper 3.
    EXPECT_EQ(tester.topLeftOf(byKey(label)).dy, 3 + (tab.height - 6 - labelSize.height) / 2)
        << "the label is centred within the final height of the tab";

    // Beside the buttons area of 50 this leaves the tab 20 less than it wants. The padding and the
    // close button keep their widths, so the label bears the whole loss.
    show(50 + tab.width - 20, strip(oneTab(), 0));
    EXPECT_TRUE(hiddenTabs->indexes.empty());
    EXPECT_EQ(tester.sizeOf(byKey(tabKey(0))).width, tab.width - 20);
    EXPECT_TRUE(labelShown());
    EXPECT_EQ(tester.sizeOf(byKey(label)).width, labelSize.width - 20) << "the label gives way";

    // Leaves 22 for the tab and 13 inside its padding, less than the 18 of the close button. The
    // tab itself must stay, since it still has some width.
    show(50 + 9 + 13, strip(oneTab(), 0));
    EXPECT_TRUE(hiddenTabs->indexes.empty());
    EXPECT_TRUE(visible(tabKey(0)));
    EXPECT_EQ(tester.sizeOf(byKey(tabKey(0))).width, 22);
    EXPECT_FALSE(labelShown()) << "too narrow for the button: the label goes";
}

// TABS_AREA_PNG names a file to write the picture to, for a look at it.
TEST_F(TabsAreaLayoutTest, AStripWithHiddenTabsKeepsTheSelectedTabOpenAtTheBottom) {
    std::vector<tk::WidgetPtr> tabs;
    for (int i = 0; i < 6; ++i) {
        tabs.push_back(realTab("Child " + std::to_string(i + 1), i == 4, tabKey(i)));
    }
    // Tab 4 is selected and tab 5 stands to its right, so the first tab to go is not the selected
    // one and tab 4 becomes the last one shown.
    show(330, strip(std::move(tabs), 4));
    EXPECT_FALSE(hiddenTabs->indexes.empty());
    EXPECT_EQ(hiddenTabs->indexes.front(), 5) << "the right-most tab goes first";
    ASSERT_TRUE(visible(tabKey(4)));
    const tk::Rect selected = tester.rectOf(byKey(tabKey(4)));
    // From here on this local hides the fixture's strip() method, so another strip has to be built
    // before this line.
    const tk::Size strip = tester.sizeOf(byKey(kStrip));
    const int bottom = int(strip.height) - 1;
    EXPECT_EQ(selected.bottom, strip.height);
    // The fill of the tab must show in the bottom row, which proves that neither its own border
    // nor the strip's line is drawn there.
    EXPECT_EQ(tester.pixel(int(selected.center().dx), bottom), tk::colors::grey50.value)
        << "no line under the selected tab";
    // No tab follows the selected one, so two pixels past its right edge lies bare strip, where
    // the line must show.
    EXPECT_EQ(tester.pixel(int(selected.right) + 2, bottom), tk::colors::black.value)
        << "the line runs on to the buttons area";
    // Without the variable no file is written, and the checks above do not depend on it.
    if (const char* path = std::getenv("TABS_AREA_PNG")) {
        tester.writePng(path);
    }
}

}  // namespace
}  // namespace tabs
