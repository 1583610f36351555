#include "dock/widgets/drop_widget.h"

#include <algorithm>
#include <vector>

#include "toolkit/controls/drag_target.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/layout_builder.h"

namespace dock {
namespace {

using DraggedItem = std::shared_ptr<DockingItem>;

// The share of the view's width (height) taken by a side (top, bottom) zone,
// and the least room those zones must leave between them.
constexpr double kSideShare = 0.3;
// In the same units as the constraints. The bands leave 40 % of the view between them, so they
// appear from a size of about 75.
constexpr double kLeastMiddle = 30;
constexpr tk::Color kHighlight{0x80000000};

// The panel a drag carries, as the layout holds it now. A tab kept through
// rebuilds of its view carries the panel as it was when the tab was built:
// the layout has since replaced it by a clone, which shares its buttons list,
// or the application has given the view a new tree, whose panel shows the
// same content. A panel that belongs to no layout, or that the layout does
// not show in either form, is carried as it is.
DraggedItem currentPanel(const DockingLayout& layout, const DraggedItem& dragged) {
    if (!dragged || dragged->layoutId() == layout.id() ||
        (dragged->layoutId() == -1 && !dragged->disposed())) {
        return dragged;
    }
    DraggedItem sameContent;
    for (const std::shared_ptr<DockingArea>& area : layout.layoutAreas()) {
        auto item = std::dynamic_pointer_cast<DockingItem>(area);
        if (item && item->buttons == dragged->buttons) {
            return item;
        }
        if (item && !sameContent && item->content == dragged->content) {
            sameContent = std::move(item);
        }
    }
    return sameContent ? sameContent : dragged;
}

// One drop zone of a DropWidget.
class DropAnchorWidget : public tk::StatelessWidget {
public:
    // Copies the pointers it needs instead of keeping a reference to the owner, which it could
    // outlive.
    DropAnchorWidget(const DropWidget& owner, DropPosition position)
        : layout(owner.layout),
          dockingItem(owner.dockingItem),
          dockingTabs(owner.dockingTabs),
          position(position) {}

    tk::WidgetPtr build(tk::BuildContext&) const override {
        auto self = std::static_pointer_cast<const DropAnchorWidget>(shared_from_this());
        return std::make_shared<tk::DragTarget<DraggedItem>>(
            [self](tk::BuildContext&, const std::vector<DraggedItem>& accepted,
                   const std::vector<DraggedItem>&) { return self->_buildDropWidget(accepted); },
            tk::DragTargetCallbacks<DraggedItem>{
                .onWillAccept =
                    [self](const DraggedItem& item) {
                        return self->_accepts(currentPanel(*self->layout, item));
                    },
                .onAccept =
                    [self](const DraggedItem& item) {
                        self->_drop(currentPanel(*self->layout, item));
                    },
            },
            tk::HitTestBehavior::opaque);
    }

    const std::shared_ptr<DockingLayout> layout;
    const std::shared_ptr<DockingItem> dockingItem;
    const std::shared_ptr<DockingTabs> dockingTabs;
    const DropPosition position;

private:
    bool _accepts(const DraggedItem& dragged) const {
        if (!dragged) {
            return false;
        }
        // A lone panel refuses itself at all positions, since it cannot be placed next to or into
        // itself.
        if (dockingItem) {
            return dragged != dockingItem;
        }
        const auto& group = dockingTabs->children();
        // For a group of A and B, A may be dropped on a side, which takes it out of the group, but
        // not on the center, where it already is. A panel from elsewhere is taken at all five
        // positions.
        const bool ownTab = std::find(group.begin(), group.end(), dragged) != group.end();
        return !(ownTab && position == DropPosition::center);
    }

    void _drop(const DraggedItem& dragged) const {
        if (!dragged) {
            return;
        }
        std::shared_ptr<DropArea> target;
        if (dockingItem) {
            target = dockingItem;
        } else {
            target = dockingTabs;
        }
        layout->moveItem(dragged, position, target);
    }

    static tk::WidgetPtr _buildDropWidget(const std::vector<DraggedItem>& accepted) {
        // Both branches expand, so the zone keeps its full size whether or not it is highlighted.
        if (accepted.empty()) {
            return tk::SizedBox::expand();
        }
        return tk::SizedBox::expand(
            std::make_shared<tk::DecoratedBox>(tk::BoxDecoration{.color = kHighlight}));
    }
};

}  // namespace

DropWidget::DropWidget(std::shared_ptr<DockingLayout> layout,
                       std::shared_ptr<DockingItem> dockingItem,
                       std::shared_ptr<DockingTabs> dockingTabs, tk::WidgetPtr tabbedView,
                       bool showsZones)
    : layout(std::move(layout)),
      dockingItem(std::move(dockingItem)),
      dockingTabs(std::move(dockingTabs)),
      tabbedView(std::move(tabbedView)),
      showsZones(showsZones) {}

std::shared_ptr<const DropWidget> DropWidget::item(std::shared_ptr<DockingLayout> layout,
                                                   std::shared_ptr<DockingItem> dockingItem,
                                                   tk::WidgetPtr tabbedView, bool showsZones) {
    return std::make_shared<DropWidget>(std::move(layout), std::move(dockingItem), nullptr,
                                        std::move(tabbedView), showsZones);
}

std::shared_ptr<const DropWidget> DropWidget::tabs(std::shared_ptr<DockingLayout> layout,
                                                   std::shared_ptr<DockingTabs> dockingTabs,
                                                   tk::WidgetPtr tabbedView, bool showsZones) {
    return std::make_shared<DropWidget>(std::move(layout), nullptr, std::move(dockingTabs),
                                        std::move(tabbedView), showsZones);
}

tk::WidgetPtr DropWidget::build(tk::BuildContext&) const {
    auto self = std::static_pointer_cast<const DropWidget>(shared_from_this());
    return std::make_shared<tk::LayoutBuilder>(
        [self](tk::BuildContext&, const tk::BoxConstraints& constraints) {
            const auto zone = [&](DropPosition position, tk::PositionedEdges edges) {
                // Keyed, so that a zone keeps its hovering drags when the zones
                // before it come or go with a change of size.
                return std::make_shared<tk::Positioned>(
                    edges, std::make_shared<DropAnchorWidget>(*self, position),
                    tk::makeValueKey(static_cast<int>(position)));
            };
            std::vector<tk::WidgetPtr> layers{self->tabbedView};
            if (!self->showsZones) {
                return std::make_shared<tk::Stack>(std::move(layers));
            }
            layers.push_back(
                zone(DropPosition::center, {.left = 0, .top = 0, .right = 0, .bottom = 0}));
            const double width = constraints.maxWidth;
            const double side = kSideShare * width;
            if (constraints.hasBoundedWidth() && width - 2 * side >= kLeastMiddle) {
                layers.push_back(
                    zone(DropPosition::left, {.left = 0, .top = 0, .bottom = 0, .width = side}));
                layers.push_back(
                    zone(DropPosition::right, {.top = 0, .right = 0, .bottom = 0, .width = side}));
            }
            const double height = constraints.maxHeight;
            const double band = kSideShare * height;
            if (constraints.hasBoundedHeight() && height - 2 * band >= kLeastMiddle) {
                layers.push_back(
                    zone(DropPosition::top, {.left = 0, .top = 0, .right = 0, .height = band}));
                layers.push_back(zone(DropPosition::bottom,
                                      {.left = 0, .right = 0, .bottom = 0, .height = band}));
            }
            return std::make_shared<tk::Stack>(std::move(layers));
        });
}

}  // namespace dock
