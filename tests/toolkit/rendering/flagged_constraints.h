#pragma once

#include <memory>

#include "toolkit/core/geometry.h"

namespace tk::test {

// Constraints with one more field that must count as a change: the same
// limits with another flag are different constraints.
class FlaggedConstraints : public BoxConstraints {
public:
    FlaggedConstraints(const BoxConstraints& limits, bool flag)
        : BoxConstraints(limits), flag(flag) {}
    bool equals(const BoxConstraints& other) const override {
        const auto* o = dynamic_cast<const FlaggedConstraints*>(&other);
        return o != nullptr && o->flag == flag && limitsEqual(other);
    }
    std::unique_ptr<BoxConstraints> clone() const override {
        return std::make_unique<FlaggedConstraints>(*this);
    }
    bool flag;
};

}  // namespace tk::test
