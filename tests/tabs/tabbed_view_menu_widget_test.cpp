/*
 * Shows a TabbedViewMenuWidget in a test window and checks its rows, its painted pixels and the
 * order in which a click closes the menu and runs the entry. The entries and the MenuHost around
 * the menu write to one log, so an expected log fixes both what happened and in which order. The
 * host hands its list to the menu, takes back the replacement list and rebuilds with it. Tests
 * that need other looks pass a theme made by menuTheme; the rest compare against the classic
 * values.
 */
#include "tabs/tabbed_view_menu_widget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tabs/theme/tabbed_view_theme.h"
#include "toolkit/core/errors.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/controls/list_view.h"

namespace tabs {
namespace {

using ThemePtr = std::shared_ptr<const TabbedViewThemeData>;
using Log = std::vector<std::string>;

// Alpha stands in the top byte, so an opaque pixel read from the window can be compared with value
// directly.
constexpr tk::Color kRed{0xFFFF0000};
constexpr tk::Color kBlue{0xFF0000FF};

std::string label(int index) {
    return "Tab " + std::to_string(index);
}

// Each action keeps the raw log pointer and writes when it is chosen, so the log must outlive the
// returned list and its copies.
MenuItemList entries(int count, Log* log) {
    MenuItemList items;
    for (int i = 0; i < count; ++i) {
        items.push_back({label(i), [log, i] { log->push_back("selected " + label(i)); }});
    }
    return items;
}

// The classic menu record with some fields changed.
ThemePtr menuTheme(const std::function<void(TabbedViewMenuThemeData::Fields&)>& change) {
    TabbedViewThemeData theme = *TabbedViewThemeData::classic();
    // This refers to theme.menu itself, so its values have to be read into fields before the
    // assignment further down replaces the record.
    const TabbedViewMenuThemeData& classic = theme.menu;
    // All nine values are copied first, so change needs to touch just the ones a test is about; a
    // field left out here would start from the default of Fields, not from the classic look.
    TabbedViewMenuThemeData::Fields fields{
        .margin = classic.margin(),
        .menuItemPadding = classic.menuItemPadding(),
        .textStyle = classic.textStyle(),
        .border = classic.border(),
        .color = classic.color(),
        .hoverColor = classic.hoverColor(),
        .dividerThickness = classic.dividerThickness(),
        .dividerColor = classic.dividerColor(),
        .maxWidth = classic.maxWidth(),
    };
    change(fields);
    theme.menu = TabbedViewMenuThemeData(fields);
    return std::make_shared<const TabbedViewThemeData>(theme);
}

// Owns the menu entries the way a tabbed view does: the menu shows while
// they are not empty, and updateMenuItems replaces them and rebuilds.
class MenuHost : public tk::StatefulWidget {
public:
    MenuHost(MenuItemList items, ThemePtr theme, Log* log)
        : items(std::move(items)), theme(std::move(theme)), log(log) {}
    std::unique_ptr<tk::StateBase> createState() const override;

    const MenuItemList items;
    const ThemePtr theme;
    Log* const log;
};

// The list shown lives in the state, not in the widget: widget().items is the starting value, and
// a replacement survives rebuilds because build reads _items.
class MenuHostState : public tk::State<MenuHost> {
public:
    // A copy is taken because the widget's own list is const and stays as the test passed it.
    void initState() override { _items = std::make_shared<MenuItemList>(widget().items); }

    tk::WidgetPtr build(tk::BuildContext&) override {
        // With no entries a shrunken box takes the menu's place, and this is how a test sees that
        // the menu has closed: the labels can no longer be found.
        if (_items->empty()) {
            return tk::SizedBox::shrink();
        }
        const TabbedViewData data({
            .controller = _controller,
            .draggableTabBuilder = [](int, const std::shared_ptr<TabData>&,
                                      tk::WidgetPtr tab) { return tab; },
            .menuItems = _items,
            .updateMenuItems =
                [this](MenuItemList items) {
                    // The size is logged before the list is moved from in the next statement.
                    // Closing shows up as "menu of 0".
                    widget().log->push_back("menu of " + std::to_string(items.size()));
                    setState([&] { _items = std::make_shared<MenuItemList>(std::move(items)); });
                },
        });
        const tk::WidgetPtr menu = std::make_shared<TabbedViewMenuWidget>(data);
        // Without a theme no TabbedViewTheme is put above the menu, and the tests then expect the
        // classic look.
        return widget().theme ? std::make_shared<TabbedViewTheme>(widget().theme, menu) : menu;
    }

private:
    std::shared_ptr<TabbedViewController> _controller =
        std::make_shared<TabbedViewController>(std::make_shared<TabList>());
    std::shared_ptr<MenuItemList> _items;
};

std::unique_ptr<tk::StateBase> MenuHost::createState() const {
    return std::make_unique<MenuHostState>();
}

struct MenuFixture {
    explicit MenuFixture(int count, ThemePtr theme = nullptr, tk::Size window = {200, 300})
        : tester(window) {
        tester.pumpWidget(std::make_shared<MenuHost>(entries(count, &log), std::move(theme), &log));
    }

    tk::Rect textRect(int index) const { return tester.rectOf(tk::find::text(label(index))); }
    bool shows(int index) const { return tester.exists(tk::find::text(label(index))); }
    // A point of the entry's row beside its text.
    tk::Offset besideText(int index) const {
        // Four pixels in from the list's right edge keeps the sample clear of the short labels, so
        // the pixel shows the fill of the row.
        return {tester.rectOf(tk::find::byType<tk::ListView>()).right - 4,
                textRect(index).center().dy};
    }
    // Coordinates are cut to whole pixels: 12.7 reads pixel 12.
    uint32_t pixelAt(tk::Offset at) const { return tester.pixel(int(at.dx), int(at.dy)); }

    // Declared before tester and therefore destroyed after it, since the host and the entries in
    // the tester's tree hold this address.
    Log log;
    tk::WidgetTester tester;
};

const TabbedViewMenuThemeData& classicMenu() {
    return TabbedViewThemeData::classic()->menu;
}

TEST(TabbedViewMenuWidget, LinesStandBetweenEntriesOnlyWhenThickAndColoured) {
    // rows counts the list's items with the lines among them: n entries with lines make 2n - 1
    // rows, so 3 give 5 and a single entry stays at 1.
    struct Case {
        const char* name;
        int entries;
        double thickness;
        std::optional<tk::Color> color;
        int rows;
    };
    const std::vector<Case> cases = {
        {"one entry with lines", 1, 2, kRed, 1},
        {"three entries with lines", 3, 2, kRed, 5},
        {"no thickness", 3, 0, kRed, 3},
        {"no colour", 3, 2, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        MenuFixture menu(c.entries, menuTheme([&](auto& fields) {
                             fields.dividerThickness = c.thickness;
                             fields.dividerColor = c.color;
                         }));
        const auto& list = static_cast<const tk::ListView&>(
            menu.tester.findOne(tk::find::byType<tk::ListView>()).widget());
        EXPECT_EQ(list.itemCount, c.rows) << c.name;

        // The single entry has no line, so this is false for it too, and the loop below has no
        // pair of entries to compare.
        const bool lines = c.rows > c.entries;
        const double padding = classicMenu().menuItemPadding().vertical();
        for (int i = 1; i < c.entries; ++i) {
            const tk::Rect above = menu.textRect(i - 1);
            const double entryBottom = above.bottom + classicMenu().menuItemPadding().bottom;
            // From text top to text top lie one text height, the padding below and above, and the
            // line if there is one. In the case without a colour the thickness is still 2 but must
            // add nothing.
            EXPECT_DOUBLE_EQ(menu.textRect(i).top - above.top,
                             above.height() + padding + (lines ? c.thickness : 0))
                << c.name << ", entry " << i;
            // Half the thickness below the entry is the middle of the line, 1 pixel down for a
            // thickness of 2. Without lines the same point lies in the next entry's row and must
            // not be red.
            const uint32_t between =
                menu.pixelAt({menu.besideText(i).dx, entryBottom + c.thickness / 2});
            EXPECT_EQ(between == kRed.value, lines) << c.name << ", below entry " << i - 1;
        }
    }
}

TEST(TabbedViewMenuWidget, EntriesBeyondTheHeightScrollInsideThePanel) {
    constexpr int kEntries = 30;
    MenuFixture menu(kEntries, nullptr, {200, 150});
    ASSERT_TRUE(menu.shows(0));
    EXPECT_FALSE(menu.shows(kEntries - 1)) << "rows out of view are not built";

    // The distance is far longer than thirty rows, so the list has to stop at its own end for the
    // position checked below to come out.
    menu.tester.scroll({100, 75}, {0, 10000});

    EXPECT_FALSE(menu.shows(0));
    ASSERT_TRUE(menu.shows(kEntries - 1));
    // The window is 150 high; taking off the bottom margin and 1 for the border leaves the lowest
    // edge a row may reach.
    const double insideBottom = 150 - classicMenu().margin().bottom - 1;
    EXPECT_DOUBLE_EQ(menu.textRect(kEntries - 1).bottom + classicMenu().menuItemPadding().bottom,
                     insideBottom)
        << "the last entry ends at the inner edge of the border";
}

TEST(TabbedViewMenuWidget, AClickClosesTheMenuBeforeTheEntryActs) {
    MenuFixture menu(3);
    menu.tester.tap(tk::find::text(label(1)));

    // The reverse order would mean that the action ran while the menu was still showing.
    EXPECT_EQ(menu.log, (Log{"menu of 0", "selected " + label(1)}));
    EXPECT_FALSE(menu.shows(0)) << "the menu is gone";
    EXPECT_TRUE(menu.tester.errors().empty());
}

TEST(TabbedViewMenuWidget, AnEntryWhoseActionFailsStillClosesTheMenu) {
    // MenuFixture makes its own entries, so this test sets up log and tester itself, again with
    // the log first so that it outlives the tree.
    Log log;
    MenuItemList items = entries(2, &log);
    // The replacement throws without logging, so the closing is the one line the log can hold
    // afterwards.
    items[1].onSelection = [] { throw tk::StateError("no such tab"); };
    tk::WidgetTester tester;
    tester.pumpWidget(std::make_shared<MenuHost>(items, nullptr, &log));

    tester.tap(tk::find::text(label(1)));

    EXPECT_EQ(log, (Log{"menu of 0"}));
    EXPECT_FALSE(tester.exists(tk::find::text(label(0))));
    // The exception must not come out of tap; it is collected by the tester and picked up here.
    const std::vector<tk::ErrorReport> errors = tester.takeErrors();
    ASSERT_EQ(errors.size(), 1u) << "the failure goes to the error report";
    // Searching for a part leaves the report free to put other words around the message.
    EXPECT_NE(errors[0].message.find("no such tab"), std::string::npos) << errors[0].message;
}

TEST(TabbedViewMenuWidget, HoverAndPressShadeOnlyTheirRow) {
    MenuFixture menu(3);
    menu.tester.hover(menu.besideText(1));
    EXPECT_EQ(menu.pixelAt(menu.besideText(1)), classicMenu().hoverColor().value);
    EXPECT_EQ(menu.pixelAt(menu.besideText(0)), classicMenu().color().value);

    const std::string png = testing::TempDir() + "tabbed_view_menu.png";
    menu.tester.writePng(png);
    // The picture is written on each run and removed again unless KEEP_PNG is set, which lets a
    // maintainer look at the hovered menu.
    if (std::getenv("KEEP_PNG") == nullptr) {
        std::remove(png.c_str());
    }

    // The pointer goes down and is not released, so the pixel is read while the press is still in
    // progress.
    menu.tester.down(menu.besideText(1));
    const tk::Color pressed{menu.pixelAt(menu.besideText(1))};
    EXPECT_LT(pressed.red(), classicMenu().hoverColor().red()) << "a press darkens the row";
    EXPECT_EQ(menu.pixelAt(menu.besideText(2)), classicMenu().color().value);

    // Cancelling ends the press without a click while the pointer still rests on the row, so the
    // hover colour has to return.
    menu.tester.cancel();
    EXPECT_EQ(menu.pixelAt(menu.besideText(1)), classicMenu().hoverColor().value);
    EXPECT_TRUE(menu.log.empty()) << "a cancelled press chooses nothing";
}

TEST(TabbedViewMenuWidget, TheBoxInsetsTheListByMarginAndBorder) {
    constexpr double kMargin = 5;
    constexpr double kBorder = 3;
    MenuFixture menu(2, menuTheme([](auto& fields) {
                         fields.margin = tk::EdgeInsets::all(kMargin);
                         fields.border = tk::Border::all({kBlue, kBorder});
                         fields.textStyle = tk::TextStyle{.color = kRed};
                     }));
    const tk::EdgeInsets padding = classicMenu().menuItemPadding();
    const tk::Rect text = menu.textRect(0);
    EXPECT_EQ(text.topLeft(),
              (tk::Offset{kMargin + kBorder + padding.left, kMargin + kBorder + padding.top}));
    const double y = text.center().dy;
    // The three samples step inwards at x = 3, 6 and 10: the margin covers 0 to 5, the border 5 to
    // 8, and the fill begins at 8.
    EXPECT_NE(menu.pixelAt({kMargin - 2, y}), kBlue.value) << "the margin is left unpainted";
    EXPECT_EQ(menu.pixelAt({kMargin + 1, y}), kBlue.value) << "the border";
    EXPECT_EQ(menu.pixelAt({kMargin + kBorder + 2, y}), classicMenu().color().value)
        << "the fill inside the border";

    int redPixels = 0;
    for (int py = int(text.top); py < int(text.bottom); ++py) {
        for (int px = int(text.left); px < int(text.right); ++px) {
            const tk::Color c{menu.tester.pixel(px, py)};
            // Glyph edges blend with the fill, so a pixel counts when it is close to red instead
            // of exactly red.
            redPixels += c.red() > 0xC0 && c.green() < 0x60 && c.blue() < 0x60 ? 1 : 0;
        }
    }
    EXPECT_GT(redPixels, 5) << "the entries take the theme's text style";
}

}  // namespace
}  // namespace tabs
