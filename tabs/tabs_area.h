#pragma once

#include "tabs/tabbed_view_data.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

// The strip at the top of a tabbed view: the tabs from the left, each drawn
// in the look of its status, and the buttons area at the right end with the
// caller's buttons and, while tabs are hidden, a menu button left of them
// whose menu lists the hidden tabs.
class TabsArea : public tk::StatefulWidget {
public:
    explicit TabsArea(TabbedViewData data, tk::KeyPtr key = nullptr);
    std::unique_ptr<tk::StateBase> createState() const override;

    const TabbedViewData data;
};

}  // namespace tabs
