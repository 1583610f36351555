/*
 * Keeps a shared list of tabs and a selected index consistent, and forwards the notifications of
 * the tabs to its own observers. Each list entry has one subscription, made in the constructor and
 * withdrawn on removal or destruction. Writes validate the index first, so a bad one throws before
 * anything changes, and notify last, so observers see the finished state.
 */
#include "tabs/tabbed_view_controller.h"

#include <algorithm>

#include "toolkit/core/errors.h"

namespace tabs {
namespace {

// Runs while the members are being initialised, so a bad list throws before any tab has been
// subscribed to.
std::shared_ptr<TabList> checkedTabs(std::shared_ptr<TabList> tabs) {
    if (!tabs) {
        throw tk::ArgumentError("tabs must not be null");
    }
    if (std::ranges::find(*tabs, nullptr) != tabs->end()) {
        throw tk::ArgumentError("tabs must not contain null");
    }
    return tabs;
}

}  // namespace

TabbedViewController::TabbedViewController(std::shared_ptr<TabList> tabs)
    : _tabs(checkedTabs(std::move(tabs))) {
    if (!_tabs->empty()) {
        _selectedIndex = 0;
    }
    for (const std::shared_ptr<TabData>& tab : *_tabs) {
        _subscriptions.push_back({tab, tab->addListener([this] { notifyListeners(); })});
    }
}

// The tabs may outlive this controller (their creator shares them), so a
// subscription left behind would call into a destroyed object.
TabbedViewController::~TabbedViewController() {
    for (const Subscription& subscription : _subscriptions) {
        if (const auto tab = subscription.tab.lock()) {
            tab->removeListener(subscription.handle);
        }
    }
}

void TabbedViewController::setSelectedIndex(int index) {
    _validateIndex(index);
    _selectedIndex = index;
    notifyListeners();
}

std::shared_ptr<TabData> TabbedViewController::removeTab(int tabIndex) {
    _validateIndex(tabIndex);
    // This copy must precede the erase, which drops the list's own reference to the tab.
    std::shared_ptr<TabData> removed = (*_tabs)[tabIndex];
    _tabs->erase(_tabs->begin() + tabIndex);
    _unsubscribe(removed);
    const int length = static_cast<int>(_tabs->size());
    // With three tabs and index 2 selected, removing tab 0 leaves a length of 2, so 2 is out of
    // range and becomes 0. With index 1 selected it stays 1, which then names the tab that was at
    // 2.
    if (length == 0) {
        _selectedIndex.reset();
    } else if (_selectedIndex && (*_selectedIndex == tabIndex || *_selectedIndex >= length)) {
        _selectedIndex = 0;
    }
    notifyListeners();
    return removed;
}

void TabbedViewController::_validateIndex(int tabIndex) const {
    const auto length = static_cast<int64_t>(_tabs->size());
    if (tabIndex < 0 || tabIndex >= length) {
        throw tk::RangeError(tabIndex, length, "tabIndex");
    }
}

// A tab listed twice was subscribed twice; removing it once withdraws one of them.
void TabbedViewController::_unsubscribe(const std::shared_ptr<TabData>& tab) {
    const auto it = std::ranges::find_if(_subscriptions, [&](const Subscription& subscription) {
        return subscription.tab.lock() == tab;
    });
    if (it != _subscriptions.end()) {
        tab->removeListener(it->handle);
        _subscriptions.erase(it);
    }
}

}  // namespace tabs
