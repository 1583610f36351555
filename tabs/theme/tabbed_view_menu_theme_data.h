#pragma once

#include <optional>

#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/painting/border.h"
#include "toolkit/painting/text_style.h"

namespace tabs {

// The look of the menu of hidden tabs.
class TabbedViewMenuThemeData {
public:
    struct Fields {
        // Around the menu box.
        tk::EdgeInsets margin;
        // Around the text of each entry.
        tk::EdgeInsets menuItemPadding;
        tk::TextStyle textStyle;
        tk::Border border;
        tk::Color color;
        // Fill of the hovered entry.
        tk::Color hoverColor;
        // Lines between entries show only when wider than 0 and with a color.
        // Stored as at least 0.
        double dividerThickness = 0;
        std::optional<tk::Color> dividerColor;
        // The menu takes the smaller of this and the width available. Stored
        // as at least 0.
        double maxWidth = 0;
    };

    explicit TabbedViewMenuThemeData(Fields fields);

    const tk::EdgeInsets& margin() const { return _fields.margin; }
    const tk::EdgeInsets& menuItemPadding() const { return _fields.menuItemPadding; }
    const tk::TextStyle& textStyle() const { return _fields.textStyle; }
    const tk::Border& border() const { return _fields.border; }
    tk::Color color() const { return _fields.color; }
    tk::Color hoverColor() const { return _fields.hoverColor; }
    double dividerThickness() const { return _fields.dividerThickness; }
    const std::optional<tk::Color>& dividerColor() const { return _fields.dividerColor; }
    double maxWidth() const { return _fields.maxWidth; }

private:
    Fields _fields;
};

}  // namespace tabs
