/*
 * Checks two pure mappings that need no display. One takes a toolkit cursor to the system cursor
 * that comes closest, with an empty result meaning that the pointer is hidden. The other takes the
 * text of the X resources to a device pixel ratio, with an empty result when no usable dpi is
 * found.
 */
#include "toolkit/platform/system_cursor.h"

#include <gtest/gtest.h>

#include <optional>

#include "toolkit/platform/sdl_window.h"

namespace tk {
namespace {

TEST(SystemCursor, EachCursorMapsToTheNearestSystemCursor) {
    using S = SystemCursor;
    // Several cursors share one system shape: opposite corners lie on the same diagonal, a
    // one-sided resize uses the two-way arrow, and zoomIn falls back to the plain arrow.
    const std::pair<MouseCursor, S> cases[] = {
        {MouseCursor::basic, S::arrow},
        {MouseCursor::click, S::hand},
        {MouseCursor::forbidden, S::no},
        {MouseCursor::noDrop, S::no},
        {MouseCursor::wait, S::wait},
        {MouseCursor::progress, S::waitArrow},
        {MouseCursor::text, S::ibeam},
        {MouseCursor::precise, S::crosshair},
        {MouseCursor::move, S::sizeAll},
        {MouseCursor::grabbing, S::hand},
        {MouseCursor::resizeColumn, S::sizeWestEast},
        {MouseCursor::resizeLeft, S::sizeWestEast},
        {MouseCursor::resizeRow, S::sizeNorthSouth},
        {MouseCursor::resizeDown, S::sizeNorthSouth},
        {MouseCursor::resizeUpLeft, S::sizeNorthWestSouthEast},
        {MouseCursor::resizeDownRight, S::sizeNorthWestSouthEast},
        {MouseCursor::resizeUpRight, S::sizeNorthEastSouthWest},
        {MouseCursor::resizeDownLeft, S::sizeNorthEastSouthWest},
        {MouseCursor::zoomIn, S::arrow},
    };
    for (const auto& [cursor, expected] : cases) {
        EXPECT_EQ(systemCursorFor(cursor), expected) << toString(cursor);
    }
}

TEST(SystemCursor, OnlyNoneHidesTheCursor) {
    for (size_t i = 0; i < kMouseCursorNames.size(); ++i) {
        const auto cursor = static_cast<MouseCursor>(i);
        // An empty result is reserved for none, so a cursor added without a mapping fails here.
        EXPECT_EQ(systemCursorFor(cursor).has_value(), cursor != MouseCursor::none)
            << toString(cursor);
    }
    EXPECT_EQ(toString(SystemCursor::sizeWestEast), "SystemCursor.sizeWestEast");
}

TEST(DevicePixelRatio, ReadFromXftDpi) {
    // The ratio is dpi / 96, accepted from 24 (0.25) to 768 (8) with both ends included, so 23 and
    // 769 are refused. The entry may stand between others or lack the final newline. inf and nan
    // matter because common number parsers accept them as numbers.
    const std::pair<std::string_view, std::optional<double>> cases[] = {
        {"Xft.dpi:\t96\n", 1.0},
        {"Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5},
        {"Xft.dpi:\t192", 2.0},
        {"Xft.dpi:\t24\n", 0.25},
        {"Xft.dpi:\t768\n", 8.0},
        {"Xft.antialias:\t1\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\t23\n", std::nullopt},
        {"Xft.dpi:\t769\n", std::nullopt},
        {"Xft.dpi:\tinf\n", std::nullopt},
        {"Xft.dpi:\tnan\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [resources, ratio] : cases) {
        EXPECT_EQ(devicePixelRatioFromXResources(resources), ratio) << resources;
    }
}

}  // namespace
}  // namespace tk
