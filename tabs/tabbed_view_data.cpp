/*
 * Fills and reads the fields that a tabbed view shares with its parts. The constructor makes the
 * shared slot and fills it through update, which swaps in a whole new set, so all copies see it at
 * once. The lookups search the current set and answer null for a position that is gone.
 */
#include "tabs/tabbed_view_data.h"

#include "toolkit/core/errors.h"

namespace tabs {
namespace {

// Works for shared pointers and std::function alike, as both test false when empty.
template <typename T>
void require(const T& value, const char* name) {
    if (!value) {
        throw tk::ArgumentError(std::string(name) + " must not be null");
    }
}

}  // namespace

TabbedViewData::TabbedViewData(Fields fields)
    : _current(std::make_shared<std::shared_ptr<const Fields>>()) {
    update(std::move(fields));
}

void TabbedViewData::update(Fields fields) {
    // The checks come before the swap, so a throw leaves the old set in place.
    require(fields.controller, "controller");
    require(fields.draggableTabBuilder, "draggableTabBuilder");
    require(fields.menuItems, "menuItems");
    require(fields.updateMenuItems, "updateMenuItems");
    *_current = std::make_shared<const Fields>(std::move(fields));
}

const TabButton* TabbedViewData::tabButton(int tabIndex, int buttonIndex) const {
    const TabList& tabs = controller()->tabs();
    // The sign is tested first: cast to size_t, -1 would be a huge number.
    if (tabIndex < 0 || size_t(tabIndex) >= tabs.size()) {
        return nullptr;
    }
    const std::optional<std::vector<TabButton>>& buttons = tabs[size_t(tabIndex)]->buttons();
    if (!buttons || buttonIndex < 0 || size_t(buttonIndex) >= buttons->size()) {
        return nullptr;
    }
    return &(*buttons)[size_t(buttonIndex)];
}

const TabButton* TabbedViewData::tabsAreaButton(int buttonIndex) const {
    const std::vector<TabButton>& buttons = tabsAreaButtons();
    if (buttonIndex < 0 || size_t(buttonIndex) >= buttons.size()) {
        return nullptr;
    }
    // Points into the current fields, so it must not be kept across an update.
    return &buttons[size_t(buttonIndex)];
}

}  // namespace tabs
