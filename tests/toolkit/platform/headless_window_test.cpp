/*
 * Drives a window that needs no display and checks what it remembers. Sizes go in as logical units
 * and the back buffer comes out in physical pixels, the logical size times the device pixel ratio.
 * Calls that would go to a window system are read back through getters, and events that would come
 * from one are injected and followed into the handlers. The last test paints through a CairoCanvas
 * on the raw buffer and reads the result back from a PNG.
 */
#include "toolkit/platform/headless_window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "toolkit/core/errors.h"
#include "toolkit/painting/cairo_canvas.h"

namespace tk {
namespace {

TEST(HeadlessWindow, BackBufferHasThePhysicalSize) {
    // An odd width with a fractional ratio makes the rounding visible: 101 * 1.5 is 151.5 and has
    // to become 152, while 50 * 1.5 is exactly 75. The stride counts pixels, not bytes.
    HeadlessWindow window({101, 50}, 1.5);
    EXPECT_EQ(window.size(), (Size{101, 50}));
    EXPECT_EQ(window.devicePixelRatio(), 1.5);
    const Window::PixelBuffer buffer = window.backBuffer();
    EXPECT_EQ(buffer.width, 152);
    EXPECT_EQ(buffer.height, 75);
    EXPECT_EQ(buffer.stride, 152);
    // pixel() takes physical coordinates, so (151, 74) is the last valid one and a fresh buffer
    // reads as 0 there.
    EXPECT_EQ(window.pixel(151, 74), 0u);
    EXPECT_THROW(window.pixel(152, 0), RangeError);
    EXPECT_THROW(window.pixel(0, -1), RangeError);
}

TEST(HeadlessWindow, RejectsEmptySizesAndRatiosThatAreNotPositive) {
    EXPECT_THROW(HeadlessWindow({0, 10}), ArgumentError);
    EXPECT_THROW(HeadlessWindow({10, 10}, 0), ArgumentError);
    EXPECT_THROW(HeadlessWindow({10, 10}, -1), ArgumentError);
    HeadlessWindow window({10, 10});
    // A refused resize must leave the window as it was, so the size and the buffer are both
    // checked after the throw.
    EXPECT_THROW(window.resize({10, 0}), ArgumentError);
    EXPECT_EQ(window.size(), (Size{10, 10}));
    EXPECT_EQ(window.backBuffer().width, 10);
}

TEST(HeadlessWindow, RecordsWhatTheWindowSystemWouldBeTold) {
    HeadlessWindow window({100, 100});
    EXPECT_EQ(window.cursor(), MouseCursor::basic);
    window.setCursor(MouseCursor::resizeColumn);
    EXPECT_EQ(window.cursor(), MouseCursor::resizeColumn);

    window.setClipboardText("copied");
    EXPECT_EQ(window.clipboardText(), "copied");

    EXPECT_FALSE(window.isTextInputActive());
    window.startTextInput(Rect::fromLTWH(5, 6, 1, 14));
    EXPECT_TRUE(window.isTextInputActive());
    EXPECT_EQ(window.textInputCaret(), Rect::fromLTWH(5, 6, 1, 14));
    window.stopTextInput();
    EXPECT_FALSE(window.isTextInputActive());

    window.present({Rect::fromLTWH(0, 0, 10, 10)});
    // An empty list still counts as a present, and it replaces the rectangle remembered from the
    // call before.
    window.present({});
    EXPECT_EQ(window.presentCount(), 2);
    EXPECT_TRUE(window.lastPresentedRects().empty());
}

TEST(HeadlessWindow, InjectedEventsReachTheHandlers) {
    HeadlessWindow window({100, 80}, 2);
    std::string log;
    window.setHandlers({
        .onPointer = [&](const PointerEvent& e) { log += toString(e.kind) + " "; },
        .onKey = [&](const KeyEvent& e) { log += toString(e.key) + " "; },
        .onText = [&](const TextInputEvent& e) { log += e.utf8 + " "; },
        .onResize = [&](Size s) { log += s.toString() + " "; },
        .onCloseRequested = [&] { log += "close"; },
    });
    window.injectPointer({.kind = PointerEventKind::down, .position = {3, 4}});
    window.injectKey({.key = KeyEvent::Key::enter});
    window.injectText("é");
    window.resize({60, 40});
    window.requestClose();
    EXPECT_EQ(log,
              "PointerEventKind.down KeyEvent.Key.enter é " + (Size{60, 40}).toString() + " close");
    EXPECT_EQ(window.backBuffer().width, 120);

    // Setting an empty set replaces the earlier handlers, and events without a handler have to
    // pass quietly.
    window.setHandlers({});
    window.injectPointer({});
    window.requestClose();
}

TEST(HeadlessWindow, ANewRatioKeepsTheLogicalSizeAndRenewsTheBackBuffer) {
    HeadlessWindow window({100, 80});
    // Marks a pixel of the old buffer, so that reading 0 after the ratio change proves the buffer
    // was renewed and not carried over.
    window.backBuffer().pixels[0] = 0xFF0000FF;
    std::vector<double> told;
    window.setHandlers({.onDevicePixelRatioChanged = [&](double ratio) { told.push_back(ratio); }});

    window.setDevicePixelRatio(1.5);
    EXPECT_EQ(told, std::vector<double>{1.5});
    EXPECT_EQ(window.devicePixelRatio(), 1.5);
    EXPECT_EQ(window.size(), (Size{100, 80}));
    EXPECT_EQ(window.backBuffer().width, 150);
    EXPECT_EQ(window.backBuffer().height, 120);
    EXPECT_EQ(window.pixel(0, 0), 0u);

    // Setting the same ratio again is accepted but not reported, and the refused values 0 and -2
    // change neither the ratio nor the buffer.
    window.setDevicePixelRatio(1.5);
    EXPECT_THROW(window.setDevicePixelRatio(0), ArgumentError);
    EXPECT_THROW(window.setDevicePixelRatio(-2), ArgumentError);
    EXPECT_EQ(told, std::vector<double>{1.5}) << "only a change is told";
    EXPECT_EQ(window.devicePixelRatio(), 1.5);
    EXPECT_EQ(window.backBuffer().width, 150);
}

TEST(HeadlessWindow, WritesTheBackBufferAsPng) {
    HeadlessWindow window({20, 10}, 2);
    const Window::PixelBuffer buffer = window.backBuffer();
    {
        // The canvas gets the ratio, so the rectangles below are logical: the red one at (10, 5)
        // fills the physical pixels from (20, 10) to (39, 19). The drawing is flushed before the
        // PNG is written from the same memory.
        CairoCanvas canvas(buffer.pixels, buffer.width, buffer.height, buffer.stride,
                           window.devicePixelRatio());
        canvas.fillRect(Rect::fromLTWH(0, 0, 20, 10), Color(0xFF0000FF));
        canvas.fillRect(Rect::fromLTWH(10, 5, 10, 5), Color(0xFFFF0000));
        canvas.flush();
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / "headless_window_test.png").string();
    window.writePng(path);

    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> png(
        cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
    // Cairo has decoded the image into memory by now, so the file can go before the assertions,
    // which might end the test early.
    std::filesystem::remove(path);
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(png.get()), 40);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(png.get()));
    // Cairo gives the stride in bytes; divided by 4 it indexes 32-bit pixels, so 19 * stride + 39
    // is the last pixel of the 40 x 20 image.
    const int stride = cairo_image_surface_get_stride(png.get()) / 4;
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[19 * stride + 39], 0xFFFF0000u);
    EXPECT_EQ(window.pixel(39, 19), 0xFFFF0000u);
}

}  // namespace
}  // namespace tk
