#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tabs/tab_data.h"
#include "toolkit/core/change_notifier.h"

namespace tabs {

using TabList = std::vector<std::shared_ptr<TabData>>;

// The tabs of a tabbed view and the selected one. Every write notifies, and
// every notification of a tab in the list is repeated to the observers.
//
// The selection is unset exactly when there are no tabs; otherwise it lies
// within the list. Tabs are never added or moved: a new tab set means a new
// controller.
class TabbedViewController : public tk::ChangeNotifier {
public:
    // The list is shared with the creator, not copied. The first tab, if any,
    // is selected. Throws tk::ArgumentError for a missing list or tab.
    explicit TabbedViewController(std::shared_ptr<TabList> tabs);
    ~TabbedViewController() override;

    const TabList& tabs() const { return *_tabs; }
    std::optional<int> selectedIndex() const { return _selectedIndex; }

    // Notifies even when the index does not change, so that observers see
    // every selection attempt. Throws tk::RangeError for an index outside
    // the tabs.
    void setSelectedIndex(int index);

    // Removes and answers the tab at tabIndex and repairs the selection: it
    // moves to the first tab when the selected tab goes or the selected
    // index falls outside the remaining tabs. Notifies once. Throws
    // tk::RangeError for an index outside the tabs.
    std::shared_ptr<TabData> removeTab(int tabIndex);

private:
    struct Subscription {
        std::weak_ptr<TabData> tab;
        tk::ListenerHandle handle;
    };

    void _validateIndex(int tabIndex) const;
    void _unsubscribe(const std::shared_ptr<TabData>& tab);

    std::shared_ptr<TabList> _tabs;
    std::optional<int> _selectedIndex;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tabs
