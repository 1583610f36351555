/*
 * Checks the lookup from a cursor name to a toolkit cursor in both directions: known names must
 * survive the round trip through mouseCursorName, and other strings must fall back to the basic
 * cursor.
 */
#include "webview/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace webview {
namespace {

TEST(CursorByName, EveryKnownNameGivesTheCursorOfTheSameName) {
    const std::vector<std::string> names = {
        "none",
        "basic",
        "click",
        "forbidden",
        "wait",
        "progress",
        "contextMenu",
        "help",
        "text",
        "verticalText",
        "cell",
        "precise",
        "move",
        "grab",
        "grabbing",
        "noDrop",
        "alias",
        "copy",
        "disappearing",
        "allScroll",
        "resizeLeftRight",
        "resizeUpDown",
        "resizeUpLeftDownRight",
        "resizeUpRightDownLeft",
        "resizeUp",
        "resizeDown",
        "resizeLeft",
        "resizeRight",
        "resizeUpLeft",
        "resizeUpRight",
        "resizeDownLeft",
        "resizeDownRight",
        "resizeColumn",
        "resizeRow",
        "zoomIn",
        "zoomOut",
    };
    // The loop would also pass on a shortened list, so the length is pinned first.
    ASSERT_EQ(names.size(), 36u);
    for (const std::string& name : names) {
        EXPECT_EQ(tk::mouseCursorName(getCursorByName(name)), name);
    }
    // Compared without mouseCursorName, because matching mistakes in the two name tables would
    // cancel out in the round trip.
    EXPECT_EQ(getCursorByName("none"), tk::MouseCursor::none);
    EXPECT_EQ(getCursorByName("text"), tk::MouseCursor::text);
}

TEST(CursorByName, AnyOtherNameGivesTheArrow) {
    // The variants of "text" show that case and trailing spaces count.
    for (const char* name : {"", "Text", "TEXT", "pointer", "text ", "resize", "hand", "default"}) {
        EXPECT_EQ(getCursorByName(name), tk::MouseCursor::basic) << '"' << name << '"';
    }
}

}  // namespace
}  // namespace webview
