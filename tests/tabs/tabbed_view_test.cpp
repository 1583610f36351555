/*
 * Drives a whole tabbed view through simulated clicks, hovers, keys and resizes, and checks what
 * it shows and which callbacks it calls in what order. In most tests a fixture owns the
 * controller, the options and a log; callbacks and tab contents append to that log, so one
 * comparison covers both the events that must occur and those that must not. A test changes the
 * options and pumps again to configure the view anew, or acts on the controller and pumps a frame.
 * Geometry, statuses and menu entries are read back from the mounted elements.
 */
#include "tabs/tabbed_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tabs/content_area.h"
#include "tabs/tab_button_widget.h"
#include "tabs/tab_widget.h"
#include "tabs/tabbed_view_icons.h"
#include "tabs/tabbed_view_menu_widget.h"
#include "tabs/tabs_area.h"
#include "tabs/tabs_area_layout.h"
#include "tabs/theme/tabbed_view_theme.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/notification.h"
#include "toolkit/widgets/text.h"

namespace tabs {
namespace {

using Log = std::vector<std::string>;

constexpr tk::Color kRed{0xFFFF0000};
constexpr tk::Color kBlue{0xFF0000FF};

// Also the text by which the helpers look up a tab, so it has to stay in step with the names that
// controllerOf gives.
std::string label(int index) {
    return "Tab " + std::to_string(index);
}

// A tab content that fills its layer with a colour, counts the taps it
// receives (shown as its text, so that a rebuilt content starts again at 0)
// and logs them.
class Probe : public tk::StatefulWidget {
public:
    Probe(std::string name, tk::Color color, Log* log)
        : name(std::move(name)), color(color), log(log) {}
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::string name;
    const tk::Color color;
    // Not owned: the log has to outlive the mounted contents.
    Log* const log;
};

class ProbeState : public tk::State<Probe> {
public:
    tk::WidgetPtr build(tk::BuildContext&) override {
        return std::make_shared<tk::GestureDetector>(
            tk::GestureHandlers{.onTap =
                                    [this] {
                                        // The widget is read at the time of the tap, so a content
                                        // that was updated in place logs under its current name.
                                        widget().log->push_back("tap " + widget().name);
                                        setState([this] { ++_taps; });
                                    }},
            std::make_shared<tk::DecoratedBox>(
                tk::BoxDecoration{.color = widget().color},
                std::make_shared<tk::Text>(widget().name + ": " + std::to_string(_taps))),
            tk::HitTestBehavior::opaque);
    }

private:
    int _taps = 0;
};

std::unique_ptr<tk::StateBase> Probe::createState() const {
    return std::make_unique<ProbeState>();
}

// Texts showing exactly text below a widget of type W.
template <typename W>
tk::Finder within(const std::string& text) {
    return tk::Finder("text \"" + text + "\" below " + tk::typeName(typeid(W)),
                      [text](const tk::Element& e) {
                          const auto* widget = dynamic_cast<const tk::Text*>(&e.widget());
                          if (widget == nullptr || widget->text != text) {
                              return false;
                          }
                          bool below = false;
                          e.visitAncestorElements([&](tk::Element& ancestor) {
                              // The walk up from the text stops at the first ancestor that is
                              // exactly a W; comparing by typeid leaves subclasses out.
                              below = typeid(ancestor.widget()) == typeid(W);
                              return !below;
                          });
                          return below;
                      });
}

// Whether an anti-aliased pixel shows about color.
bool near(uint32_t pixel, tk::Color color) {
    // Compares the four 8-bit channels one by one and allows a difference of 32 in each: against
    // 0xFF, 0xDF still passes and 0xDE does not.
    for (const int shift : {0, 8, 16, 24}) {
        if (std::abs(int((pixel >> shift) & 0xFF) - int((color.value >> shift) & 0xFF)) > 32) {
            return false;
        }
    }
    return true;
}

struct TabSpec {
    bool closable = false;
    bool keepAlive = false;
    tk::Color color = kRed;
};

std::shared_ptr<TabbedViewController> controllerOf(std::initializer_list<TabSpec> specs, Log* log) {
    auto tabs = std::make_shared<TabList>();
    for (const TabSpec& spec : specs) {
        // The size before the push is the index of the new tab, so the names run from Tab 0
        // upwards.
        const std::string name = label(int(tabs->size()));
        tabs->push_back(std::make_shared<TabData>(
            name, spec.closable, std::make_shared<Probe>("content " + name, spec.color, log),
            std::nullopt, spec.keepAlive));
    }
    return std::make_shared<TabbedViewController>(tabs);
}

// A tabbed view in a box of a chosen size at the window's top-left corner,
// recording what its callbacks hear.
struct ViewFixture {
    // Ends with a pump, so a test starts with a mounted view. Later changes to the options take
    // effect only after another pump().
    explicit ViewFixture(std::initializer_list<TabSpec> specs, tk::Size size = {400, 300})
        : controller(controllerOf(specs, &log)), tester(size) {
        options.controller = controller;
        options.onTabSelection = [this](std::optional<int> index) {
            log.push_back("selection " + (index ? std::to_string(*index) : "none"));
        };
        options.onTabClose = [this](int index, const std::shared_ptr<TabData>& tab) {
            log.push_back("closed " + std::to_string(index) + " " + tab->text());
        };
        options.draggableTabBuilder = [this](int index, const std::shared_ptr<TabData>&,
                                             tk::WidgetPtr tab) {
            // A count that stays the same between two readings shows that the tab was not built
            // again.
            ++tabBuilds[index];
            return tab;
        };
        pump();
    }

    // Makes a new TabbedView from the current options each time. The framework matches it with the
    // mounted one, so state such as an open menu can survive the call.
    void pump() {
        // Size reports that the view lets through reach the listener.
        tester.pumpWidget(
            std::make_shared<tk::NotificationListener<tk::SizeChangedLayoutNotification>>(
                [this](const tk::SizeChangedLayoutNotification&) {
                    ++sizeReports;
                    return true;
                },
                std::make_shared<TabbedView>(options)));
    }
    // Passes no new widget, so tab builds counted after this call come from the view itself and
    // not from a new configuration.
    void resize(tk::Size size) {
        tester.window().resize(size);
        tester.pump();
    }

    tk::Rect tabsArea() const { return tester.rectOf(tk::find::byType<TabsArea>()); }
    tk::Rect contentArea() const { return tester.rectOf(tk::find::byType<ContentArea>()); }
    tk::Offset tabCenter(int index) const {
        return tester.centerOf(within<TabsArea>(label(index)));
    }
    // Coordinates are cut to whole pixels: 10.5 reads pixel 10.
    uint32_t pixelAt(tk::Offset at) const { return tester.pixel(int(at.dx), int(at.dy)); }
    bool menuOpen() const { return tester.exists(tk::find::byType<TabbedViewMenuWidget>()); }
    bool mounted(const std::string& content) const {
        return !tester
                    .findAll(tk::Finder("probe " + content,
                                        [content](const tk::Element& e) {
                                            const auto* probe =
                                                dynamic_cast<const Probe*>(&e.widget());
                                            return probe != nullptr && probe->name == content;
                                        }))
                    .empty();
    }
    std::vector<TabStatus> statuses() const {
        std::vector<TabStatus> result;
        for (tk::Element* element : tester.findAll(tk::find::byType<TabWidget>())) {
            result.push_back(static_cast<const TabWidget&>(element->widget()).status);
        }
        return result;
    }

    // The centre of the only button of tab index (its close button).
    tk::Offset closeButton(int index) const {
        const std::vector<tk::Element*> buttons =
            tester.findAll(tk::Finder("button of " + label(index), [index](const tk::Element& e) {
                if (typeid(e.widget()) != typeid(TabButtonWidget)) {
                    return false;
                }
                bool inTab = false;
                e.visitAncestorElements([&](tk::Element& ancestor) {
                    const auto* tab = dynamic_cast<const TabWidget*>(&ancestor.widget());
                    // The walk ends at the nearest tab, whichever it is, and the button counts
                    // only if that tab has the wanted index.
                    inTab = tab != nullptr && tab->index == index;
                    return tab == nullptr;
                });
                return inTab;
            }));
        EXPECT_EQ(buttons.size(), 1u) << "buttons of " << label(index);
        const tk::RenderBox* box = buttons.front()->findRenderObject();
        return box->localToGlobal(tk::Offset{box->size().width / 2, box->size().height / 2});
    }

    tk::Rect tabRect(int index) const {
        for (tk::Element* element : tester.findAll(tk::find::byType<TabWidget>())) {
            if (static_cast<const TabWidget&>(element->widget()).index == index) {
                const tk::RenderBox& box = *element->findRenderObject();
                return tk::Rect::fromOffsetSize(box.localToGlobal(), box.size());
            }
        }
        // A missing tab is recorded as a failure, and the empty rectangle lets the test run on.
        ADD_FAILURE() << "no tab " << index;
        return {};
    }

    // The indexes of the tabs that the strip shows.
    std::vector<int> shownTabs() const {
        std::vector<int> shown;
        for (tk::Element* element : tester.findAll(tk::find::byType<TabWidget>())) {
            // Hidden tabs stay mounted, so finding a tab in the tree does not mean that it is
            // shown. The strip's layout records that in the parent data of each box, which exists
            // only below a parent. The indexes come in the order in which the elements are found.
            const auto* box = element->findRenderObject();
            if (box->parent() != nullptr &&
                const_cast<tk::RenderBox*>(box)->parentDataAs<TabsAreaLayoutParentData>().visible) {
                shown.push_back(static_cast<const TabWidget&>(element->widget()).index);
            }
        }
        return shown;
    }

    // The texts of the menu's entries, top to bottom.
    std::vector<std::string> menuEntries() const {
        std::vector<std::pair<double, std::string>> rows;
        for (tk::Element* element : tester.findAll(tk::find::byType<tk::Text>())) {
            bool inMenu = false;
            element->visitAncestorElements([&](tk::Element& ancestor) {
                inMenu = typeid(ancestor.widget()) == typeid(TabbedViewMenuWidget);
                return !inMenu;
            });
            if (inMenu) {
                rows.emplace_back(element->findRenderObject()->localToGlobal().dy,
                                  static_cast<const tk::Text&>(element->widget()).text);
            }
        }
        // The pairs sort by vertical position first, which puts the texts in the order seen on
        // screen whatever the order in the tree.
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> texts;
        for (const auto& row : rows) {
            texts.push_back(row.second);
        }
        return texts;
    }

    // Declared before the tester and therefore destroyed after it: the mounted contents hold
    // pointers to the log.
    Log log;
    std::map<int, int> tabBuilds;
    std::shared_ptr<TabbedViewController> controller;
    TabbedView::Options options;
    int sizeReports = 0;
    tk::WidgetTester tester;
};

// A caller's button of the tabs area that opens a menu of three entries.
void addMenuButton(ViewFixture& view) {
    view.options.tabsAreaButtonsBuilder = [log = &view.log](tk::BuildContext&, int) {
        return std::vector<TabButton>{{
            .icon = IconProvider::path(TabbedViewIcons::menu),
            .menuBuilder =
                [log](tk::BuildContext&) {
                    MenuItemList items;
                    for (int i = 0; i < 3; ++i) {
                        items.push_back({"Entry " + std::to_string(i), [log, i] {
                                             log->push_back("chose " + std::to_string(i));
                                         }});
                    }
                    return items;
                },
        }};
    };
    view.pump();
}

tk::Offset menuButton(const ViewFixture& view) {
    // Works only while a single button is on screen. The tabs of such a view must not be closable,
    // because close buttons are of the same widget type.
    return view.tester.centerOf(tk::find::byType<TabButtonWidget>());
}

// The last two heights leave nothing for the content: with exactly the strip's height the rest is
// 0, and with 5 pixels less it is held at 0 instead of going negative.
TEST(TabbedView, TheStripSpansTheWidthAndTheContentTakesTheRestButNeverLess) {
    ViewFixture view({{}, {}});
    const double strip = view.tabsArea().height();
    ASSERT_GT(strip, 0);
    for (const double height : {strip + 100, strip, strip - 5}) {
        view.resize({300, height});
        const tk::Rect tabs = view.tabsArea();
        EXPECT_EQ(tabs.topLeft(), (tk::Offset{0, 0})) << "height " << height;
        EXPECT_EQ(tabs.width(), 300) << "height " << height;
        EXPECT_EQ(view.contentArea(),
                  tk::Rect::fromLTWH(0, tabs.bottom, 300, std::max(0.0, height - tabs.height())))
            << "height " << height;
    }
    EXPECT_TRUE(view.tester.errors().empty());
}

// Tab 1 is selected when it is closed, so the selection first moves to 0 and only then is the
// close reported. Closing the last tab follows the same order, with the selection going to none.
TEST(TabbedView, ReportsTheSelectionOnlyWhenItChangesAndNoneOnceTheLastTabIsClosed) {
    ViewFixture view({{.closable = true}, {.closable = true}});
    view.tester.tap(view.tabCenter(0));
    EXPECT_EQ(view.log, Log{}) << "the selected tab was clicked again";

    view.tester.tap(view.tabCenter(1));
    view.tester.tap(view.closeButton(1));
    view.tester.tap(view.closeButton(0));

    EXPECT_EQ(view.log, (Log{"selection 1", "selection 0", "closed 1 Tab 1", "selection none",
                             "closed 0 Tab 0"}));
    EXPECT_TRUE(view.controller->tabs().empty());
    EXPECT_TRUE(view.tester.errors().empty());
}

// The swap moves the visible selection from 0 to 2 without a report. The replaced controller is
// then changed as well, to show that the view no longer listens to it, and a click at the end
// shows that reports still work.
TEST(TabbedView, ANewControllerTakesOverWithoutASelectionReport) {
    ViewFixture view({{}, {}});
    const std::shared_ptr<TabbedViewController> old = view.controller;
    auto replacement = controllerOf({{}, {}, {}}, &view.log);
    replacement->setSelectedIndex(2);
    view.options.controller = replacement;
    view.pump();
    EXPECT_EQ(view.statuses(),
              (std::vector{TabStatus::normal, TabStatus::normal, TabStatus::selected}));

    old->setSelectedIndex(1);
    view.tester.pump();
    EXPECT_EQ(view.log, Log{}) << "neither the swap nor the old controller is reported";

    view.tester.tap(view.tabCenter(0));
    EXPECT_EQ(view.log, Log{"selection 0"});
}

// The close button of an unselected tab is drawn in the disabled colour, and a click on it only
// selects the tab. Once the tab is selected, the same button closes it. The selection then goes to
// index 0, not to the neighbour at 1.
TEST(TabbedView, ClosingATabThatIsNotSelectedTakesTwoClicks) {
    ViewFixture view({{.closable = true}, {.closable = true}, {.closable = true}});
    const TabThemeData& theme = TabbedViewThemeData::classic()->tab;
    // The bars of the cross meet in the middle of the button.
    EXPECT_TRUE(near(view.pixelAt(view.closeButton(2)), theme.disabledButtonColor()));

    view.tester.tap(view.closeButton(2));
    EXPECT_EQ(view.controller->tabs().size(), 3u) << "the first click selects the tab";
    EXPECT_EQ(view.controller->selectedIndex(), 2);
    EXPECT_TRUE(near(view.pixelAt(view.closeButton(2)), theme.normalButtonColor()));

    view.tester.tap(view.closeButton(2));
    EXPECT_EQ(view.controller->tabs().size(), 2u);
    EXPECT_EQ(view.log, (Log{"selection 2", "selection 0", "closed 2 Tab 2"}))
        << "the selection falls back to the first tab and is reported before the close";
}

TEST(TabbedView, OnlyAnInterceptorAnsweringTrueLetsACloseProceed) {
    struct Case {
        const char* name;
        std::optional<bool> answer;
        bool closes;
    };
    // An unset answer means that no interceptor is installed, which counts as permission to close.
    for (const Case& c : {Case{"no interceptor", std::nullopt, true}, Case{"true", true, true},
                          Case{"false", false, false}}) {
        ViewFixture view({{.closable = true}, {.closable = true}});
        if (c.answer) {
            view.options.tabCloseInterceptor = [&view, answer = *c.answer](int index) {
                view.log.push_back("asked " + std::to_string(index));
                return answer;
            };
            view.pump();
        }
        view.tester.tap(view.closeButton(0));

        Log expected;
        if (c.answer) {
            expected.push_back("asked 0");
        }
        // No selection line is expected although the selected tab goes away: Tab 1 moves into
        // index 0, so the selected index is the same as before.
        if (c.closes) {
            expected.push_back("closed 0 Tab 0");
        }
        EXPECT_EQ(view.log, expected) << c.name;
        EXPECT_EQ(view.controller->tabs().size(), c.closes ? 1u : 2u) << c.name;
        EXPECT_EQ(view.controller->tabs().front()->text(), c.closes ? "Tab 1" : "Tab 0") << c.name;
    }
}

TEST(TabbedView, KeptAliveContentsStayMountedButOnlyTheSelectedOneIsPaintedAndHit) {
    // The second content lies above the first: if it were painted or hit
    // while hidden it would cover the selected one.
    ViewFixture view({{.keepAlive = true, .color = kRed}, {.keepAlive = true, .color = kBlue}});
    const tk::Offset middle = view.contentArea().center();
    // Going back to 0 at the end checks that the first content shows and takes clicks again after
    // the second one was selected.
    for (const int selected : {0, 1, 0}) {
        view.tester.tap(view.tabCenter(selected));
        // Drops the selection report of the tap above, so that only the tap on the content is
        // compared.
        view.log.clear();
        EXPECT_TRUE(view.mounted("content Tab 0") && view.mounted("content Tab 1"));
        EXPECT_EQ(view.pixelAt(middle), (selected == 0 ? kRed : kBlue).value)
            << "selected " << selected;
        view.tester.tap(middle);
        EXPECT_EQ(view.log, Log{"tap content " + label(selected)}) << "selected " << selected;
    }
}

TEST(TabbedView, OnlyKeptAliveContentsKeepTheirStateWhileAnotherTabIsSelected) {
    for (const bool keepAlive : {false, true}) {
        ViewFixture view({{.keepAlive = keepAlive}, {.keepAlive = keepAlive}});
        // This tap raises the content's counter to 1 and so makes its state visible. After
        // selecting the other tab and coming back, 1 means that the state was kept and 0 that it
        // was made anew.
        view.tester.tap(view.contentArea().center());
        ASSERT_TRUE(view.tester.exists(tk::find::text("content Tab 0: 1")));

        view.tester.tap(view.tabCenter(1));
        EXPECT_EQ(view.mounted("content Tab 0"), keepAlive) << "keepAlive " << keepAlive;
        EXPECT_FALSE(view.tester.exists(tk::find::text("content Tab 0: 1")) && !keepAlive);

        view.tester.tap(view.tabCenter(0));
        EXPECT_TRUE(
            view.tester.exists(tk::find::text(keepAlive ? "content Tab 0: 1" : "content Tab 0: 0")))
            << "keepAlive " << keepAlive;
    }
}

// Without a selected content nothing covers the decoration, so its colour is read at the centre
// and its border in the leftmost column.
TEST(TabbedView, WithoutTabsTheContentAreaShowsItsDecorationOnly) {
    ViewFixture view({});
    const tk::Rect content = view.contentArea();
    ASSERT_GT(content.height(), 0);
    const TabbedViewThemeData& theme = *TabbedViewThemeData::classic();
    EXPECT_EQ(view.pixelAt(content.center()), theme.contentArea.decoration.color->value);
    EXPECT_EQ(view.pixelAt({content.left, content.center().dy}), 0xFF000000u) << "left border";
    EXPECT_TRUE(view.tester.errors().empty());
}

TEST(TabbedView, TheMenuOpensFromItsButtonAndClosesOnEveryClosingEvent) {
    struct Case {
        const char* name;
        std::function<void(ViewFixture&)> act;
        Log log;
    };
    const std::vector<Case> cases = {
        {"a click on the glass",
         [](ViewFixture& view) {
             // The menu panel stands at the right edge, so a point 10 pixels from the content's
             // top-left corner lies on the glass. The content below would log a tap if the click
             // got through.
             view.tester.tap(view.contentArea().topLeft() + tk::Offset{10, 10});
         },
         {}},
        {"a second press of the button",
         [](ViewFixture& view) { view.tester.tap(menuButton(view)); },
         {}},
        {"an entry",
         [](ViewFixture& view) { view.tester.tap(within<TabbedViewMenuWidget>("Entry 1")); },
         {"chose 1"}},
        {"a selection of the selected tab",
         [](ViewFixture& view) {
             // Choosing the index that is already selected raises no selection report, but it
             // still closes the menu.
             view.controller->setSelectedIndex(0);
             view.tester.pump();
         },
         {}},
        {"a tab's notification",
         [](ViewFixture& view) {
             view.controller->tabs()[1]->notifyListeners();
             view.tester.pump();
         },
         {}},
        {"a resize",
         [](ViewFixture& view) {
             view.resize({420, 300});
         },
         {}},
    };
    for (const Case& c : cases) {
        // A new view for each case, since each action closes the menu and some of them change the
        // controller or the window.
        ViewFixture view({{}, {}});
        addMenuButton(view);
        view.tester.tap(menuButton(view));
        ASSERT_TRUE(view.menuOpen()) << c.name;
        EXPECT_EQ(view.menuEntries(), (std::vector<std::string>{"Entry 0", "Entry 1", "Entry 2"}));

        // Read just before the action, so size reports from earlier frames do not count.
        const int sizeReports = view.sizeReports;
        c.act(view);
        view.tester.pump();
        EXPECT_FALSE(view.menuOpen()) << c.name;
        EXPECT_EQ(view.sizeReports, sizeReports) << c.name << ": an open menu keeps the report";
        EXPECT_EQ(view.log, c.log) << c.name << ": the content hears nothing, nothing is reported";
        EXPECT_TRUE(view.tester.errors().empty()) << c.name;
    }
}

// With no menu to close, a resize leaves the tabs unbuilt and the size notification reaches the
// listener around the view, unlike the resize under an open menu.
TEST(TabbedView, AResizeWithTheMenuClosedChangesNothingAndIsPassedOn) {
    ViewFixture view({{}, {}});
    addMenuButton(view);
    // Taken after the button was added, because that pump may build the tabs once more.
    const std::map<int, int> builds = view.tabBuilds;

    view.resize({420, 280});

    EXPECT_EQ(view.tabBuilds, builds) << "no rebuild of the tabbed view";
    EXPECT_EQ(view.sizeReports, 1) << "the report travels on";
    view.tester.tap(menuButton(view));
    EXPECT_TRUE(view.menuOpen());
}

TEST(TabbedView, TheMenuPanelStandsAtTheRightEdgeNoWiderThanTheContentArea) {
    struct Case {
        double width;
        double panelWidth;
    };
    // With both side borders taken off, a width of 150 leaves 148, which is under this maximum, so
    // the panel fills it. A width of 400 leaves 398, and the maximum of 200 applies.
    const double maxWidth = TabbedViewThemeData::classic()->menu.maxWidth();
    ASSERT_EQ(maxWidth, 200);
    // The classic content area draws a 1-pixel border left, right and bottom.
    for (const Case& c : {Case{150, 148}, Case{400, 200}}) {
        ViewFixture view({{}}, {c.width, 300});
        addMenuButton(view);
        view.tester.tap(menuButton(view));
        const tk::Rect content = view.contentArea();
        const tk::Rect panel = view.tester.rectOf(tk::find::byType<TabbedViewMenuWidget>());
        // The panel keeps clear of the right and the bottom border and starts right at the top,
        // where there is none. At width 400 it runs from 199 to 399.
        EXPECT_EQ(panel, tk::Rect::fromLTWH(content.right - 1 - c.panelWidth, content.top,
                                            c.panelWidth, content.height() - 1))
            << "width " << c.width;
    }
}

// At 600 pixels the five tabs fit and no button exists. At 150 the last three are hidden and
// listed in the menu. Choosing Tab 3 there brings it into the strip in place of Tab 1, because the
// selected tab has to be visible. Back at 600 the button goes with the last hidden tab.
TEST(TabbedView, TheMenuButtonComesWithTheFirstHiddenTabAndListsTheHiddenTabsInOrder) {
    ViewFixture view({{}, {}, {}, {}, {}}, {600, 300});
    EXPECT_EQ(view.shownTabs(), (std::vector{0, 1, 2, 3, 4}));
    EXPECT_FALSE(view.tester.exists(tk::find::byType<TabButtonWidget>()));

    view.resize({150, 300});
    ASSERT_EQ(view.shownTabs(), (std::vector{0, 1})) << "tabs 4, 3 and 2 are hidden, in that order";
    view.tester.tap(menuButton(view));
    EXPECT_EQ(view.menuEntries(), (std::vector<std::string>{"Tab 2", "Tab 3", "Tab 4"}));

    view.tester.tap(within<TabbedViewMenuWidget>("Tab 3"));
    EXPECT_FALSE(view.menuOpen());
    EXPECT_EQ(view.controller->selectedIndex(), 3);
    EXPECT_EQ(view.shownTabs(), (std::vector{0, 3}));
    EXPECT_EQ(view.log, Log{"selection 3"});

    view.resize({600, 300});
    EXPECT_EQ(view.shownTabs(), (std::vector{0, 1, 2, 3, 4}));
    EXPECT_FALSE(view.tester.exists(tk::find::byType<TabButtonWidget>()));
}

// The docking view hands its tabbed views a new controller at every rebuild,
// and the open menu stays: its entry selects in the controller shown.
TEST(TabbedView, AMenuEntryChosenAfterANewControllerSelectsInTheNewOne) {
    ViewFixture view({{}, {}, {}, {}, {}}, {150, 300});
    view.tester.tap(menuButton(view));
    ASSERT_TRUE(view.menuOpen());
    // The same five names in another controller. The menu was opened on the old one, so choosing
    // Tab 3 tells which controller an entry acts on.
    const auto replacement = controllerOf({{}, {}, {}, {}, {}}, &view.log);
    view.options.controller = replacement;
    view.pump();
    ASSERT_TRUE(view.menuOpen());

    view.tester.tap(within<TabbedViewMenuWidget>("Tab 3"));
    EXPECT_FALSE(view.menuOpen());
    EXPECT_EQ(replacement->selectedIndex(), 3);
    EXPECT_EQ(view.shownTabs(), (std::vector{0, 3}));
    EXPECT_TRUE(view.mounted("content Tab 3"));
    EXPECT_EQ(view.log, Log{"selection 3"});
    EXPECT_TRUE(view.tester.errors().empty());
}

// The exception ends up as one recorded error instead of leaving tap(). The selection has to be
// carried through all the same: the second content is mounted, the first is gone, and the statuses
// agree with that.
TEST(TabbedView, ASelectionCallbackThatThrowsIsReportedAndTheSelectedTabShows) {
    ViewFixture view({{}, {}});
    view.options.onTabSelection = [](std::optional<int>) {
        throw tk::StateError("the owner refuses");
    };
    view.pump();
    view.tester.tap(view.tabCenter(1));
    const std::vector<tk::ErrorReport> errors = view.tester.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "the owner refuses");
    EXPECT_TRUE(view.mounted("content Tab 1"));
    EXPECT_FALSE(view.mounted("content Tab 0"));
    EXPECT_EQ(view.statuses(), (std::vector{TabStatus::normal, TabStatus::selected}));
}

// A tab is laid out at its natural width and then once more, tightly, at
// that width: a new label must still reach the strip's layout.
TEST(TabbedView, ATabRelabelledThroughANewControllerIsAsWideAsInANewView) {
    const auto withButton = [](ViewFixture& view) {
        view.options.tabsAreaButtonsBuilder = [](tk::BuildContext&, int) {
            return std::vector<TabButton>{
                {.icon = IconProvider::path(TabbedViewIcons::menu), .onPressed = [] {}}};
        };
    };
    const auto oneTab = [](const std::string& text, bool closable) {
        return std::make_shared<TabbedViewController>(std::make_shared<TabList>(TabList{
            std::make_shared<TabData>(text, closable, tk::SizedBox::shrink(), std::nullopt)}));
    };
    struct Case {
        std::string label;
        bool closable;
    };
    // One case lengthens the label, the other adds a close button; both make the tab wider while
    // the view stays mounted.
    for (const Case& c : {Case{"A much longer label", false}, Case{"A", true}}) {
        SCOPED_TRACE(c.label + (c.closable ? ", closable" : ""));
        ViewFixture view({{}});
        withButton(view);
        view.options.controller = oneTab("A", false);
        view.pump();
        view.options.controller = oneTab(c.label, c.closable);
        view.pump();

        // The reference view never showed the old label, so a width left over from it would appear
        // as a difference between the two rectangles.
        ViewFixture fresh({{}});
        withButton(fresh);
        fresh.options.controller = oneTab(c.label, c.closable);
        fresh.pump();
        EXPECT_EQ(view.tabRect(0), fresh.tabRect(0));
    }
}

// A hidden tab comes back when a relabelled tab leaves it room: the buttons
// area, measured again on its own before the strip's layout, must not keep
// the menu button of the tabs hidden the time before.
TEST(TabbedView, ATabHiddenBeforeShowsWhenARelabelledTabLeavesItRoom) {
    const auto tabsOf = [](const std::vector<std::string>& texts) {
        auto list = std::make_shared<TabList>();
        for (const std::string& text : texts) {
            list->push_back(
                std::make_shared<TabData>(text, true, tk::SizedBox::shrink(), std::nullopt));
        }
        return std::make_shared<TabbedViewController>(list);
    };
    // The third label shrinks from "Unicode and more text" to "x". In 300 pixels the old labels
    // leave room for three of the four tabs, the new ones for all four.
    const std::vector<std::string> relabelled{"3", "4", "x", "A much longer title"};
    ViewFixture view({{}}, {300, 300});
    view.options.controller = tabsOf({"3", "4", "Unicode and more text", "A much longer title"});
    view.pump();
    ASSERT_EQ(view.shownTabs().size(), 3u);
    view.options.controller = tabsOf(relabelled);
    view.pump();

    ViewFixture fresh({{}}, {300, 300});
    fresh.options.controller = tabsOf(relabelled);
    fresh.pump();
    // Guards the comparison below: if the fresh view hid a tab too, equal lists would not show
    // that a hidden tab comes back.
    ASSERT_EQ(fresh.shownTabs().size(), 4u);
    EXPECT_EQ(view.shownTabs(), fresh.shownTabs());
}

// The caller's builder receives the number of tabs, here 5, and returns two buttons. When a tab is
// hidden the strip puts its own menu button in front, so the caller's first button moves from
// place 0 to place 1.
TEST(TabbedView, TheMenuButtonStandsLeftOfTheCallersButtons) {
    ViewFixture view({{}, {}, {}, {}, {}}, {600, 300});
    view.options.tabsAreaButtonsBuilder = [&view](tk::BuildContext&, int tabs) {
        view.log.push_back("buttons for " + std::to_string(tabs) + " tabs");
        return std::vector<TabButton>{
            {.icon = IconProvider::path(TabbedViewIcons::close),
             .onPressed = [&view] { view.log.push_back("pressed"); }},
            {.icon = IconProvider::path(TabbedViewIcons::menu),
             .menuBuilder = [](tk::BuildContext&) { return MenuItemList{}; }},
        };
    };
    view.pump();
    const auto buttonsLeftToRight = [&view] {
        std::vector<tk::Offset> centers;
        for (tk::Element* element : view.tester.findAll(tk::find::byType<TabButtonWidget>())) {
            const tk::RenderBox& box = *element->findRenderObject();
            centers.push_back(box.localToGlobal({box.size().width / 2, box.size().height / 2}));
        }
        // Sorted by position, so that an index means a place on screen and not a place in the
        // tree.
        std::sort(centers.begin(), centers.end(),
                  [](tk::Offset a, tk::Offset b) { return a.dx < b.dx; });
        return centers;
    };
    ASSERT_EQ(buttonsLeftToRight().size(), 2u);
    view.tester.tap(buttonsLeftToRight()[1]);
    EXPECT_FALSE(view.menuOpen()) << "a menu builder answering no entries opens nothing";

    view.resize({250, 300});
    // Measured again because the resize moves the buttons and adds one.
    const std::vector<tk::Offset> buttons = buttonsLeftToRight();
    ASSERT_EQ(buttons.size(), 3u) << "a tab is hidden";
    view.tester.tap(buttons[1]);
    EXPECT_EQ(view.log.back(), "pressed");
    view.tester.tap(buttons[0]);
    EXPECT_TRUE(view.menuOpen());
    EXPECT_EQ(view.log.front(), "buttons for 5 tabs");
    EXPECT_TRUE(view.tester.errors().empty());
}

// The blur is shown by pixels: the sampled part of the label must differ while the menu is open
// and match the first reading exactly once it has closed.
TEST(TabbedView, TheGlassBlursTheContentUntilTheMenuCloses) {
    ViewFixture view({{}, {}});
    addMenuButton(view);
    // The start of the content's label, left of where the menu panel will stand.
    const tk::Rect line = view.tester.rectOf(tk::find::text("content Tab 0: 0"));
    const tk::Rect text = tk::Rect::fromLTWH(line.left, line.top, 60, line.height());
    const auto pixels = [&] {
        std::vector<uint32_t> all;
        for (int y = int(text.top); y < int(text.bottom); ++y) {
            for (int x = int(text.left); x < int(text.right); ++x) {
                all.push_back(view.tester.pixel(x, y));
            }
        }
        return all;
    };
    const std::vector<uint32_t> sharp = pixels();

    view.tester.tap(menuButton(view));
    ASSERT_TRUE(view.menuOpen());
    // The panel must not reach into the sampled area, or the difference could come from the panel
    // instead of the blur.
    ASSERT_LT(text.right, view.tester.rectOf(tk::find::byType<TabbedViewMenuWidget>()).left);
    EXPECT_NE(pixels(), sharp);

    view.tester.tap(text.center());
    EXPECT_FALSE(view.menuOpen());
    EXPECT_EQ(pixels(), sharp);
    EXPECT_EQ(view.log, Log{}) << "the click that closed the menu did not reach the content";
}

TEST(TabbedView, ATabKeepsItsPaddingAndTheLabelLeavesRoomBeforeItsButtons) {
    const TabThemeData& theme = TabbedViewThemeData::classic()->tab;
    struct Case {
        const char* name;
        bool closable;
        double right;  // from the label's end to the tab's right edge
    };
    // The second tab is not selected: normal look, its border 1 wide.
    for (const Case& c :
         {Case{"label only", false, theme.paddingWithoutButton().right + 1},
          Case{"closable", true,
               theme.buttonsOffset() + theme.buttonIconSize() + theme.buttonPadding().horizontal() +
                   theme.padding().right + 1}}) {
        // Tab 0 is selected, so tab 1 is the one measured. Without a button only padding and
        // border lie to the right of its label; with one, the gap before the button, the icon and
        // the button's own padding come in between.
        ViewFixture view({{}, {.closable = c.closable}});
        const tk::Rect tab = view.tabRect(1);
        const tk::Rect text = view.tester.rectOf(within<TabsArea>(label(1)));
        EXPECT_EQ(text.left - tab.left, 1 + theme.padding().left) << c.name;
        EXPECT_EQ(tab.right - text.right, c.right) << c.name;
    }
}

TEST(TabbedView, HoveringHighlightsTabsAndRebuildsTheStripOnlyWhenTheHoveredTabChanges) {
    ViewFixture view({{.closable = true}, {.closable = true}, {}});
    using S = TabStatus;
    struct Step {
        const char* name;
        tk::Offset at;
        std::vector<TabStatus> statuses;
        bool rebuilds;
        tk::MouseCursor cursor;
    };
    const tk::Offset tab1 = view.tabCenter(1);
    // The steps build on each other, because a rebuild depends on the tab hovered in the step
    // before. The last step shows this: the statuses stay as they were, yet the pointer has left
    // tab 0, so the strip is built once more. Over the selected tab the cursor is plain, since a
    // click there changes nothing, but over its close button it is the click cursor.
    const std::vector<Step> steps = {
        {"onto tab 1",
         tab1,
         {S::selected, S::highlighted, S::normal},
         true,
         tk::MouseCursor::click},
        {"within tab 1",
         tab1 + tk::Offset{2, 1},
         {S::selected, S::highlighted, S::normal},
         false,
         tk::MouseCursor::click},
        {"onto the disabled close button of tab 1",
         view.closeButton(1),
         {S::selected, S::highlighted, S::normal},
         false,
         tk::MouseCursor::click},
        {"onto tab 2",
         view.tabCenter(2),
         {S::selected, S::normal, S::highlighted},
         true,
         tk::MouseCursor::click},
        {"onto the selected tab",
         view.tabCenter(0),
         {S::selected, S::normal, S::normal},
         true,
         tk::MouseCursor::basic},
        {"onto its close button",
         view.closeButton(0),
         {S::selected, S::normal, S::normal},
         false,
         tk::MouseCursor::click},
        {"into the content",
         view.contentArea().center(),
         {S::selected, S::normal, S::normal},
         true,
         tk::MouseCursor::basic},
    };
    for (const Step& step : steps) {
        // Tab 0 serves as the counter for the strip: its builder is expected to run once per
        // rebuild and not at all otherwise.
        const int builds = view.tabBuilds[0];
        view.tester.hover(step.at);
        EXPECT_EQ(view.statuses(), step.statuses) << step.name;
        EXPECT_EQ(view.tabBuilds[0] - builds, step.rebuilds ? 1 : 0) << step.name;
        EXPECT_EQ(view.tester.window().cursor(), step.cursor) << step.name;
    }
}

TEST(TabbedView, AHoveredButtonKeepsItsLookAcrossRebuilds) {
    ViewFixture view({{.closable = true}});
    const tk::Color hover = *TabbedViewThemeData::classic()->tab.hoverButtonBackground().color;
    const tk::Offset button = view.closeButton(0);
    // A corner of the button's padding, where only the background shows.
    const tk::RenderBox& box = view.tester.renderBoxOf(tk::find::byType<TabButtonWidget>());
    const tk::Offset corner = box.localToGlobal(tk::Offset{0.5, 0.5});
    EXPECT_NE(view.pixelAt(corner), hover.value);

    view.tester.hover(button);
    EXPECT_EQ(view.pixelAt(corner), hover.value);
    // The index stays 0; the call is there for the notification, which rebuilds the view under a
    // resting pointer. A button that lost its hover state in the rebuild would fall back to its
    // normal background.
    view.controller->setSelectedIndex(0);
    view.tester.pump();
    EXPECT_EQ(view.pixelAt(corner), hover.value) << "after the controller rebuilt the view";
}

void press(ViewFixture& view, tk::KeyEvent::Key key, bool ctrl = false, bool shift = false) {
    // A key press is a down and an up with the same modifiers, followed by one frame so that its
    // effect is built and painted before the test looks.
    for (const auto kind : {tk::KeyEvent::Kind::down, tk::KeyEvent::Kind::up}) {
        view.tester.binding().handleKeyEvent(
            {.kind = kind, .key = key, .shift = shift, .ctrl = ctrl});
    }
    view.tester.pump();
}

// Returns a list, so that no focused tab, or two of them, would fail a comparison with a single
// index.
std::vector<int> focusedTabs(const ViewFixture& view) {
    std::vector<int> focused;
    for (tk::Element* element : view.tester.findAll(tk::find::byType<TabWidget>())) {
        const auto& tab = static_cast<const TabWidget&>(element->widget());
        if (tab.focused) {
            focused.push_back(tab.index);
        }
    }
    return focused;
}

// The strip is one Tab stop: Left and Right move its focus over the tabs,
// Enter or Space select the focused one, Delete closes it through the
// interceptor as its close button does; Ctrl+Tab and Ctrl+Shift+Tab switch
// the tabs of the view that holds the focus, round at the ends, and the
// focus follows the selection.
TEST(TabbedView, TheKeyboardWalksSelectsClosesAndSwitchesTabs) {
    using Key = tk::KeyEvent::Key;
    ViewFixture view({{.closable = true}, {.closable = true}, {}});
    bool allowClose = false;
    view.options.tabCloseInterceptor = [&](int index) {
        view.log.push_back("asked " + std::to_string(index));
        // Captured by reference, so the later change of allowClose works without another pump.
        return allowClose;
    };
    view.pump();
    press(view, Key::tab);
    EXPECT_EQ(focusedTabs(view), std::vector<int>{0}) << "the selected tab takes the focus";
    const tk::Rect focused = view.tabRect(0);
    int ring = 0;
    // Scans one pixel column just inside the tab's left border and counts the pixels in the ring's
    // colour.
    for (int y = int(focused.top); y < int(focused.bottom); ++y) {
        ring += view.tester.pixel(int(focused.left) + 1, y) == tk::FocusRing::kColor.value ? 1 : 0;
    }
    EXPECT_GT(ring, 5) << "the ring shows inside the focused tab's border";
    press(view, Key::right);
    press(view, Key::right);
    press(view, Key::right);
    EXPECT_EQ(focusedTabs(view), std::vector<int>{2}) << "Right stops at the last tab";
    press(view, Key::enter);
    EXPECT_EQ(view.controller->selectedIndex(), 2);
    // The focus moves from 2 to 1 and Space selects that tab, which leaves tab 1 both focused and
    // selected for the Delete below.
    press(view, Key::left);
    press(view, Key::space);
    EXPECT_EQ(view.controller->selectedIndex(), 1);

    view.log.clear();
    press(view, Key::del);
    EXPECT_EQ(view.log, Log{"asked 1"}) << "refused by the interceptor";
    allowClose = true;
    press(view, Key::del);
    EXPECT_EQ(view.controller->tabs().size(), 2u);
    EXPECT_EQ(focusedTabs(view), std::vector<int>{view.controller->selectedIndex().value()})
        << "the focus follows the selection that the close made";
    view.log.clear();
    // Two tabs are left, and Right takes the focus to index 1, the former third tab. It is not
    // closable, so Delete does not even ask the interceptor and the log stays empty.
    press(view, Key::right);
    press(view, Key::del);
    EXPECT_EQ(view.log, Log{}) << "the last tab is not closable";

    // With two tabs left, Ctrl+Tab goes from 0 to 1 and round to 0, and Ctrl+Shift+Tab goes from 0
    // round to 1.
    view.controller->setSelectedIndex(0);
    press(view, Key::tab, true);
    EXPECT_EQ(view.controller->selectedIndex(), 1);
    press(view, Key::tab, true);
    EXPECT_EQ(view.controller->selectedIndex(), 0) << "round at the end";
    press(view, Key::tab, true, true);
    EXPECT_EQ(view.controller->selectedIndex(), 1) << "round at the start";
    EXPECT_EQ(focusedTabs(view), std::vector<int>{1});
    EXPECT_TRUE(view.tester.errors().empty());
}

// The menu button is the stop after the strip; Enter opens its menu with the
// focus on the first entry, Down and Up walk the entries, Enter chooses one
// and Escape closes the menu.
TEST(TabbedView, TheMenuWorksFromTheKeyboard) {
    using Key = tk::KeyEvent::Key;
    ViewFixture view({{}, {}});
    addMenuButton(view);
    press(view, Key::tab);
    press(view, Key::tab);
    press(view, Key::enter);
    ASSERT_TRUE(view.menuOpen());
    // The focus goes from entry 0 to 1, to 2 and back to 1, so Enter chooses entry 1.
    press(view, Key::down);
    press(view, Key::down);
    press(view, Key::up);
    press(view, Key::enter);
    EXPECT_EQ(view.log.back(), "chose 1");
    EXPECT_FALSE(view.menuOpen());

    // The menu is opened with the mouse this time; Escape has to reach it all the same.
    view.tester.tap(menuButton(view));
    ASSERT_TRUE(view.menuOpen());
    press(view, Key::escape);
    EXPECT_FALSE(view.menuOpen());
    EXPECT_TRUE(view.tester.errors().empty());
}

// A caller that makes a new controller of tabs that look the same, as it may
// on every build of its own, gets the strip it had: its tabs and buttons then
// act on the new controller and the new callbacks. A tab that looks different
// builds the strip again.
TEST(TabbedView, ANewControllerOfLookAlikeTabsKeepsTheStripAndActsOnTheNewOne) {
    Log log;
    // Keys and contents are made once and shared by all rounds, so tabs of different rounds look
    // alike although their TabData and their controllers are new.
    const tk::KeyPtr keyA = tk::makeUniqueKey();
    const tk::KeyPtr keyB = tk::makeUniqueKey();
    const tk::WidgetPtr contentA = tk::SizedBox::expand();
    const tk::WidgetPtr contentB = tk::SizedBox::expand();
    const auto viewOf = [&](const std::string& round, const std::string& text) {
        // The round's name is copied into the callback, so the log tells which round's callback
        // was run.
        std::vector<TabButton> buttons{{.icon = IconProvider::path(TabbedViewIcons::menu),
                                        .onPressed = [&log, round] { log.push_back(round); },
                                        .name = "Do"}};
        auto controller = std::make_shared<TabbedViewController>(std::make_shared<TabList>(TabList{
            std::make_shared<TabData>(text, false, contentA, buttons, false, "", keyA),
            std::make_shared<TabData>("B", false, contentB, std::nullopt, false, "", keyB)}));
        return std::make_shared<TabbedView>(TabbedView::Options{
            .controller = controller,
            .draggableTabBuilder = [](int, const std::shared_ptr<TabData>&,
                                      tk::WidgetPtr tab) { return tab; },
        });
    };
    tk::WidgetTester tester({600, 300});
    // Finds the tab widget above a label and returns its address. The same address after a pump
    // means that the old widget is still in place and the strip was not built again.
    const auto tabWidgetOf = [&](const std::string& text) {
        tk::Element& label = tester.findOne(tk::find::text(text));
        const tk::Widget* tab = nullptr;
        label.visitAncestorElements([&](tk::Element& ancestor) {
            tab = dynamic_cast<const TabWidget*>(&ancestor.widget());
            return tab == nullptr;
        });
        return tab;
    };
    tester.pumpWidget(viewOf("first", "A"));
    const tk::Widget* first = tabWidgetOf("A");

    const auto second = viewOf("second", "A");
    tester.pumpWidget(second);
    EXPECT_EQ(tabWidgetOf("A"), first) << "the strip is kept";
    // The kept widgets come from the first round but have to run the second round's callback and
    // select in its controller; a stale callback would log "first".
    tester.tap(tk::find::byType<TabButtonWidget>());
    tester.tap(tk::find::text("B"));
    EXPECT_EQ(log, Log{"second"});
    EXPECT_EQ(second->options.controller->selectedIndex(), 1);

    // The label is part of how a tab looks, so this round must not keep the old strip.
    tester.pumpWidget(viewOf("third", "A, relabelled"));
    EXPECT_TRUE(tester.exists(tk::find::text("A, relabelled")));
    EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace tabs
