#pragma once

#include <functional>
#include <optional>

#include "tabs/tab_button.h"
#include "tabs/tabbed_view_data.h"
#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

// One button of a tab or of the tabs area. A button that is not enabled, or
// has neither an action nor a menu builder, is drawn in the disabled color and
// leaves clicks, hovering and the cursor to what lies beneath it. A button
// with a menu builder opens the tabbed view's menu with the entries it
// answers, or closes the menu when one is open.
class TabButtonWidget : public tk::StatelessWidget {
public:
    // Where a press finds the button's callbacks: the button as the data
    // holds it when pressed, null once it is gone. A button built once and
    // kept through rebuilds of its view acts as the latest build gave it.
    using Lookup = std::function<const TabButton*(const TabbedViewData& data)>;

    struct Options {
        tk::Color normalColor;
        tk::Color hoverColor;
        tk::Color disabledColor;
        // Space around the icon.
        std::optional<tk::EdgeInsets> padding;
        // Behind the icon while the mouse is over an enabled button.
        std::optional<tk::BoxDecoration> hoverDecoration;
        // The buttons of a tab are pressed by the keys of the tab strip
        // (Delete closes), not reached by Tab.
        bool tabStop = true;
    };

    // Without a lookup, a press uses button's own callbacks.
    TabButtonWidget(TabbedViewData data, TabButton button, double iconSize, Options options,
                    bool enabled, Lookup lookup = nullptr, tk::KeyPtr key = nullptr);
    tk::WidgetPtr build(tk::BuildContext& context) const override;

    const TabbedViewData data;
    const TabButton button;
    const double iconSize;
    const Options options;
    const bool enabled;
    const Lookup lookup;

private:
    tk::WidgetPtr _look(bool enabled, bool hovering) const;
    void _press(tk::BuildContext& context) const;
    void _toggleMenu(const TabButton& pressed, tk::BuildContext& context) const;
};

}  // namespace tabs
