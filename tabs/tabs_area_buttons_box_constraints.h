#pragma once

#include <memory>
#include <string>

#include "toolkit/core/geometry.h"

namespace tabs {

// The constraints with which the tabs area lays out its buttons area once a
// tab is hidden. The flag takes part in equality so that a change of it alone
// runs the buttons area's builder again, which adds or drops the menu button.
// Only the tabs area layout makes them; they live in a header of their own so
// that their equality can be checked on its own.
class TabsAreaButtonsBoxConstraints : public tk::BoxConstraints {
public:
    TabsAreaButtonsBoxConstraints(const tk::BoxConstraints& limits, bool hasHiddenTabs)
        : tk::BoxConstraints(limits), hasHiddenTabs(hasHiddenTabs) {}

    bool equals(const tk::BoxConstraints& other) const override;
    std::unique_ptr<tk::BoxConstraints> clone() const override;
    std::string toString() const override;

    bool hasHiddenTabs;
};

}  // namespace tabs
