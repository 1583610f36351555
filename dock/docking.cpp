#include "dock/docking.h"

#include <algorithm>
#include <vector>

#include "dock/docking_drag.h"
#include "dock/widgets/docking_item_widget.h"
#include "dock/widgets/docking_tabs_widget.h"
#include "split/multi_split_view.h"
#include "toolkit/core/errors.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/focus.h"

namespace dock {
namespace {

class DockingState : public tk::State<Docking> {
public:
    void initState() override {
        _dragSubscription = dragModel->addListener([this] { _forceRebuild(); });
        _subscribe(widget().layout);
        // Escape ends a drag: the drop zones go, and the release drops nothing.
        _scope->onShortcut = [this](const tk::KeyEvent& event) {
            if (event.key != tk::KeyEvent::Key::escape || event.kind == tk::KeyEvent::Kind::up ||
                !dragModel->enable()) {
                return false;
            }
            dragModel->setEnable(false);
            return true;
        };
    }

    void didUpdateWidget(const Docking&) override {
        if (widget().layout != _layout) {
            _layout->removeListener(_layoutSubscription);
            _subscribe(widget().layout);
            // A drag begun over the layout before ends, as Escape ends it:
            // its panel is none of this layout's.
            if (dragModel->enable()) {
                dragModel->setEnable(false);
            }
        }
    }

    // The listeners capture this. The layout is shared and can outlive the state, so a listener
    // left behind would call setState on a destroyed object.
    void dispose() override {
        dragModel->removeListener(_dragSubscription);
        _layout->removeListener(_layoutSubscription);
    }

    tk::WidgetPtr build(tk::BuildContext&) override {
        const DockingLayout& layout = *widget().layout;
        tk::WidgetPtr shown;
        if (const std::shared_ptr<DropArea>& maximized = layout.maximizedArea()) {
            shown = _buildArea(std::dynamic_pointer_cast<DockingArea>(maximized));
        } else if (!layout.root()) {
            shown = tk::SizedBox::shrink();
        } else {
            shown = _buildArea(layout.root());
        }
        return std::make_shared<tk::FocusScope>(_scope, std::move(shown));
    }

    const std::shared_ptr<DockingDrag> dragModel = std::make_shared<DockingDrag>();
    const std::shared_ptr<tk::FocusScopeNode> _scope = std::make_shared<tk::FocusScopeNode>();

private:
    void _subscribe(std::shared_ptr<DockingLayout> layout) {
        _layout = std::move(layout);
        _shownMaximized = _layout->maximizedArea();
        _layoutSubscription = _layout->addListener([this] { _onLayoutChange(); });
    }

    void _onLayoutChange() {
        if (_layout->maximizedArea() != _shownMaximized) {
            _shownMaximized = _layout->maximizedArea();
            _carryFocus();
        }
        _forceRebuild();
    }

    // A maximize or a restore unmounts the panels it hides, and whatever had
    // the focus in them: the focus goes to the panel shown alone, and a
    // restore gives it back to what had it before the maximize, once that is
    // built again.
    void _carryFocus() {
        tk::FocusManager* manager = _scope->manager();
        tk::FocusNode* focused = manager == nullptr ? nullptr : manager->primaryFocus();
        if (focused == nullptr || !_scope->contains(*focused)) {
            return;
        }
        if (const void* shown = _shownPanel()) {
            _focusBeforeMaximize = focused->identity;
            manager->passFocus(shown);
        } else if (_focusBeforeMaximize != nullptr) {
            manager->passFocus(_focusBeforeMaximize);
            _focusBeforeMaximize = nullptr;
        }
    }

    // The content of the panel a maximize shows, as its tab strip knows it.
    const void* _shownPanel() const {
        if (auto item = std::dynamic_pointer_cast<DockingItem>(_shownMaximized)) {
            return item->content.get();
        }
        auto group = std::dynamic_pointer_cast<DockingTabs>(_shownMaximized);
        if (!group || group->children().empty()) {
            return nullptr;
        }
        const int last = int(group->children().size()) - 1;
        return group->children()[size_t(std::clamp(group->selectedIndex, 0, last))]->content.get();
    }

    void _forceRebuild() { setState(); }

    tk::WidgetPtr _buildArea(const std::shared_ptr<DockingArea>& area) const {
        const Docking& config = widget();
        if (auto item = std::dynamic_pointer_cast<DockingItem>(area)) {
            return std::make_shared<DockingItemWidget>(config.layout, dragModel, std::move(item),
                                                       config.itemMaximizable);
        }
        if (auto group = std::dynamic_pointer_cast<DockingTabs>(area)) {
            return std::make_shared<DockingTabsWidget>(config.layout, dragModel, std::move(group),
                                                       config.tabItemMaximizable,
                                                       config.tabsAreaMaximizable);
        }
        if (auto column = std::dynamic_pointer_cast<DockingColumn>(area)) {
            return _split(column, tk::Axis::vertical);
        }
        if (auto row = std::dynamic_pointer_cast<DockingRow>(area)) {
            return _split(row, tk::Axis::horizontal);
        }
        const DockingArea& unknown = *area;
        throw tk::UnimplementedError("Unrecognized runtimeType: " + tk::typeName(typeid(unknown)));
    }

    // A split view whose controller starts from the weights the area last
    // reported; a divider drag writes the new weights back.
    template <typename Parent>
    tk::WidgetPtr _split(const std::shared_ptr<Parent>& parent, tk::Axis axis) const {
        std::vector<tk::WidgetPtr> panes;
        for (const std::shared_ptr<DockingArea>& child : parent->children()) {
            panes.push_back(_buildArea(child));
        }
        std::vector<split::Area> areas;
        for (double weight : parent->weights) {
            areas.emplace_back(split::Area::Values{.weight = weight});
        }
        // A new controller is made on each build, so the weights stored in the area are what
        // carries divider positions over. Weights 1 and 3 give two areas; an empty list, as in a
        // newly constructed row, gives the controller none.
        auto controller = std::make_shared<split::MultiSplitViewController>(std::move(areas));
        // Every weight is set by the time the split view reports a change.
        auto onWeightChange = [parent, controller] {
            std::vector<double> weights;
            for (const split::Area& area : controller->areas()) {
                weights.push_back(area.weight().value());
            }
            // Stored without notifying the layout: a notification would rebuild the whole view
            // during the drag.
            parent->weights = std::move(weights);
        };
        return std::make_shared<split::MultiSplitView>(
            axis, std::move(panes), std::move(controller), std::move(onWeightChange));
    }

    std::shared_ptr<DockingLayout> _layout;
    std::shared_ptr<DropArea> _shownMaximized;
    // The identity of what had the focus when the shown panel was maximized.
    const void* _focusBeforeMaximize = nullptr;
    tk::ListenerHandle _layoutSubscription = 0;
    tk::ListenerHandle _dragSubscription = 0;
};

}  // namespace

Docking::Docking(std::shared_ptr<DockingLayout> layout, bool itemMaximizable,
                 bool tabItemMaximizable, bool tabsAreaMaximizable, tk::KeyPtr key)
    : tk::StatefulWidget(std::move(key)),
      layout(std::move(layout)),
      itemMaximizable(itemMaximizable),
      tabItemMaximizable(tabItemMaximizable),
      tabsAreaMaximizable(tabsAreaMaximizable) {}

std::unique_ptr<tk::StateBase> Docking::createState() const {
    return std::make_unique<DockingState>();
}

}  // namespace dock
