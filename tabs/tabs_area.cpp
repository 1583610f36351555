#include "tabs/tabs_area.h"

#include <algorithm>
#include <string>

#include "tabs/bordered_box.h"
#include "tabs/flow_layout.h"
#include "tabs/tab_button_widget.h"
#include "tabs/tab_widget.h"
#include "tabs/tabs_area_layout.h"
#include "tabs/theme/tabbed_view_theme.h"
#include "toolkit/core/errors.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/widgets/basic.h"

namespace tabs {
namespace {

class TabsAreaState : public tk::State<TabsArea> {
public:
    tk::WidgetPtr build(tk::BuildContext& context) override {
        const std::shared_ptr<const TabbedViewThemeData> theme = TabbedViewTheme::of(context);
        const TabbedViewController& controller = *_data().controller();
        std::vector<tk::WidgetPtr> tabs;
        for (int i = 0; i < int(controller.tabs().size()); ++i) {
            tabs.push_back(std::make_shared<TabWidget>(
                i, _getStatusFor(i), _data(),
                [this](std::optional<int> index) { _updateHighlightedIndex(index); }));
        }
        return std::make_shared<tk::Semantics>(
            tk::SemanticsProperties{.role = tk::SemanticsRole::pageTabList},
            std::make_shared<tk::ClipRect>(std::make_shared<TabsAreaLayout>(
                std::move(tabs),
                [this, theme](tk::BuildContext& context) {
                    return _buttonsAreaBuilder(context, *theme);
                },
                _hiddenTabs, controller.selectedIndex(), theme)));
    }

private:
    const TabbedViewData& _data() const { return widget().data; }

    void _updateHighlightedIndex(std::optional<int> index) {
        if (index != _highlightedIndex) {
            setState([&] { _highlightedIndex = index; });
        }
    }

    TabStatus _getStatusFor(int index) const {
        const TabbedViewController& controller = *_data().controller();
        if (index < 0 || index >= int(controller.tabs().size())) {
            throw tk::Exception("Invalid tab index: " + std::to_string(index));
        }
        if (controller.selectedIndex() == index) {
            return TabStatus::selected;
        }
        return _highlightedIndex == index ? TabStatus::highlighted : TabStatus::normal;
    }

    // Runs during layout, after the layout pass has recorded which tabs are
    // hidden so far.
    tk::WidgetPtr _buttonsAreaBuilder(tk::BuildContext& context, const TabbedViewThemeData& theme) {
        const TabsAreaThemeData& area = theme.tabsArea;
        const TabbedViewData& data = _data();
        std::vector<TabButton> buttons;
        if (data.tabsAreaButtonsBuilder()) {
            buttons = data.tabsAreaButtonsBuilder()(context, int(data.controller()->tabs().size()));
        }
        if (!_hiddenTabs->indexes.empty()) {
            buttons.insert(
                buttons.begin(),
                TabButton{
                    .icon = area.menuIcon(),
                    .menuBuilder = [this](tk::BuildContext&) { return _hiddenTabsMenuBuilder(); },
                    .name = "Show hidden tabs"});
        }
        if (buttons.empty()) {
            return std::make_shared<tk::SizedBox>(0, std::nullopt);
        }
        const TabButtonWidget::Options look{
            .normalColor = area.normalButtonColor(),
            .hoverColor = area.hoverButtonColor(),
            .disabledColor = area.disabledButtonColor(),
            .padding = area.buttonPadding(),
            .hoverDecoration = area.hoverButtonBackground(),
        };
        std::vector<tk::WidgetPtr> widgets;
        for (TabButton& button : buttons) {
            widgets.push_back(std::make_shared<TabButtonWidget>(data, std::move(button),
                                                                area.buttonIconSize(), look, true));
        }
        tk::WidgetPtr row =
            std::make_shared<FlowLayout>(std::move(widgets), false, VerticalAlignment::center);
        if (area.buttonsAreaDecoration() == tk::BoxDecoration{} &&
            area.buttonsAreaPadding() == tk::EdgeInsets{}) {
            return row;
        }
        return borderedBox(area.buttonsAreaDecoration(),
                           std::make_shared<tk::Padding>(area.buttonsAreaPadding(), row));
    }

    // The entries are fixed here: laying the strip out again while the menu
    // is open changes the hidden tabs but not the menu. The menu stays open
    // when the view gets a new controller, so an entry selects on the
    // controller shown when it is chosen, as long as that one still has the
    // tab.
    MenuItemList _hiddenTabsMenuBuilder() {
        std::vector<int>& indexes = _hiddenTabs->indexes;
        std::sort(indexes.begin(), indexes.end());
        const TabbedViewController& controller = *_data().controller();
        MenuItemList items;
        for (int index : indexes) {
            items.push_back({.text = controller.tabs().at(size_t(index))->text(),
                             .onSelection = [this, alive = std::weak_ptr<bool>(_alive), index] {
                                 if (alive.lock()) {
                                     _select(index);
                                 }
                             }});
        }
        return items;
    }

    void _select(int index) {
        TabbedViewController& controller = *_data().controller();
        if (index < int(controller.tabs().size())) {
            controller.setSelectedIndex(index);
        }
    }

    std::optional<int> _highlightedIndex;
    const HiddenTabsPtr _hiddenTabs = std::make_shared<HiddenTabs>();
    // The menu's entries may outlive this state.
    const std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace

TabsArea::TabsArea(TabbedViewData data, tk::KeyPtr key)
    : tk::StatefulWidget(std::move(key)), data(std::move(data)) {}

std::unique_ptr<tk::StateBase> TabsArea::createState() const {
    return std::make_unique<TabsAreaState>();
}

}  // namespace tabs
