#pragma once

#include <functional>
#include <optional>

#include "tabs/tab_status.h"
#include "tabs/tabbed_view_data.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

// One tab of the tabs area: its label, its buttons and, when it is closable,
// a close button, drawn in the look of its status. A click selects the tab.
// Its buttons react only while it is selected; on any other tab a click on
// them selects the tab, so closing a tab that is not selected takes two
// clicks. The tab tells the tabs area while the mouse is over it.
class TabWidget : public tk::StatelessWidget {
public:
    using UpdateHighlightedIndex = std::function<void(std::optional<int> index)>;
    using FocusTab = std::function<void(int index)>;

    // focused: the tab strip has the keyboard focus on this tab, which shows
    // the focus ring. focusTab gives it that focus (for screen readers).
    TabWidget(int index, TabStatus status, TabbedViewData data,
              UpdateHighlightedIndex updateHighlightedIndex, bool focused = false,
              FocusTab focusTab = nullptr, tk::KeyPtr key = nullptr);
    tk::WidgetPtr build(tk::BuildContext& context) const override;

    const int index;
    const TabStatus status;
    const TabbedViewData data;
    const UpdateHighlightedIndex updateHighlightedIndex;
    const bool focused;
    const FocusTab focusTab;
};

// Closes the tab as its close button does: only when the interceptor, if
// any, answers true.
void closeTab(const TabbedViewData& data, int index);

}  // namespace tabs
