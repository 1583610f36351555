/*
 * Checks small value types by their results: keys, range errors, colors, enum names and box
 * constraints. The cases stand alone and share no state; most compare a computed value with a
 * literal. The constraints part adds a subclass with one more field, to show that equality and
 * cloning through the base class keep that field.
 */
#include <gtest/gtest.h>

#include <array>

#include "toolkit/core/color.h"
#include "toolkit/core/enum_text.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/keys.h"

namespace tk {
namespace {

TEST(Keys, ValueKeysCompareByTypeAndValueUniqueKeysByIdentity) {
    EXPECT_TRUE(keysEqual(makeValueKey(3), makeValueKey(3)));
    EXPECT_FALSE(keysEqual(makeValueKey(3), makeValueKey(4)));
    // Same number, different type: an int key never equals a long key.
    EXPECT_FALSE(keysEqual(makeValueKey(3), makeValueKey(3L)));
    EXPECT_TRUE(keysEqual(makeValueKey(std::string("a")), makeValueKey(std::string("a"))));
    const KeyPtr unique = makeUniqueKey();
    EXPECT_TRUE(keysEqual(unique, unique));
    EXPECT_FALSE(keysEqual(makeUniqueKey(), makeUniqueKey()));
    EXPECT_TRUE(keysEqual(nullptr, nullptr));
    EXPECT_FALSE(keysEqual(nullptr, makeValueKey(1)));
}

TEST(RangeError, CarriesIndexLengthAndName) {
    const RangeError error(5, 3, "tabIndex");
    EXPECT_EQ(error.index(), 5);
    EXPECT_EQ(error.length(), 3);
    EXPECT_EQ(error.name(), "tabIndex");
    // A length of 3 gives the valid range 0..2; a length of 0 has no last index to print, so the
    // message takes another form.
    EXPECT_EQ(error.message(), "RangeError (tabIndex): Index out of range: index must be in 0..2: 5");
    EXPECT_EQ(RangeError(0, 0, "i").message(),
              "RangeError (i): Index out of range: no indices are valid: 0");
}

TEST(Color, SplitsChannels) {
    constexpr Color c(0x80FF4020);
    EXPECT_EQ(c.alpha(), 0x80);
    EXPECT_EQ(c.red(), 0xFF);
    EXPECT_EQ(c.green(), 0x40);
    EXPECT_EQ(c.blue(), 0x20);
    EXPECT_EQ(Color::fromARGB(0x80, 0xFF, 0x40, 0x20), c);
    EXPECT_EQ(c.withAlpha(0xFF).value, 0xFFFF4020u);
}

enum class Sample { first, secondMember };
// Kept in the order of the enumerators, so that secondMember, with value 1, meets the entry at
// index 1.
constexpr std::array<std::string_view, 2> kSampleNames{"first", "secondMember"};

TEST(EnumText, IsTypeNamePointMember) {
    EXPECT_EQ(enumText("Sample", kSampleNames, Sample::secondMember), "Sample.secondMember");
}

TEST(BoxConstraints, ConstrainDeflateAndEnforce) {
    const BoxConstraints c(10, 100, 20, 50);
    // The width 5 is raised to the minimum 10 and the height 60 lowered to the maximum 50.
    EXPECT_EQ(c.constrain({5, 60}), (Size{10, 50}));
    // An inset of 16 on each side takes 32 off both axes: the maxima become 68 and 18, while the
    // minima 10 and 20 would turn negative and stop at 0.
    EXPECT_EQ(c.deflate(EdgeInsets::all(16)), BoxConstraints(0, 68, 0, 18));
    EXPECT_EQ(BoxConstraints(0, 500, 0, 500).enforce(c), BoxConstraints(10, 100, 20, 50));
    EXPECT_TRUE(BoxConstraints::tight({3, 4}).isTight());
    EXPECT_FALSE(BoxConstraints().hasBoundedWidth());
}

// A layout that hands its children a flag on top of the limits.
class FlaggedConstraints : public BoxConstraints {
public:
    FlaggedConstraints(const BoxConstraints& limits, bool flag)
        : BoxConstraints(limits), flag(flag) {}
    bool flag;

    bool equals(const BoxConstraints& other) const override {
        // The cast yields null for plain constraints, so those compare unequal before the flag is
        // read.
        const auto* o = dynamic_cast<const FlaggedConstraints*>(&other);
        return o != nullptr && BoxConstraints::equals(other) && o->flag == flag;
    }
    // Copies as the derived type; a copy made as BoxConstraints would slice the flag off.
    std::unique_ptr<BoxConstraints> clone() const override {
        return std::make_unique<FlaggedConstraints>(*this);
    }
};

TEST(BoxConstraints, SubclassFieldTakesPartInEqualityThroughClones) {
    const BoxConstraints limits(0, 100, 0, 100);
    const FlaggedConstraints on(limits, true);
    const FlaggedConstraints off(limits, false);
    EXPECT_FALSE(on == off);
    EXPECT_FALSE(on == limits);
    // Equality has to hold up in this order too, where the left side has no flag to compare.
    EXPECT_FALSE(limits == on);
    const std::unique_ptr<BoxConstraints> kept = on.clone();
    EXPECT_TRUE(*kept == on);
    EXPECT_FALSE(*kept == off);
}

}  // namespace
}  // namespace tk
