/*
 * Checks that an icon provider holds either a path builder or glyph data and leaves the other one
 * empty, and that an empty builder is refused when the provider is made, not when the icon is
 * drawn.
 */
#include "tabs/icon_provider.h"

#include <gtest/gtest.h>

#include "toolkit/core/errors.h"

namespace tabs {
namespace {

TEST(IconProvider, PathIconHoldsOnlyItsBuilder) {
    const IconProvider icon = IconProvider::path([](tk::Size size) {
        tk::Path path;
        path.addRect(tk::Rect::fromLTWH(0, 0, size.width, size.height));
        return path;
    });
    ASSERT_TRUE(icon.pathBuilder());
    EXPECT_FALSE(icon.iconData().has_value());
    EXPECT_EQ(icon.pathBuilder()({3, 4}).bounds(), (tk::Rect{0, 0, 3, 4}));
}

TEST(IconProvider, GlyphIconHoldsOnlyItsData) {
    const IconProvider icon = IconProvider::data(tk::icons::webAsset);
    EXPECT_FALSE(icon.pathBuilder());
    EXPECT_EQ(icon.iconData(), tk::icons::webAsset);
}

TEST(IconProvider, RejectsAnEmptyPathBuilder) {
    EXPECT_THROW(IconProvider::path(nullptr), tk::ArgumentError);
}

}  // namespace
}  // namespace tabs
