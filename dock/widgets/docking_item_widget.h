#pragma once

#include <functional>
#include <memory>

#include "dock/layout/docking_area.h"
#include "dock/layout/docking_layout.h"
#include "dock/widgets/draggable_widget.h"
#include "tabs/tab_button.h"
#include "tabs/tab_data.h"

namespace dock {

// A panel that stands alone: a tabbed view of one tab, with a maximize (or,
// while it is the maximized area, a restore) button when the panel is
// maximizable, and a close button when it is closable.
class DockingItemWidget : public DraggableWidget {
public:
    DockingItemWidget(std::shared_ptr<DockingLayout> layout, std::shared_ptr<DockingDrag> dragModel,
                      std::shared_ptr<DockingItem> dockingItem, bool itemMaximizable);

    tk::WidgetPtr build(tk::BuildContext& context) const override;

    const std::shared_ptr<DockingLayout> layout;
    const std::shared_ptr<DockingItem> dockingItem;
    // Decides for a panel whose own maximizable is unset.
    const bool itemMaximizable;
};

// The button that maximizes `area` (through maximize), or restores the layout
// while `area` is the maximized one.
tabs::TabButton maximizeOrRestoreButton(const std::shared_ptr<DockingLayout>& layout,
                                        const std::shared_ptr<DropArea>& area,
                                        std::function<void()> maximize);

// The tab of one panel: its name, content and close permission, its own
// buttons, then its maximize or restore button when it is maximizable (its
// own setting, or maximizableByDefault when it has none).
std::shared_ptr<tabs::TabData> buildTabData(const std::shared_ptr<DockingLayout>& layout,
                                            const std::shared_ptr<DockingItem>& dockingItem,
                                            bool maximizableByDefault);

}  // namespace dock
