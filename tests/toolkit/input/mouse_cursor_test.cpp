/*
 * Pins the text forms of the input enums and the lookup from a name back to its cursor. A cursor's
 * numeric value doubles as its index into kMouseCursorNames, so the enum and the table have to
 * keep the same order. The last test covers how a pointer event is shifted into local coordinates.
 */
#include "toolkit/input/mouse_cursor.h"

#include <gtest/gtest.h>

#include "toolkit/input/drag_gesture_recognizer.h"
#include "toolkit/input/key_event.h"
#include "toolkit/input/pointer_event.h"

namespace tk {
namespace {

TEST(MouseCursor, NamesFollowTheDeclarationOrder) {
    const std::pair<MouseCursor, std::string_view> cases[] = {
        {MouseCursor::none, "none"},
        {MouseCursor::basic, "basic"},
        {MouseCursor::click, "click"},
        {MouseCursor::contextMenu, "contextMenu"},
        {MouseCursor::allScroll, "allScroll"},
        {MouseCursor::resizeUpRightDownLeft, "resizeUpRightDownLeft"},
        {MouseCursor::resizeColumn, "resizeColumn"},
        {MouseCursor::resizeRow, "resizeRow"},
        {MouseCursor::zoomOut, "zoomOut"},
    };
    for (const auto& [cursor, name] : cases) {
        EXPECT_EQ(mouseCursorName(cursor), name);
        EXPECT_EQ(toString(cursor), "MouseCursor." + std::string(name));
    }
    // Adding or removing an enumerator ahead of zoomOut shifts this value, even when the name
    // table was changed to match.
    EXPECT_EQ(static_cast<int>(MouseCursor::zoomOut), 35);
}

TEST(MouseCursor, EveryNameReadsBackAsItsCursor) {
    for (size_t i = 0; i < kMouseCursorNames.size(); ++i) {
        EXPECT_EQ(mouseCursorFromName(kMouseCursorNames[i]), static_cast<MouseCursor>(i))
            << kMouseCursorNames[i];
    }
}

TEST(MouseCursor, UnknownNamesMatchNothing) {
    // Lookup is exact: a wrong capital or a trailing space is enough to miss, and the empty name
    // yields no cursor rather than a default one.
    for (const std::string_view name : {"", "Basic", "pointer", "resizecolumn", "zoomOut "}) {
        EXPECT_FALSE(mouseCursorFromName(name).has_value()) << name;
    }
}

TEST(InputEnums, TextForms) {
    EXPECT_EQ(toString(PointerEventKind::scroll), "PointerEventKind.scroll");
    EXPECT_EQ(toString(PointerDeviceKind::touch), "PointerDeviceKind.touch");
    EXPECT_EQ(toString(KeyEvent::Kind::repeat), "KeyEvent.Kind.repeat");
    EXPECT_EQ(toString(KeyEvent::Key::del), "KeyEvent.Key.del");
    EXPECT_EQ(toString(KeyEvent::Key::z), "KeyEvent.Key.z");
    EXPECT_EQ(toString(DragAxis::free), "DragAxis.free");
}

TEST(PointerEvent, TransformedMeasuresFromTheGivenOrigin) {
    // Subtracting the origin gives (30 - 10, 40 - 15) = (20, 25), while position itself must
    // survive unchanged.
    const PointerEvent event{.kind = PointerEventKind::down, .position = {30, 40}};
    const PointerEvent local = event.transformed({10, 15});
    EXPECT_EQ(local.localPosition, (Offset{20, 25}));
    EXPECT_EQ(local.position, event.position);
}

}  // namespace
}  // namespace tk
