#pragma once

#include "tabs/tabbed_view_data.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

// The panel of a tabbed view's open menu: a scrolling list of the entries of
// TabbedViewData::menuItems, with lines between them when the theme asks for
// them. Choosing an entry closes the menu, then runs the entry's action.
// Its size comes from its parent, whose height must be bounded.
class TabbedViewMenuWidget : public tk::StatelessWidget {
public:
    explicit TabbedViewMenuWidget(TabbedViewData data, tk::KeyPtr key = nullptr);
    tk::WidgetPtr build(tk::BuildContext& context) const override;

    const TabbedViewData data;
};

}  // namespace tabs
