/*
 * Walks the application through seeded pseudo-random actions and, after each, checks rules that
 * hold for any arrangement instead of comparing with fixed results. A step picks an action by
 * weight, lets the held browser start-up finish if it is due, pumps a frame, gathers the problems
 * as text and starts the application again if few tabs are left. All choices come from one
 * generator, so adding, dropping or reordering a draw changes what a given seed does from there
 * on. The test runs the steps in order, keeps a log of the latest ones and stops at the first that
 * reports a problem.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/my_app.h"
#include "dock/docking.h"
#include "dock/layout/docking_layout.h"
#include "dock/layout/layout_modifier.h"
#include "split/divider_widget.h"
#include "split/multi_split_view.h"
#include "tabs/tab_button_widget.h"
#include "tabs/tab_widget.h"
#include "tabs/tabbed_view.h"
#include "tabs/tabbed_view_menu_widget.h"
#include "tabs/tabs_area_layout.h"
#include "tests/app/element_queries.h"
#include "tests/webview/scripted_native_side.h"
#include "toolkit/core/errors.h"
#include "toolkit/rendering/stack.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/build_owner.h"
#include "toolkit/widgets/text.h"

// The real application driven by chance: tab drags and drops, clicks on
// tabs and on every kind of button (close, maximize, restore, the hidden-tabs
// menu), menu entries, divider drags with one pointer and with two, window
// resizes, changes of the screen's scale, panels given other titles, and the
// browser's start-up, which rebuilds the workspace from scratch at a random
// step, mid-drag if chance has it so. After every step the workspace must
// hold together: the panes fill their split views, every shown tab has the
// place a freshly built view gives it, the frame equals a full repaint, and
// nothing was reported.
//
// WORKSPACE_RANDOM_SEED and WORKSPACE_RANDOM_STEPS run other or longer walks.

namespace app {
namespace {

using webview::testing::ScriptedNativeSide;

// Has to match the thickness of the application's dividers. _checkSplitViews() uses it to pass
// over views that their dividers alone would overfill.
constexpr double kDividerThickness = 10;

// The sanitizer build runs about ten times slower: a shorter walk keeps it
// within the suite's budget, and the ordinary build walks the full length.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kDefaultSteps = 300;
#else
constexpr unsigned kDefaultSteps = 2000;
#endif

// Only an unset variable gives the fallback. A value that does not start with a number, the empty
// one included, makes stoul throw, and the test fails with that exception.
unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? unsigned(std::stoul(value)) : fallback;
}

// The result is in the coordinates the tester's pointer methods take, so its centre can be tapped
// as it is.
tk::Rect globalRect(const tk::RenderBox& box) {
    return tk::Rect::fromOffsetSize(box.localToGlobal(), box.size());
}

// The answer lies in the parent data that the tabs area layout keeps for its child, so it holds
// only after a layout and only for a tab whose render box is a direct child of that layout. A box
// without a parent counts as not shown.
bool shownInStrip(const tk::Element& tab) {
    auto* box = const_cast<tk::RenderBox*>(tab.findRenderObject());
    return box->parent() != nullptr && box->parentDataAs<tabs::TabsAreaLayoutParentData>().visible;
}

// Goes through the whole tree instead of marking the root alone, so that no box below can bring
// back what it painted earlier.
void markAllNeedsPaint(tk::RenderBox& box) {
    box.markNeedsPaint();
    for (const tk::RenderBoxPtr& child : box.children()) {
        markAllNeedsPaint(*child);
    }
}

// The layout's tree built anew with every panel titled by title, as an
// application does that titles its panels by what they show: the docking
// view gets a new tree, so each tab group a new controller.
class Retitle final : public dock::LayoutModifier {
public:
    using Title = std::function<std::optional<std::string>(const dock::DockingItem&)>;
    explicit Retitle(Title title) : _title(std::move(title)) {}

    // An empty layout gives null, as there is no area for _buildLayout() to start from.
    std::shared_ptr<dock::DockingArea> newLayout(const dock::DockingLayout& layout) const override {
        return layout.root() == nullptr ? nullptr : _buildLayout(layout.root());
    }

private:
    // Handles an item that stands alone; the items of a group are copied in _buildTabs().
    std::shared_ptr<dock::DockingArea> _buildItem(
        const std::shared_ptr<dock::DockingItem>& old) const override {
        return _retitled(*old);
    }
    // Copies the items in their old order. What belongs to the group itself is not set here but
    // left to regroup(), which gets the old group for it.
    std::shared_ptr<dock::DockingArea> _buildTabs(const dock::DockingTabs& tabs) const override {
        std::vector<std::shared_ptr<dock::DockingItem>> items;
        for (const std::shared_ptr<dock::DockingItem>& item : tabs.children()) {
            items.push_back(_retitled(*item));
        }
        return regroup(tabs, std::move(items));
    }
    // The error is handed back, not thrown, so the base class decides when it is raised.
    std::exception_ptr _unrecognizedArea(const std::string& message) const override {
        return std::make_exception_ptr(tk::ArgumentError(message));
    }
    std::shared_ptr<dock::DockingItem> _retitled(const dock::DockingItem& old) const {
        auto item = std::make_shared<dock::DockingItem>(old.content, _title(old), old.closable,
                                                        old.maximizable, old.semanticLabel);
        // The constructor does not take this flag, so it is set afterwards. Without it, new titles
        // would also undo a maximized panel.
        item->maximized = old.maximized;
        return item;
    }

    Title _title;
};

// Holds the application, the scripted native side and the state of one walk. The index given to
// step() has to rise from call to call, because the start-up falls due at a step index.
class RandomWorkspace {
public:
    // _random is declared before _startupStep and so is ready when the first draw is made. The
    // start-up falls due at one of the steps 0 to 199.
    explicit RandomWorkspace(unsigned seed) : _random(seed), _startupStep(unsigned(_pick(200))) {
        // Set before the application is pumped, so that the browser's first call already reaches
        // the scripted side. Its "initialize" stays unanswered until _startUpWhenDue() releases
        // it.
        webview::setPluginMessenger(&_messenger);
        _native.script("initialize", ScriptedNativeSide::Reply::hold);
        _tester.pumpWidget(std::make_shared<MyApp>());
    }
    ~RandomWorkspace() {
        // The application goes first, while the messenger is still set, as its widgets may yet use
        // it. The global pointer is then cleared before _messenger is destroyed.
        _tester.pumpWidget(tk::SizedBox::shrink());
        webview::setPluginMessenger(nullptr);
    }

    // Empty while the workspace holds together; otherwise what went wrong.
    std::string step(unsigned index) {
        // Kept for _startUpWhenDue() and _restartWhenBare(), which reckon from the current step.
        _index = index;
        _log.str("");
        // One draw from 0 to 99 against rising bounds sets the weights: 20 in 100 for selecting a
        // tab, 18 for dragging one, 20 for a button, 6 for a menu entry, 16 for one divider, 8 for
        // two, and 4 each for size, titles and scale. A 63, for example, chooses a menu entry.
        const int action = _pick(100);
        if (action < 20) {
            _selectTab();
        } else if (action < 38) {
            _dragTab();
        } else if (action < 58) {
            _pressButton();
        } else if (action < 64) {
            _chooseMenuEntry();
        } else if (action < 80) {
            _dragDivider();
        } else if (action < 88) {
            _dragTwoDividers();
        } else if (action < 92) {
            _resize();
        } else if (action < 96) {
            _retitlePanels();
        } else {
            _changeScale();
        }
        // Placed between the action and the pump, so that the rebuild meets whatever the action
        // left pending, unless a drag has already released the start-up midway.
        _startUpWhenDue();
        _tester.pump();
        // Gathered before a possible restart, which would replace the very workspace to be
        // checked. A restarted application is checked at the end of the next step.
        std::string problems = _problems();
        _restartWhenBare();
        return problems;
    }

    // Has to be read before the next step(), which clears the log.
    std::string lastStep() const { return _log.str(); }

private:
    // Gives 0 to bound - 1, so bound must be at least 1. The standard leaves the distribution's
    // method open, so a seed repeats its walk only with the same standard library.
    int _pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(_random); }
    double _between(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(_random);
    }
    // An empty list gives null and takes no draw from the generator.
    template <typename T>
    T* _any(const std::vector<T*>& items) {
        return items.empty() ? nullptr : items[size_t(_pick(int(items.size())))];
    }
    tk::Size _windowSize() { return _tester.window().size(); }
    // Covers the whole window, padding and tab strips included, so a drop may also miss every
    // zone.
    tk::Offset _anywhere() {
        return {_between(0, _windowSize().width), _between(0, _windowSize().height)};
    }
    tk::Element& _root() { return *_tester.binding().rootElement(); }
    // The pointers hold only until the next rebuild, so each action and each check collects its
    // own.
    std::vector<tk::Element*> _all(const std::function<bool(const tk::Element&)>& matches) {
        return descendants(_root(), matches);
    }

    // Closes take panels away for good: with fewer than three tabs left the
    // application starts again, and its browser starts up again later.
    void _restartWhenBare() {
        // Tabs that found no place in their strip count as well, since the elements are counted
        // without asking shownInStrip().
        if (_all(isA<tabs::TabWidget>).size() >= 3) {
            return;
        }
        _log << "restart; ";
        _tester.pumpWidget(tk::SizedBox::shrink());
        _tester.pumpWidget(std::make_shared<MyApp>());
        _startedUp = false;
        // Due 1 to 200 steps from now, so not before the next step.
        _startupStep = _index + 1 + unsigned(_pick(200));
    }

    // The browser's start-up finishes: its rebuild gives the workspace a new
    // tree in its first arrangement.
    void _startUpWhenDue() {
        // Called after each action and at times within a drag; _startedUp keeps the held reply
        // from being released twice.
        if (!_startedUp && _index >= _startupStep) {
            _startedUp = true;
            _log << "start-up; ";
            _native.release("initialize");
        }
    }

    std::vector<tk::Element*> _shownTabs() {
        // A tab without a place in its strip is left out, because its rectangle does not tell
        // where a pointer could reach it.
        return _all([](const tk::Element& e) { return isA<tabs::TabWidget>(e) && shownInStrip(e); });
    }

    void _selectTab() {
        if (tk::Element* tab = _any(_shownTabs())) {
            const tk::Rect rect = globalRect(*tab->findRenderObject());
            _log << "tap tab at " << rect.left << "; ";
            // Eight pixels in from the left edge keeps clear of the tab's buttons, which a tap in
            // the middle of a narrow tab could hit.
            _tester.tap({rect.left + 8, rect.center().dy});
        }
    }

    void _dragTab() {
        tk::Element* tab = _any(_shownTabs());
        if (tab == nullptr) {
            return;
        }
        const tk::Rect rect = globalRect(*tab->findRenderObject());
        const tk::Offset from{rect.left + 8, rect.center().dy};
        const tk::Offset to = _anywhere();
        _log << "drag tab from " << from.dx << "," << from.dy << " to " << to.dx << "," << to.dy
             << "; ";
        _tester.down(from);
        // A short first move makes the press a drag before the tab is carried to its random
        // target.
        _tester.moveTo(from + tk::Offset{20, 0});
        // One drag in eight gives a due start-up the chance to rebuild the workspace while the tab
        // is held. The last move and the release then act on a tree other than the one the drag
        // began in.
        if (_pick(8) == 0) {
            _startUpWhenDue();
        }
        _tester.moveTo(to);
        _tester.up();
    }

    void _pressButton() {
        // Takes the buttons of tabs and of tab areas alike, including those of tabs not shown, so
        // a tap may also land on whatever else lies at that place.
        const auto buttons = _all(isA<tabs::TabButtonWidget>);
        if (tk::Element* button = _any(buttons)) {
            const tk::Rect rect = globalRect(*button->findRenderObject());
            _log << "press button at " << rect.center().dx << "," << rect.center().dy << "; ";
            _tester.tap(rect.center());
        }
    }

    void _chooseMenuEntry() {
        const auto menus = _all(isA<tabs::TabbedViewMenuWidget>);
        // Without an open menu the step does nothing, but it still counts and its frame is still
        // checked.
        if (menus.empty()) {
            return;
        }
        const auto entries = descendants(*menus.front(), isA<tk::Text>);
        if (tk::Element* entry = _any(entries)) {
            _log << "choose menu entry "
                 << static_cast<const tk::Text&>(entry->widget()).text << "; ";
            // Taps this very element, as the same title may also be shown elsewhere.
            _tester.tap(exactly(entry));
        }
    }

    // A snapshot from the time _dividers() ran: a later move or rebuild does not update the
    // rectangle.
    struct Divider {
        tk::Rect rect;
        bool horizontal;  // moves along x
    };
    std::vector<Divider> _dividers() {
        std::vector<Divider> dividers;
        for (tk::Element* element : _all(isA<split::DividerWidget>)) {
            const tk::Rect rect = globalRect(*element->findRenderObject());
            // A divider between panes side by side is taller than wide and moves along x: one of
            // 10 by 500 gives true. A square one is taken to move along y.
            dividers.push_back({rect, rect.width() < rect.height()});
        }
        return dividers;
    }
    tk::Offset _along(const Divider& divider, double by) const {
        return divider.horizontal ? tk::Offset{by, 0} : tk::Offset{0, by};
    }

    void _dragDivider() {
        const std::vector<Divider> dividers = _dividers();
        if (dividers.empty()) {
            return;
        }
        const Divider& divider = dividers[size_t(_pick(int(dividers.size())))];
        const tk::Offset from = divider.rect.center();
        const double by = _between(-300, 300);
        _log << "drag divider at " << from.dx << "," << from.dy << " by " << by << "; ";
        _tester.down(from);
        const int moves = 1 + _pick(4);
        for (int move = 1; move <= moves; ++move) {
            // Each move is measured from the starting point, not from the move before: with by =
            // 200, move 2 of 4 goes to 100 and the last one covers the full 200.
            _tester.moveTo(from + _along(divider, by * move / moves));
            // A due start-up may replace the workspace between two moves. The pointer then goes on
            // and is released although the divider it took hold of is gone.
            if (_pick(10) == 0) {
                _startUpWhenDue();
            }
        }
        _tester.up();
    }

    // Events of the second pointer, told apart from the tester's own by number and device. All
    // events of one drag must carry the same number, and on release no button is held.
    tk::PointerEvent _touch(tk::PointerEventKind kind, tk::Offset position) const {
        return {.kind = kind,
                .pointer = 9,
                .device = tk::PointerDeviceKind::touch,
                .buttons = kind == tk::PointerEventKind::up ? 0 : tk::kPrimaryButton,
                .position = position,
                .localPosition = position};
    }

    void _dragTwoDividers() {
        const std::vector<Divider> dividers = _dividers();
        if (dividers.size() < 2) {
            return;
        }
        // Both are drawn from the full list, so they may turn out to be the same divider, held by
        // two pointers at once.
        const Divider& first = dividers[size_t(_pick(int(dividers.size())))];
        const Divider& second = dividers[size_t(_pick(int(dividers.size())))];
        const tk::Offset from1 = first.rect.center();
        const tk::Offset from2 = second.rect.center();
        const double by1 = _between(-250, 250);
        const double by2 = _between(-250, 250);
        _log << "drag dividers at " << from1.dx << "," << from1.dy << " by " << by1 << " and "
             << from2.dx << "," << from2.dy << " by " << by2 << "; ";
        // The drags overlap: the second pointer goes down when the first is half way, and then
        // each moves once more while the other is held.
        _tester.down(from1);
        _tester.moveTo(from1 + _along(first, by1 / 2));
        _tester.sendPointer(_touch(tk::PointerEventKind::down, from2));
        _tester.sendPointer(_touch(tk::PointerEventKind::move, from2 + _along(second, by2 / 2)));
        _tester.moveTo(from1 + _along(first, by1));
        _tester.sendPointer(_touch(tk::PointerEventKind::move, from2 + _along(second, by2)));
        // Either pointer may be released first, so that ending one drag while the other is still
        // held is tried both ways round.
        if (_pick(2) == 0) {
            _tester.up();
            _tester.sendPointer(_touch(tk::PointerEventKind::up, from2 + _along(second, by2)));
        } else {
            _tester.sendPointer(_touch(tk::PointerEventKind::up, from2 + _along(second, by2)));
            _tester.up();
        }
    }

    void _resize() {
        // Gives widths from 300 to 1199 and heights from 250 to 849, small enough to squeeze tab
        // strips and split views.
        const tk::Size size{double(300 + _pick(900)), double(250 + _pick(600))};
        _log << "resize to " << size.width << "x" << size.height << "; ";
        _tester.window().resize(size);
    }

    void _changeScale() {
        const double ratios[] = {1, 1.5, 2};
        // The ratio in force may be drawn again, in which case the step sets the same scale once
        // more.
        const double ratio = ratios[_pick(3)];
        _log << "scale " << ratio << "; ";
        _tester.window().setDevicePixelRatio(ratio);
    }

    // Some panels get another title, some keep theirs: a tab whose title
    // alone changes in its strip must still take the width it needs.
    void _retitlePanels() {
        const auto dockings = _all(isA<dock::Docking>);
        if (dockings.empty()) {
            return;
        }
        tk::Element& element = *dockings.front();
        const auto& docking = static_cast<const dock::Docking&>(element.widget());
        if (docking.layout->root() == nullptr) {
            return;
        }
        // No title at all is one of the choices. The others run from a single letter to a long
        // phrase, and one has letters outside ASCII.
        static const std::optional<std::string> titles[] = {
            std::nullopt, "A", "A much longer title", "Ünïcödé", "Panel with a title that goes on"};
        _log << "retitle;";
        // About half the items keep their name and are not logged. The others are logged as old
        // title, arrow and new title, with "-" for none, as in " 3->A". The lambda runs inside
        // newLayout(), so its draws are over before the next line.
        auto root = Retitle([this](const dock::DockingItem& item) {
                        if (_pick(2) == 0) {
                            return item.name;
                        }
                        const auto& title = titles[_pick(int(std::size(titles)))];
                        _log << " " << item.name.value_or("-") << "->" << title.value_or("-");
                        return title;
                    }).newLayout(*docking.layout);
        _log << "; ";
        // The maximizable settings and the key come from the widget in place, so that the element
        // can take the new widget as its update.
        auto retitled = std::make_shared<dock::Docking>(
            std::make_shared<dock::DockingLayout>(std::move(root)), docking.itemMaximizable,
            docking.tabItemMaximizable, docking.tabsAreaMaximizable, docking.key);
        // As the application's own rebuild gives it: a new widget for the
        // element that shows the docking view.
        element.owner().buildScope([&] { element.update(retitled); });
    }

    std::string _problems() {
        std::ostringstream problems;
        // Taken before the checks, so these reports stem from the action and its frame. What the
        // checks themselves cause in _tester shows up with the next step.
        for (const tk::ErrorReport& error : _tester.takeErrors()) {
            problems << "reported: " << error.context << ": " << error.message << "\n";
        }
        _checkSplitViews(problems);
        _checkFullRepaint(problems);
        _checkTabs(problems);
        return problems.str();
    }

    // Panes and dividers alternate from one edge of each split view to the
    // other, within the pixel that placement floors away.
    void _checkSplitViews(std::ostringstream& problems) {
        for (tk::Element* element : _all(isA<split::MultiSplitView>)) {
            const auto& view = static_cast<const split::MultiSplitView&>(element->widget());
            const bool horizontal = view.axis == tk::Axis::horizontal;
            const tk::RenderStack* stack = nullptr;
            // The element's render object may only wrap the stack, so the search goes down through
            // single children until it meets one. A view without a stack is passed over.
            for (const tk::RenderBox* box = element->findRenderObject(); box && !stack;
                 box = box->child()) {
                stack = dynamic_cast<const tk::RenderStack*>(box);
            }
            if (stack == nullptr) {
                continue;
            }
            // Measured along the view's axis. Three panes have two dividers, so such a view is
            // skipped when it measures less than 20 pixels.
            const double extent = horizontal ? stack->size().width : stack->size().height;
            // A view narrower than its dividers has no room for its panes.
            if (extent < double(view.children.size() - 1) * kDividerThickness) {
                continue;
            }
            // Where the box before ended. After a pane that ends at 300 and a divider that ends at
            // 310, the next pane has to start between 309 and 311.
            double edge = 0;
            for (size_t i = 0; i < stack->children().size(); ++i) {
                const tk::RenderBox& child = *stack->children()[i];
                const double start =
                    horizontal ? child.parentData().offset.dx : child.parentData().offset.dy;
                const double size = horizontal ? child.size().width : child.size().height;
                if (std::abs(start - edge) > 1 || size < 0) {
                    problems << "split view box " << i << " at " << start << " size " << size
                             << " after an edge at " << edge << "\n";
                }
                // Goes on from where the box really ends, even after a mismatch, so that one gap
                // is reported once and not again for every later box.
                edge = start + size;
            }
            // Catches panes that join up neatly but fall short of the view's end or overrun it.
            if (std::abs(edge - extent) > 1) {
                problems << "the last pane of a split view ends at " << edge << " of " << extent
                         << "\n";
            }
        }
    }

    // Every tabbed view is built once more from scratch, at its size and
    // with tabs like its own, and must place the same tabs in the same
    // places. The tester for that lives only as long as the check: while it
    // does, its loop is the current one and its error report the one in use.
    void _checkTabs(std::ostringstream& problems) {
        tk::WidgetTester tester;
        for (tk::Element* element : _all(isA<tabs::TabbedView>)) {
            const tk::RenderBox& viewBox = *element->findRenderObject();
            // The second tester's window takes the size of the view, so a view of less than a
            // pixel either way is left out.
            if (viewBox.size().width < 1 || viewBox.size().height < 1) {
                continue;
            }
            // A copy, so that the replacements below leave the live view alone. Until it is
            // replaced, the controller in it is still the live one.
            tabs::TabbedView::Options options =
                static_cast<const tabs::TabbedView&>(element->widget()).options;
            auto list = std::make_shared<tabs::TabList>();
            // The copies keep what shapes a tab in its strip, the text and buttons among it, but
            // get an empty content, since only the strip is compared.
            for (const std::shared_ptr<tabs::TabData>& tab : options.controller->tabs()) {
                list->push_back(std::make_shared<tabs::TabData>(tab->text(), tab->closable(),
                                                                tk::SizedBox::shrink(),
                                                                tab->buttons(), tab->keepAlive()));
            }
            auto controller = std::make_shared<tabs::TabbedViewController>(list);
            // The same tab has to be selected in both views, or their strips could rightly differ.
            // Without a selection none is set.
            if (options.controller->selectedIndex()) {
                controller->setSelectedIndex(*options.controller->selectedIndex());
            }
            options.controller = controller;
            // The workspace's drag sources would reach its drag model.
            options.draggableTabBuilder = [](int, const std::shared_ptr<tabs::TabData>&,
                                             tk::WidgetPtr tab) { return tab; };
            // The window fits the view exactly, so the new view starts at 0,0 and its tabs need no
            // shift.
            tester.window().resize(viewBox.size());
            // The unique key stops the tester from updating the view of the previous round: the
            // comparison is worth something only with a view built from nothing.
            tester.pumpWidget(std::make_shared<tabs::TabbedView>(options, tk::makeUniqueKey()));
            const tk::Offset origin = viewBox.localToGlobal();
            // Gives index and rectangle of each shown tab relative to the view: a tab at 120 in a
            // view that starts at 100 is noted at 20, as it would be in the new view's window.
            const auto place = [](const std::vector<tk::Element*>& tabs, tk::Offset origin) {
                std::vector<std::pair<int, tk::Rect>> places;
                for (tk::Element* tab : tabs) {
                    if (shownInStrip(*tab)) {
                        const tk::Rect rect = globalRect(*tab->findRenderObject());
                        places.emplace_back(
                            static_cast<const tabs::TabWidget&>(tab->widget()).index,
                            rect.shift(tk::Offset{-origin.dx, -origin.dy}));
                    }
                }
                return places;
            };
            const auto live = place(descendants(*element, isA<tabs::TabWidget>), origin);
            const auto fresh =
                place(descendants(*tester.binding().rootElement(), isA<tabs::TabWidget>), {});
            // Compared exactly and in order. As tabs not shown are left out of both lists, a tab
            // hidden in only one of the views counts as a difference too.
            if (live != fresh) {
                problems << "the tabs of a view of " << viewBox.size().width << "x"
                         << viewBox.size().height << " are not placed as in a new view:";
                for (const auto& [index, rect] : live) {
                    problems << " " << index << "@" << rect.left << "+" << rect.width();
                }
                problems << " instead of";
                for (const auto& [index, rect] : fresh) {
                    problems << " " << index << "@" << rect.left << "+" << rect.width();
                }
                problems << "\n";
            }
        }
    }

    void _checkFullRepaint(std::ostringstream& problems) {
        // The frame as the step's own painting left it, copied because the pump below paints into
        // the window again.
        const std::vector<uint32_t> frame = _pixels();
        markAllNeedsPaint(*_tester.binding().renderView());
        _tester.binding().scheduleFrame();
        _tester.pump();
        const std::vector<uint32_t> repainted = _pixels();
        if (frame != repainted) {
            size_t first = 0;
            // Needs no bound: the frames are known to differ, and they are equally large because
            // nothing has resized the window in between.
            while (frame[first] == repainted[first]) {
                ++first;
            }
            const int width = _tester.window().backBuffer().width;
            // The copied rows follow each other without gaps, so at a width of 1000 the index 2503
            // is pixel 503,2.
            problems << "the frame differs from a full repaint, first at pixel "
                     << first % size_t(width) << "," << first / size_t(width) << "\n";
        }
    }

    std::vector<uint32_t> _pixels() {
        const tk::Window::PixelBuffer buffer = _tester.window().backBuffer();
        std::vector<uint32_t> pixels;
        pixels.reserve(size_t(buffer.width) * size_t(buffer.height));
        for (int y = 0; y < buffer.height; ++y) {
            // Rows lie stride pixels apart, which may be more than the width. Copying each row by
            // itself keeps the padding out of the comparison.
            const uint32_t* row = buffer.pixels + size_t(y) * size_t(buffer.stride);
            pixels.insert(pixels.end(), row, row + buffer.width);
        }
        return pixels;
    }

    // The order of these members matters: the messenger needs the tester's loop, and the native
    // side needs the messenger and the texture. They are destroyed in reverse, so the tester goes
    // last.
    tk::WidgetTester _tester{{1000, 700}};
    tk::BinaryMessenger _messenger{_tester.loop()};
    const int64_t _textureId = _tester.binding().textures().registerTexture();
    ScriptedNativeSide _native{_messenger, _textureId};
    std::mt19937 _random;
    unsigned _startupStep;
    unsigned _index = 0;
    bool _startedUp = false;
    std::ostringstream _log;
};

TEST(WorkspaceRandomTest, EveryStepKeepsPanesFilledTabsPlacedAndTheFrameWhole) {
    // A fixed default makes an ordinary run repeat the same walk. The failure message names the
    // seed, so that a walk with another one can be run again.
    const unsigned seed = fromEnvironment("WORKSPACE_RANDOM_SEED", 18);
    const unsigned steps = fromEnvironment("WORKSPACE_RANDOM_STEPS", kDefaultSteps);
    RandomWorkspace workspace(seed);
    std::deque<std::string> recent;
    for (unsigned step = 0; step < steps; ++step) {
        const std::string problems = workspace.step(step);
        // Recorded before the problems are looked at, so the failing step is the last line of the
        // history.
        recent.push_back(std::to_string(step) + ": " + workspace.lastStep());
        // Keeps the message short however long the walk is; the forty lines include the current
        // step.
        if (recent.size() > 40) {
            recent.pop_front();
        }
        if (!problems.empty()) {
            std::string history;
            for (const std::string& line : recent) {
                history += line + "\n";
            }
            // FAIL() returns from the test, so the walk ends at the first broken step instead of
            // going on from a workspace that no longer holds together.
            FAIL() << "seed " << seed << ", step " << step << ":\n"
                   << problems << "the latest steps:\n"
                   << history;
        }
    }
}

}  // namespace
}  // namespace app
