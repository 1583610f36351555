/*
 * Checks that repeated calls return the same key, never null.
 */
#include "app/navigator_key.h"

#include <gtest/gtest.h>

TEST(NavigatorKeyTest, IsOneKeyForTheWholeProcess) {
    ASSERT_NE(app::navigatorKey(), nullptr);
    EXPECT_EQ(app::navigatorKey(), app::navigatorKey());
}
