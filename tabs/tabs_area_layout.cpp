#include "tabs/tabs_area_layout.h"

#include <algorithm>

#include "tabs/tabs_area_buttons_box_constraints.h"
#include "toolkit/core/errors.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/widgets/layout_builder.h"

namespace tabs {
namespace {

TabsAreaLayoutParentData& dataOf(tk::RenderBox& child) {
    return child.parentDataAs<TabsAreaLayoutParentData>();
}

// The tabs still shown while one pass runs. Tabs leave only through
// removeLastNonSelected and removeOne, so the list is always tabs 0 to k in
// order, followed by the selected tab when it lies beyond k.
class VisibleTabs {
public:
    struct Tab {
        tk::RenderBox* box;
        int index;
    };

    explicit VisibleTabs(const TabsAreaThemeData& theme) : _theme(theme) {}

    const std::vector<Tab>& tabs() const { return _tabs; }
    bool empty() const { return _tabs.empty(); }

    // Tabs come in index order, already measured.
    void add(tk::RenderBox& box, int index) {
        _tabs.push_back({&box, index});
        _leadingWidths.push_back(_leadingWidths.back() + (box.size().width + _theme.middleGap()));
    }

    // The width of all tabs left, gaps between them included. Every tab but
    // the last is the tab of its own index, so the sum over them was made
    // once, as the tabs came in, and in the same order as a sum made afresh:
    // hiding tabs one by one stays linear in their number.
    double requiredWidth() const {
        if (_tabs.empty()) {
            return 0;
        }
        return _leadingWidths[_tabs.size() - 1] + _tabs.back().box->size().width;
    }

    // Answers the tab index of the right-most tab that is not selected, after
    // taking it out; none when every tab left is selected.
    std::optional<int> removeLastNonSelected() {
        for (size_t i = _tabs.size(); i-- > 0;) {
            if (!dataOf(*_tabs[i].box).selected) {
                const int index = _tabs[i].index;
                _tabs.erase(_tabs.begin() + static_cast<std::ptrdiff_t>(i));
                return index;
            }
        }
        return std::nullopt;
    }

    // A lone tab goes even when it is selected: nothing else is left to hide.
    std::optional<int> removeOne() {
        if (_tabs.size() == 1) {
            const int index = _tabs.front().index;
            _tabs.clear();
            return index;
        }
        return removeLastNonSelected();
    }

    void updateOffsets() {
        double x = 0;
        for (const Tab& tab : _tabs) {
            tab.box->parentData().offset.dx = x;
            x += tab.box->size().width + _theme.middleGap();
        }
    }

    // A lone tab shrinks to the width left beside the buttons area before it
    // is hidden; its label gives way first.
    void layoutSingleTab(double maxWidth, double height, tk::Size buttonsAreaSize) {
        if (_tabs.size() != 1) {
            return;
        }
        const double available = maxWidth - buttonsAreaSize.width;
        tk::RenderBox& tab = *_tabs.front().box;
        if (available > 0 && tab.size().width > available) {
            tab.layout(tk::BoxConstraints(0, available, 0, height), true);
        }
    }

private:
    const TabsAreaThemeData& _theme;
    std::vector<Tab> _tabs;
    // Entry i: the widths of tabs 0 to i - 1, each with the gap after it.
    std::vector<double> _leadingWidths{0};
};

// Lays every child out at its natural width and collects the tabs; answers
// the height of the tallest child.
double measureChildren(const std::vector<tk::RenderBoxPtr>& children,
                       std::optional<int> selectedTabIndex, double maxHeight, VisibleTabs& tabs) {
    const tk::BoxConstraints unbounded(0, tk::kInfinity, 0, maxHeight);
    double height = 0;
    for (size_t p = 0; p < children.size(); ++p) {
        tk::RenderBox& child = *children[p];
        TabsAreaLayoutParentData& data = dataOf(child);
        data.reset();
        data.selected = selectedTabIndex == static_cast<int>(p);
        child.layout(unbounded, true);
        height = std::max(height, child.size().height);
        if (p + 1 < children.size()) {
            tabs.add(child, static_cast<int>(p));
        }
    }
    return height;
}

// Hides tabs from the right until the rest fit beside the buttons area. The
// first hidden tab lays the buttons area out again with the flag set, which
// rebuilds it with the menu button, whose width then comes out of the tabs'
// space.
void hideTabsThatDoNotFit(VisibleTabs& tabs, tk::RenderBox& buttonsArea, HiddenTabs& hiddenTabs,
                          double maxWidth, double height) {
    const TabsAreaButtonsBoxConstraints withHiddenTabs(tk::BoxConstraints(0, maxWidth, 0, height),
                                                       true);
    const auto available = [&] { return std::max(0.0, maxWidth - buttonsArea.size().width); };
    tabs.layoutSingleTab(maxWidth, height, buttonsArea.size());
    while (!tabs.empty() && tabs.requiredWidth() > available()) {
        const std::optional<int> removed = tabs.removeOne();
        if (!removed) {
            break;
        }
        hiddenTabs.indexes.push_back(*removed);
        buttonsArea.layout(withHiddenTabs, true);
        tabs.layoutSingleTab(maxWidth, height, buttonsArea.size());
    }
}

// Lays every shown child out once more at exactly its size, so that its
// content aligns within its final height, and stands it on the bottom of the
// strip.
void showChildren(const VisibleTabs& tabs, tk::RenderBox& buttonsArea, bool hasHiddenTabs,
                  double maxWidth, double height) {
    std::vector<tk::RenderBox*> shown;
    for (const VisibleTabs::Tab& tab : tabs.tabs()) {
        shown.push_back(tab.box);
    }
    for (tk::RenderBox* child : shown) {
        dataOf(*child).visible = true;
        child->layout(tk::BoxConstraints::tight(child->size()), true);
        child->parentData().offset.dy = height - child->size().height;
    }
    const double buttonsWidth = buttonsArea.size().width;
    if (buttonsWidth > 0 && buttonsWidth <= maxWidth) {
        dataOf(buttonsArea).visible = true;
        buttonsArea.parentData().offset = {maxWidth - buttonsWidth, 0};
        buttonsArea.layout(TabsAreaButtonsBoxConstraints(
                               tk::BoxConstraints::tight(buttonsArea.size()), hasHiddenTabs),
                           true);
        buttonsArea.parentData().offset.dy = height - buttonsArea.size().height;
    }
}

std::vector<tk::WidgetPtr> withButtonsArea(std::vector<tk::WidgetPtr> tabs,
                                           TabsAreaLayout::ButtonsAreaBuilder builder) {
    if (!builder) {
        throw tk::ArgumentError("A tabs area layout needs a buttons area builder.");
    }
    // A missing tab would be left out and shift the indexes of those after it.
    if (std::find(tabs.begin(), tabs.end(), nullptr) != tabs.end()) {
        throw tk::ArgumentError("A tabs area layout cannot show a missing tab.");
    }
    // Told by its constraints alone, not by the hidden tabs record: the
    // buttons area may be measured again on its own, outside the strip's
    // layout, while the record still holds what the last one hid.
    tabs.push_back(std::make_shared<tk::LayoutBuilder>(
        [builder = std::move(builder)](tk::BuildContext& context,
                                       const tk::BoxConstraints& constraints) {
            const auto* flagged = dynamic_cast<const TabsAreaButtonsBoxConstraints*>(&constraints);
            return builder(context, flagged != nullptr && flagged->hasHiddenTabs);
        }));
    return tabs;
}

}  // namespace

RenderTabsAreaLayout::RenderTabsAreaLayout(std::optional<int> selectedTabIndex,
                                           std::shared_ptr<const TabsAreaThemeData> tabsAreaTheme,
                                           HiddenTabsPtr hiddenTabs)
    : _selectedTabIndex(selectedTabIndex),
      _tabsAreaTheme(std::move(tabsAreaTheme)),
      _hiddenTabs(std::move(hiddenTabs)) {}

void RenderTabsAreaLayout::setSelectedTabIndex(std::optional<int> selectedTabIndex) {
    if (selectedTabIndex != _selectedTabIndex) {
        _selectedTabIndex = selectedTabIndex;
        markNeedsLayout();
    }
}

void RenderTabsAreaLayout::setTabsAreaTheme(
    std::shared_ptr<const TabsAreaThemeData> tabsAreaTheme) {
    if (tabsAreaTheme != _tabsAreaTheme) {
        _tabsAreaTheme = std::move(tabsAreaTheme);
        markNeedsLayout();
    }
}

void RenderTabsAreaLayout::setHiddenTabs(HiddenTabsPtr hiddenTabs) {
    if (hiddenTabs != _hiddenTabs) {
        _hiddenTabs = std::move(hiddenTabs);
        markNeedsLayout();
    }
}

void RenderTabsAreaLayout::setupParentData(tk::RenderBox& child) {
    ensureParentData<TabsAreaLayoutParentData>(child);
}

tk::RenderBox* RenderTabsAreaLayout::_buttonsArea() const {
    return children().empty() ? nullptr : children().back().get();
}

bool RenderTabsAreaLayout::showsChild(const tk::RenderBox& child) const {
    return &child == _buttonsArea() ||
           static_cast<const TabsAreaLayoutParentData&>(child.parentData()).visible;
}

std::vector<tk::RenderBox*> RenderTabsAreaLayout::_visibleTabs() const {
    std::vector<tk::RenderBox*> visible;
    for (size_t p = 0; p + 1 < children().size(); ++p) {
        if (dataOf(*children()[p]).visible) {
            visible.push_back(children()[p].get());
        }
    }
    return visible;
}

void RenderTabsAreaLayout::performLayout() {
    const tk::BoxConstraints& limits = constraints();
    _hiddenTabs->indexes.clear();
    VisibleTabs tabs(*_tabsAreaTheme);
    double height = measureChildren(children(), _selectedTabIndex, limits.maxHeight, tabs);
    const tk::BorderSide& line = _tabsAreaTheme->gapBottomBorder();
    if (line.isVisible()) {
        height = std::max(height, line.width);
    }
    if (tk::RenderBox* buttonsArea = _buttonsArea()) {
        hideTabsThatDoNotFit(tabs, *buttonsArea, *_hiddenTabs, limits.maxWidth, height);
        tabs.updateOffsets();
        showChildren(tabs, *buttonsArea, !_hiddenTabs->indexes.empty(), limits.maxWidth, height);
    }
    setSize(limits.constrain({limits.maxWidth, height}));
}

void RenderTabsAreaLayout::paint(tk::Canvas& canvas, tk::Offset offset) {
    // The selected tab comes last so that its borders lie over its neighbours'.
    tk::RenderBox* selected = nullptr;
    for (const tk::RenderBoxPtr& child : children()) {
        const TabsAreaLayoutParentData& data = dataOf(*child);
        if (!data.visible) {
            continue;
        }
        if (data.selected) {
            selected = child.get();
        } else {
            paintChild(*child, canvas, offset);
        }
    }
    if (selected != nullptr) {
        paintChild(*selected, canvas, offset);
    }
    _paintBottomLine(canvas, offset);
}

// The line runs only where nothing covers the bottom edge: in positive gaps
// between tabs and from the last tab to the buttons area. Tabs draw their own
// borders.
void RenderTabsAreaLayout::_paintBottomLine(tk::Canvas& canvas, tk::Offset offset) const {
    const tk::BorderSide& line = _tabsAreaTheme->gapBottomBorder();
    if (!line.isVisible()) {
        return;
    }
    const double top = offset.dy + size().height - line.width;
    const auto draw = [&](double left, double width) {
        canvas.fillRect(tk::Rect::fromLTWH(left, top, width, line.width), line.color);
    };
    const double gap = _tabsAreaTheme->middleGap();
    double x = offset.dx;
    double tabsEnd = offset.dx;
    for (tk::RenderBox* tab : _visibleTabs()) {
        x += tab->size().width;
        if (gap > 0) {
            draw(x, gap);
        }
        x += gap;
        tabsEnd = offset.dx + tab->parentData().offset.dx + tab->size().width;
    }
    double rest = offset.dx + size().width - tabsEnd;
    tk::RenderBox* buttonsArea = _buttonsArea();
    if (buttonsArea != nullptr && dataOf(*buttonsArea).visible) {
        rest -= buttonsArea->size().width;
    }
    if (rest > 0) {
        draw(tabsEnd, rest);
    }
}

// The selected tab is offered the position first, as it is painted on top.
bool RenderTabsAreaLayout::hitTestChildren(tk::HitTestResult& result, tk::Offset position) {
    std::vector<tk::RenderBox*> order;
    for (const tk::RenderBoxPtr& child : children()) {
        const TabsAreaLayoutParentData& data = dataOf(*child);
        if (data.visible) {
            order.insert(data.selected ? order.begin() : order.end(), child.get());
        }
    }
    for (tk::RenderBox* child : order) {
        if (hitTestChild(*child, result, position)) {
            return true;
        }
    }
    return false;
}

TabsAreaLayout::TabsAreaLayout(std::vector<tk::WidgetPtr> children,
                               ButtonsAreaBuilder buttonsAreaBuilder, HiddenTabsPtr hiddenTabs,
                               std::optional<int> selectedIndex,
                               std::shared_ptr<const TabbedViewThemeData> theme, tk::KeyPtr key)
    : tk::RenderObjectWidget(std::move(key),
                             withButtonsArea(std::move(children), std::move(buttonsAreaBuilder))),
      hiddenTabs(std::move(hiddenTabs)),
      selectedIndex(selectedIndex),
      theme(std::move(theme)) {
    if (!this->hiddenTabs) {
        throw tk::ArgumentError("A tabs area layout needs a hidden tabs record.");
    }
    if (!this->theme) {
        throw tk::ArgumentError("A tabs area layout needs a theme.");
    }
}

// Aliases the theme, so the layout object keeps the whole theme alive and
// tells themes apart by the identity of their tabs area record.
std::shared_ptr<const TabsAreaThemeData> TabsAreaLayout::_tabsAreaTheme() const {
    return {theme, &theme->tabsArea};
}

tk::RenderBoxPtr TabsAreaLayout::createRenderObject(tk::BuildContext&) const {
    return std::make_shared<RenderTabsAreaLayout>(selectedIndex, _tabsAreaTheme(), hiddenTabs);
}

void TabsAreaLayout::updateRenderObject(tk::BuildContext&, tk::RenderBox& renderObject) const {
    auto& layout = static_cast<RenderTabsAreaLayout&>(renderObject);
    layout.setSelectedTabIndex(selectedIndex);
    layout.setTabsAreaTheme(_tabsAreaTheme());
    layout.setHiddenTabs(hiddenTabs);
}

}  // namespace tabs
