#include "tabs/tabbed_view.h"

#include <algorithm>

#include "tabs/content_area.h"
#include "tabs/tabs_area.h"
#include "toolkit/core/errors.h"
#include "toolkit/focus/focus_manager.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/focus.h"

namespace tabs {
namespace {

constexpr int kTabsAreaId = 1;
constexpr int kContentAreaId = 2;

// The tabs area across the whole width at the top, as tall as it makes
// itself; the content area takes whatever height is left, never less than 0.
class TabbedViewLayout : public tk::MultiChildLayoutDelegate {
public:
    void performLayout(tk::Size size) override {
        const tk::Size tabsArea =
            layoutChild(kTabsAreaId, tk::BoxConstraints(size.width, size.width, 0, size.height));
        positionChild(kTabsAreaId, {0, 0});
        const double contentHeight = std::max(0.0, size.height - tabsArea.height);
        layoutChild(kContentAreaId, tk::BoxConstraints::tightFor(size.width, contentHeight));
        positionChild(kContentAreaId, {0, tabsArea.height});
    }

    bool shouldRelayout(const tk::MultiChildLayoutDelegate&) const override { return false; }
};

class TabbedViewState : public tk::State<TabbedView> {
public:
    void initState() override {
        _subscribe();
        _scope->onShortcut = [this](const tk::KeyEvent& event) { return _onShortcut(event); };
    }

    void didUpdateWidget(const TabbedView& oldWidget) override {
        if (oldWidget.options.controller != widget().options.controller) {
            oldWidget.options.controller->removeListener(_subscription);
            _subscribe();
        }
    }

    void dispose() override { widget().options.controller->removeListener(_subscription); }

    // The parts are built again only when what they show changed: a new
    // controller of tabs that look the same, as a caller makes on every build
    // of its own, leaves them as they are, acting on the new controller and
    // callbacks through the data.
    tk::WidgetPtr build(tk::BuildContext& context) override {
        const TabbedView::Options& options = widget().options;
        const TabbedViewController& controller = *options.controller;
        std::vector<TabButton> areaButtons;
        if (options.tabsAreaButtonsBuilder) {
            areaButtons = options.tabsAreaButtonsBuilder(context, int(controller.tabs().size()));
        }
        const bool unchanged = _built && !_controllerChanged && !_partsOutdated &&
                               _showsTheSame(controller, areaButtons);
        TabbedViewData::Fields fields{
            .controller = options.controller,
            .onTabClose = options.onTabClose,
            .tabCloseInterceptor = options.tabCloseInterceptor,
            .tabsAreaButtons = std::move(areaButtons),
            .draggableTabBuilder = options.draggableTabBuilder,
            .menuItems = _menuItems,
            // Also called from loop tasks, which may run after this state is gone.
            .updateMenuItems =
                [this, alive = std::weak_ptr<bool>(_alive)](MenuItemList items) {
                    if (alive.lock()) {
                        _setMenuItems(std::move(items));
                    }
                },
        };
        if (_data) {
            _data->update(std::move(fields));
        } else {
            _data.emplace(std::move(fields));
        }
        if (unchanged) {
            return _built;
        }
        _partsOutdated = _controllerChanged;
        _controllerChanged = false;
        _shownTabs = controller.tabs();
        _shownSelection = controller.selectedIndex();
        _shownMenuOpen = !_menuItems->empty();
        _built = std::make_shared<tk::FocusScope>(
            _scope,
            std::make_shared<tk::CustomMultiChildLayout>(
                std::make_shared<TabbedViewLayout>(),
                std::vector<tk::WidgetPtr>{
                    std::make_shared<tk::LayoutId>(kTabsAreaId, std::make_shared<TabsArea>(*_data)),
                    std::make_shared<tk::LayoutId>(kContentAreaId,
                                                   std::make_shared<ContentArea>(*_data)),
                }));
        return _built;
    }

private:
    // A new controller starts a new history: its selection is taken as seen,
    // without telling onTabSelection.
    void _subscribe() {
        const std::shared_ptr<TabbedViewController>& controller = widget().options.controller;
        _subscription = controller->addListener([this] { _rebuildByTabOrSelection(); });
        _lastSelectedIndex = controller->selectedIndex();
    }

    void _rebuildByTabOrSelection() {
        // The rebuild is asked for first, so that a callback that throws
        // still leaves the view showing what its controller holds. In place:
        // the parts built from the old data see the menu closed too.
        setState([this] {
            _menuItems->clear();
            _controllerChanged = true;
        });
        const std::optional<int> selectedIndex = widget().options.controller->selectedIndex();
        if (selectedIndex != _lastSelectedIndex) {
            _lastSelectedIndex = selectedIndex;
            // A copy: the callback may rebuild the caller, which replaces this widget.
            const TabbedView::TabSelectionCallback onTabSelection = widget().options.onTabSelection;
            if (onTabSelection) {
                onTabSelection(selectedIndex);
            }
        }
    }

    // Taken before whatever has the focus, the page among them: Ctrl+Tab
    // and Ctrl+Shift+Tab switch the tabs of the view that holds the focus,
    // Escape closes an open menu.
    bool _onShortcut(const tk::KeyEvent& event) {
        const bool down = event.kind != tk::KeyEvent::Kind::up;
        if (event.alt || event.meta) {
            return false;
        }
        if (down && event.key == tk::KeyEvent::Key::escape && !event.ctrl && !_menuItems->empty()) {
            _setMenuItems({});
            return true;
        }
        if (event.key != tk::KeyEvent::Key::tab || !event.ctrl || !_holdsFocus()) {
            return false;
        }
        // Its release too, so that the page never hears half of the key.
        if (!down) {
            return true;
        }
        TabbedViewController& controller = *widget().options.controller;
        const int count = int(controller.tabs().size());
        if (count > 1) {
            const int at = controller.selectedIndex().value_or(0);
            controller.setSelectedIndex((at + (event.shift ? count - 1 : 1)) % count);
        }
        return true;
    }

    bool _holdsFocus() const {
        const tk::FocusManager* manager = _scope->manager();
        const tk::FocusNode* focused = manager == nullptr ? nullptr : manager->primaryFocus();
        return focused != nullptr && _scope->contains(*focused);
    }

    // Against the last build, whose tabs area buttons the data still holds.
    bool _showsTheSame(const TabbedViewController& controller,
                       const std::vector<TabButton>& areaButtons) const {
        const std::vector<TabButton>& shownButtons = _data->tabsAreaButtons();
        return !_shownMenuOpen && _menuItems->empty() &&
               controller.selectedIndex() == _shownSelection &&
               std::equal(
                   _shownTabs.begin(), _shownTabs.end(), controller.tabs().begin(),
                   controller.tabs().end(),
                   [](const std::shared_ptr<TabData>& shown, const std::shared_ptr<TabData>& now) {
                       return shown->looksSameAs(*now);
                   }) &&
               std::equal(shownButtons.begin(), shownButtons.end(), areaButtons.begin(),
                          areaButtons.end(), [](const TabButton& shown, const TabButton& now) {
                              return looksSame(shown, now);
                          });
    }

    void _setMenuItems(MenuItemList items) {
        setState([&] { _menuItems = std::make_shared<MenuItemList>(std::move(items)); });
    }

    std::optional<int> _lastSelectedIndex;
    // Given to the parts once and updated by every build.
    std::optional<TabbedViewData> _data;
    // The last parts built, and what they were built from.
    tk::WidgetPtr _built;
    TabList _shownTabs;
    std::optional<int> _shownSelection;
    bool _shownMenuOpen = false;
    // A tab or the selection changed under the widget that made the
    // controller: the parts built for that change come from the old widget,
    // whose callbacks may expect the tabs as they were (a tab wrapper that
    // finds the tab's panel by its index), so the next widget builds them
    // anew.
    bool _controllerChanged = false;
    bool _partsOutdated = false;
    std::shared_ptr<MenuItemList> _menuItems = std::make_shared<MenuItemList>();
    tk::ListenerHandle _subscription = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    const std::shared_ptr<tk::FocusScopeNode> _scope = std::make_shared<tk::FocusScopeNode>();
};

}  // namespace

TabbedView::TabbedView(Options options, tk::KeyPtr key)
    : tk::StatefulWidget(std::move(key)), options(std::move(options)) {
    if (!this->options.controller) {
        throw tk::ArgumentError("controller must not be null");
    }
    if (!this->options.draggableTabBuilder) {
        throw tk::ArgumentError("draggableTabBuilder must not be null");
    }
}

std::unique_ptr<tk::StateBase> TabbedView::createState() const {
    return std::make_unique<TabbedViewState>();
}

}  // namespace tabs
