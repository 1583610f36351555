#pragma once

#include "tabs/tabbed_view_data.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

// The region below the tabs area: the selected tab's content, the contents of
// kept-alive tabs mounted but hidden, and, while the menu is open, a blurred
// glass over the contents that closes the menu on a click, with the menu panel
// at the right edge. A change of its size closes an open menu.
class ContentArea : public tk::StatelessWidget {
public:
    explicit ContentArea(TabbedViewData data, tk::KeyPtr key = nullptr);
    tk::WidgetPtr build(tk::BuildContext& context) const override;

    const TabbedViewData data;
};

}  // namespace tabs
