#pragma once

#include <memory>

#include "tabs/theme/tabbed_view_theme_data.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

// Gives the tabbed views below it their theme.
class TabbedViewTheme : public tk::InheritedWidget {
public:
    // Throws tk::ArgumentError for a missing theme.
    TabbedViewTheme(std::shared_ptr<const TabbedViewThemeData> data, tk::WidgetPtr child,
                    tk::KeyPtr key = nullptr);

    // The theme of the nearest TabbedViewTheme above context, or the classic
    // theme when there is none; the caller is rebuilt when that theme changes.
    static std::shared_ptr<const TabbedViewThemeData> of(tk::BuildContext& context);

    bool updateShouldNotify(const tk::InheritedWidget& oldWidget) const override;

    const std::shared_ptr<const TabbedViewThemeData> data;
};

}  // namespace tabs
