#pragma once

#include "tabs/icon_provider.h"
#include "tabs/tab_status.h"
#include "tabs/theme/tab_status_theme_data.h"
#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/text_style.h"

namespace tabs {

// The look of every tab, with the overrides of the selected and the
// highlighted status.
class TabThemeData {
public:
    struct Fields {
        // Inside a tab that shows buttons or a close button.
        tk::EdgeInsets padding;
        // Inside a tab that shows only its label, whatever its status.
        tk::EdgeInsets paddingWithoutButton;
        // Of a tab whose status sets no decoration.
        tk::BoxDecoration decoration;
        tk::TextStyle textStyle;
        // Stored as at least 6.
        double buttonIconSize = 0;
        tk::Color normalButtonColor;
        tk::Color hoverButtonColor;
        tk::Color disabledButtonColor;
        tk::BoxDecoration hoverButtonBackground;
        IconProvider closeIcon;
        TabStatusThemeData selectedStatus;
        TabStatusThemeData highlightedStatus;
        // Space right of the label before a close button or buttons; stored
        // as at least 0.
        double buttonsOffset = 0;
        tk::EdgeInsets buttonPadding;
    };

    explicit TabThemeData(Fields fields);

    const tk::EdgeInsets& padding() const { return _fields.padding; }
    const tk::EdgeInsets& paddingWithoutButton() const { return _fields.paddingWithoutButton; }
    const tk::BoxDecoration& decoration() const { return _fields.decoration; }
    const tk::TextStyle& textStyle() const { return _fields.textStyle; }
    double buttonIconSize() const { return _fields.buttonIconSize; }
    tk::Color normalButtonColor() const { return _fields.normalButtonColor; }
    tk::Color hoverButtonColor() const { return _fields.hoverButtonColor; }
    tk::Color disabledButtonColor() const { return _fields.disabledButtonColor; }
    const tk::BoxDecoration& hoverButtonBackground() const { return _fields.hoverButtonBackground; }
    const IconProvider& closeIcon() const { return _fields.closeIcon; }
    const TabStatusThemeData& selectedStatus() const { return _fields.selectedStatus; }
    const TabStatusThemeData& highlightedStatus() const { return _fields.highlightedStatus; }
    double buttonsOffset() const { return _fields.buttonsOffset; }
    const tk::EdgeInsets& buttonPadding() const { return _fields.buttonPadding; }

private:
    Fields _fields;
};

// The overrides of a status: none for a normal tab.
const TabStatusThemeData& tabStatusTheme(const TabThemeData& theme, TabStatus status);

// The values of a tab's look that vary with its status.
struct TabAppearance {
    tk::BoxDecoration decoration;
    tk::EdgeInsets padding;
};

// labelOnly: the tab shows neither buttons nor a close button.
TabAppearance resolveTabAppearance(const TabThemeData& theme, TabStatus status, bool labelOnly);

}  // namespace tabs
