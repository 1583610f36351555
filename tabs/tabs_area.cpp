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
#include "toolkit/focus/focus_manager.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/focus.h"

namespace tabs {
namespace {

bool isPlainPress(const tk::KeyEvent& event) {
    return event.kind != tk::KeyEvent::Kind::up && !event.ctrl && !event.alt && !event.meta;
}

class TabsAreaState : public tk::State<TabsArea> {
public:
    // The strip is one stop of Tab traversal; in it Left and Right move the
    // focus between the tabs shown, Enter or Space select the focused tab and
    // Delete closes it, as its close button would.
    void initState() override {
        _focus.onKey = [this](const tk::KeyEvent& event) { return _onKey(event); };
        _focus.onFocusChange = [this](bool focused) {
            setState([&] {
                _focusedTab = focused ? _data().controller()->selectedIndex() : std::nullopt;
            });
        };
        _focus.traversalRect = [this] { return tk::windowRectOf(context()); };
        tk::attachFocus(_focus, context());
        // A strip built anew for a panel that had the focus (moved by a
        // drop) takes it back once the old strip is gone, after the build.
        context().binding().addPostFrameCallback([this, alive = std::weak_ptr<bool>(_alive)] {
            if (!alive.expired()) {
                _reclaimFocus();
            }
        });
    }

    tk::WidgetPtr build(tk::BuildContext& context) override {
        const std::shared_ptr<const TabbedViewThemeData> theme = TabbedViewTheme::of(context);
        const TabbedViewController& controller = *_data().controller();
        const int count = int(controller.tabs().size());
        // A selection made elsewhere (Ctrl+Tab, a click) takes the focus along.
        if (_focusedTab && controller.selectedIndex() != _shownSelection) {
            _focusedTab = controller.selectedIndex();
        }
        _shownSelection = controller.selectedIndex();
        if (_focusedTab) {
            _focusedTab =
                count == 0 ? std::nullopt : std::optional(std::clamp(*_focusedTab, 0, count - 1));
        }
        _letGoOfTabsGone();
        _focus.identity =
            _focusedTab ? controller.tabs().at(size_t(*_focusedTab))->content().get() : nullptr;
        std::vector<tk::WidgetPtr> tabs;
        for (int i = 0; i < count; ++i) {
            tabs.push_back(std::make_shared<TabWidget>(
                i, _getStatusFor(i), _data(),
                [this](std::optional<int> index) { _updateHighlightedIndex(index); },
                _focus.hasFocus() && _focusedTab == i, [this](int index) { _focusTab(index); }));
        }
        return std::make_shared<tk::Semantics>(
            [] { return tk::SemanticsProperties{.role = tk::SemanticsRole::pageTabList}; },
            std::make_shared<tk::ClipRect>(std::make_shared<TabsAreaLayout>(
                std::move(tabs),
                [this, theme](tk::BuildContext&, bool hasHiddenTabs) {
                    return _buttonsAreaBuilder(*theme, hasHiddenTabs);
                },
                _hiddenTabs, controller.selectedIndex(), theme)));
    }

private:
    const TabbedViewData& _data() const { return widget().data; }

    bool _onKey(const tk::KeyEvent& event) {
        if (!isPlainPress(event) || !_focusedTab) {
            return false;
        }
        const int at = *_focusedTab;
        switch (event.key) {
            case tk::KeyEvent::Key::left:
            case tk::KeyEvent::Key::right:
                _moveFocusedTab(event.key == tk::KeyEvent::Key::right ? 1 : -1);
                return true;
            case tk::KeyEvent::Key::enter:
            case tk::KeyEvent::Key::space:
                _data().controller()->setSelectedIndex(at);
                return true;
            case tk::KeyEvent::Key::del:
                if (_data().controller()->tabs().at(size_t(at))->closable()) {
                    // The strip keeps the focus: the tab is gone, not moved.
                    _focus.identity = nullptr;
                    closeTab(_data(), at);
                }
                return true;
            default:
                return false;
        }
    }

    // The focused tab left the strip (dragged to another place): the strip
    // that shows it now takes the focus.
    void _letGoOfTabsGone() {
        tk::FocusManager* manager = _focus.scope() == nullptr ? nullptr : _focus.scope()->manager();
        if (manager == nullptr || !_focus.hasFocus() || _focus.identity == nullptr) {
            return;
        }
        for (const std::shared_ptr<TabData>& tab : _data().controller()->tabs()) {
            if (tab->content().get() == _focus.identity) {
                return;
            }
        }
        _focusedTab.reset();
        manager->giveUpFocus(_focus);
    }

    void _reclaimFocus() {
        const tk::FocusManager* manager =
            _focus.scope() == nullptr ? nullptr : _focus.scope()->manager();
        if (manager == nullptr || manager->lostFocus() == nullptr) {
            return;
        }
        const TabList& tabs = _data().controller()->tabs();
        for (size_t i = 0; i < tabs.size(); ++i) {
            if (tabs[i]->content().get() == manager->lostFocus() && _focus.requestFocus()) {
                setState([&] { _focusedTab = int(i); });
                return;
            }
        }
    }

    void _focusTab(int index) {
        if (index < int(_data().controller()->tabs().size()) &&
            tk::requestFocus(_focus, context())) {
            setState([&] { _focusedTab = index; });
        }
    }

    // To the next tab shown that way; the hidden ones are the menu's.
    void _moveFocusedTab(int step) {
        const std::vector<int>& hidden = _hiddenTabs->indexes;
        const int count = int(_data().controller()->tabs().size());
        for (int i = *_focusedTab + step; i >= 0 && i < count; i += step) {
            if (std::find(hidden.begin(), hidden.end(), i) == hidden.end()) {
                setState([&] { _focusedTab = i; });
                return;
            }
        }
    }

    void _updateHighlightedIndex(std::optional<int> index) {
        // Tabs report on every mouse move over them, so without this test each move would rebuild
        // the whole strip.
        if (index != _highlightedIndex) {
            setState([&] { _highlightedIndex = index; });
        }
    }

    TabStatus _getStatusFor(int index) const {
        const TabbedViewController& controller = *_data().controller();
        if (index < 0 || index >= int(controller.tabs().size())) {
            throw tk::Exception("Invalid tab index: " + std::to_string(index));
        }
        // The selection is tested first, so a selected tab under the mouse still counts as
        // selected. An unset selection equals no index.
        if (controller.selectedIndex() == index) {
            return TabStatus::selected;
        }
        return _highlightedIndex == index ? TabStatus::highlighted : TabStatus::normal;
    }

    // Runs during layout; the menu button stands while tabs are hidden.
    tk::WidgetPtr _buttonsAreaBuilder(const TabbedViewThemeData& theme, bool hasHiddenTabs) {
        const TabsAreaThemeData& area = theme.tabsArea;
        const TabbedViewData& data = _data();
        if (data.tabsAreaButtons().empty() && !hasHiddenTabs) {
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
        const auto add = [&](TabButton button, TabButtonWidget::Lookup lookup) {
            widgets.push_back(std::make_shared<TabButtonWidget>(
                data, std::move(button), area.buttonIconSize(), look, true, std::move(lookup)));
        };
        if (hasHiddenTabs) {
            add({.icon = area.menuIcon(),
                 .menuBuilder = [this](tk::BuildContext&) { return _hiddenTabsMenuBuilder(); },
                 .name = "Show hidden tabs"},
                nullptr);
        }
        for (int at = 0; at < int(data.tabsAreaButtons().size()); ++at) {
            add(data.tabsAreaButtons()[size_t(at)],
                [at](const TabbedViewData& now) { return now.tabsAreaButton(at); });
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
    tk::FocusNode _focus;
    std::optional<int> _focusedTab;  // while the strip has the focus
    std::optional<int> _shownSelection;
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
