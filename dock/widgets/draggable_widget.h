#pragma once

#include <memory>
#include <string>

#include "dock/docking_drag.h"
#include "dock/layout/docking_area.h"
#include "toolkit/widgets/framework.h"

namespace dock {

// The base of the panel and group views: every tab they show is a drag
// source that carries its panel and switches the view's drop zones on.
class DraggableWidget : public tk::StatelessWidget {
public:
    explicit DraggableWidget(std::shared_ptr<DockingDrag> dragModel, tk::KeyPtr key = nullptr);

    // The tab stays in place while the feedback follows the pointer. The drop
    // zones are switched off at the end of every drag, whether a zone took the
    // panel or not, so that none is left over the workspace.
    tk::WidgetPtr buildDraggable(const std::shared_ptr<DockingItem>& item, tk::WidgetPtr tab) const;
    // The label that follows the pointer: one line, 30 to 150 wide.
    static tk::WidgetPtr buildFeedback(const std::string& text);

    const std::shared_ptr<DockingDrag> dragModel;
};

}  // namespace dock
