#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tabs/theme/tabbed_view_theme_data.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tabs {

// The tabs that did not fit in the last layout pass of a tabs area, in the
// order in which they were hidden (right to left). The layout pass is the
// only writer; the tabs area reads it to build its menu button and menu.
struct HiddenTabs {
    std::vector<int> indexes;
};

using HiddenTabsPtr = std::shared_ptr<HiddenTabs>;

// What a tabs area layout keeps about each child. Both flags are rewritten by
// every pass.
struct TabsAreaLayoutParentData : tk::ParentData {
    // Shown in this pass: only visible children are painted and hit-tested.
    bool visible = false;
    bool selected = false;

    void reset() { visible = selected = false; }
};

// Places the tabs from the left and the buttons area (the last child) at the
// right end, hides from the right the tabs that do not fit while keeping the
// selected one, stands every shown child on the bottom of the strip, draws the
// bottom line where no tab covers it and paints the selected tab over its
// neighbours. The theme and the hidden tabs record are never null.
class RenderTabsAreaLayout : public tk::RenderBox {
public:
    RenderTabsAreaLayout(std::optional<int> selectedTabIndex,
                         std::shared_ptr<const TabsAreaThemeData> tabsAreaTheme,
                         HiddenTabsPtr hiddenTabs);

    std::optional<int> selectedTabIndex() const { return _selectedTabIndex; }
    void setSelectedTabIndex(std::optional<int> selectedTabIndex);
    const std::shared_ptr<const TabsAreaThemeData>& tabsAreaTheme() const { return _tabsAreaTheme; }
    // Another object asks for a new layout, even with equal contents.
    void setTabsAreaTheme(std::shared_ptr<const TabsAreaThemeData> tabsAreaTheme);
    const HiddenTabsPtr& hiddenTabs() const { return _hiddenTabs; }
    void setHiddenTabs(HiddenTabsPtr hiddenTabs);

    void paint(tk::Canvas& canvas, tk::Offset offset) override;
    // The buttons area and the tabs that fit.
    bool showsChild(const tk::RenderBox& child) const override;

protected:
    void setupParentData(tk::RenderBox& child) override;
    void performLayout() override;
    bool hitTestChildren(tk::HitTestResult& result, tk::Offset position) override;

private:
    void _paintBottomLine(tk::Canvas& canvas, tk::Offset offset) const;
    std::vector<tk::RenderBox*> _visibleTabs() const;
    tk::RenderBox* _buttonsArea() const;

    std::optional<int> _selectedTabIndex;
    std::shared_ptr<const TabsAreaThemeData> _tabsAreaTheme;
    HiddenTabsPtr _hiddenTabs;
};

// The strip of a tabs area: the tabs, then the buttons area, which is built
// during layout by buttonsAreaBuilder, told whether tabs are hidden (then it
// adds the menu button). The builder runs again whenever the constraints of
// the buttons area change (a hidden tab changes them) and whenever a new
// TabsAreaLayout replaces this one.
class TabsAreaLayout : public tk::RenderObjectWidget {
public:
    using ButtonsAreaBuilder = std::function<tk::WidgetPtr(tk::BuildContext&, bool hasHiddenTabs)>;

    // Throws tk::ArgumentError when a tab, the builder, the hidden tabs record
    // or the theme is missing.
    TabsAreaLayout(std::vector<tk::WidgetPtr> children, ButtonsAreaBuilder buttonsAreaBuilder,
                   HiddenTabsPtr hiddenTabs, std::optional<int> selectedIndex,
                   std::shared_ptr<const TabbedViewThemeData> theme, tk::KeyPtr key = nullptr);
    tk::RenderBoxPtr createRenderObject(tk::BuildContext& context) const override;
    void updateRenderObject(tk::BuildContext& context, tk::RenderBox& renderObject) const override;

    const HiddenTabsPtr hiddenTabs;
    const std::optional<int> selectedIndex;
    const std::shared_ptr<const TabbedViewThemeData> theme;

private:
    std::shared_ptr<const TabsAreaThemeData> _tabsAreaTheme() const;
};

}  // namespace tabs
