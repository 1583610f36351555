/*
 * Compares, copies and prints the buttons area's constraints with the hidden-tabs flag included.
 */
#include "tabs/tabs_area_buttons_box_constraints.h"

#include <typeinfo>

namespace tabs {

bool TabsAreaButtonsBoxConstraints::equals(const tk::BoxConstraints& other) const {
    // The exact type is compared first, since the cast is valid only then; plain constraints with
    // equal limits therefore count as different.
    return typeid(other) == typeid(*this) &&
           static_cast<const TabsAreaButtonsBoxConstraints&>(other).hasHiddenTabs ==
               hasHiddenTabs &&
           limitsEqual(other);
}

std::unique_ptr<tk::BoxConstraints> TabsAreaButtonsBoxConstraints::clone() const {
    return std::make_unique<TabsAreaButtonsBoxConstraints>(*this);
}

std::string TabsAreaButtonsBoxConstraints::toString() const {
    return tk::BoxConstraints::toString() + (hasHiddenTabs ? " with hidden tabs" : "");
}

}  // namespace tabs
