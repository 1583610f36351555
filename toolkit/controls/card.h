#pragma once

#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/widgets/framework.h"

namespace tk {

struct CardStyle {
    Color color = colors::white;  // may be transparent
    double radius = 4;            // of the rounded corners
    EdgeInsets margin = EdgeInsets::all(4);
    // Whether the child is cut to the rounded shape (anti-aliased), so
    // that square content does not stick out at the corners.
    bool clipsChild = false;

    bool operator==(const CardStyle&) const = default;
};

// A flat panel with rounded corners behind its child: no shadow, no border.
// It is as big as its child, plus the margin around it.
class Card : public StatelessWidget {
public:
    // Throws ArgumentError for a radius that is negative or not finite.
    explicit Card(WidgetPtr child, CardStyle style = {}, KeyPtr key = nullptr);
    WidgetPtr build(BuildContext& context) const override;

    const WidgetPtr child;
    const CardStyle style;
};

}  // namespace tk
