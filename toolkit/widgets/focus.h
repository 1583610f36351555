#pragma once

#include <memory>
#include <optional>

#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/focus/focus_manager.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// The scope of the nearest FocusScope above context, or the window's root
// scope.
FocusScopeNode& nearestFocusScope(const BuildContext& context);
// Puts node into the nearest scope above context (where it stays until it is
// destroyed or attached elsewhere).
void attachFocus(FocusNode& node, const BuildContext& context);
// attachFocus, then takes the focus; false when a modal scope elsewhere
// holds the keyboard.
bool requestFocus(FocusNode& node, const BuildContext& context);
// Where context's render box lies in the window, once it is laid out: the
// usual traversalRect of a node that is a Tab stop.
std::optional<Rect> windowRectOf(const BuildContext& context);

// Gives its subtree a focus scope of its own, attached to the scope around
// it while the widget's element lives. Shared: a route's scope outlives the
// widgets that show it.
class FocusScope : public StatefulWidget {
public:
    FocusScope(std::shared_ptr<FocusScopeNode> node, WidgetPtr child, KeyPtr key = nullptr);
    std::unique_ptr<StateBase> createState() const override;

    const std::shared_ptr<FocusScopeNode> node;
    const WidgetPtr child;
};

// The mark of the focused control: a thin line just inside its box, drawn
// under the child while visible. The child lies inside padding, so that a
// control's own padding and its ring are one box.
class FocusRing : public RenderObjectWidget {
public:
    static constexpr double kWidth = 1;
    static constexpr Color kColor{0xFF1565C0};

    FocusRing(bool visible, WidgetPtr child, EdgeInsets padding = {}, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const bool visible;
    const EdgeInsets padding;
};

}  // namespace tk
