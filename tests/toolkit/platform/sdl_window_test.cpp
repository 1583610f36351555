/*
 * Runs the SDL window against a real X display and checks both directions of traffic. What the
 * window sends out is read back through Xlib or SDL: pixels on screen, the icon property, cursor,
 * selections and text input. What comes in is pushed into SDL's event queue or caused in the X
 * server, and run() turns the loop until a handler or a posted task quits it. The fixture owns one
 * loop and one window on it, and tests that need other options drop that window and build their
 * own.
 */
#include "toolkit/platform/sdl_window.h"

#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/core/errors.h"
#include "toolkit/painting/cairo_canvas.h"

// clang-format off
// Last: Xlib defines macros (None, Status) that clash with other headers.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

namespace tk {
namespace {

// Needs an X display (run the tests under xvfb-run); skipped without one.
class SdlWindowTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, but TearDown still runs; both pointers are
    // then null, and resetting them does nothing.
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display";
        }
        loop = std::make_unique<EventLoop>();
        window = std::make_unique<SdlWindow>(
            *loop, SdlWindow::Options{
                       .title = "SdlWindowTest", .size = {200, 100}, .devicePixelRatio = 2});
    }
    void TearDown() override {
        // The window was built on a reference to the loop, so it has to go first.
        window.reset();
        loop.reset();
    }

    // Runs the loop until something quits it. The guard only keeps a broken
    // wake-up from hanging the test.
    void run() {
        bool guardFired = false;
        // The callback writes to a local of run(), so the guard is cancelled before run() returns;
        // otherwise it could fire in a later run with a dangling reference.
        const TimerId guard = loop->startTimer(std::chrono::seconds(20), [&] {
            guardFired = true;
            loop->quit();
        });
        loop->run();
        loop->cancelTimer(guard);
        EXPECT_FALSE(guardFired) << "the loop was not woken";
    }

    // SDL copies the event into its queue, so callers may reuse theirs at once. It returns 1 when
    // the event was queued, 0 when a filter dropped it and a negative number on failure. The
    // assertion leaves only this helper, not the calling test.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    uint32_t windowId() const { return SDL_GetWindowID(window->sdlWindow()); }

    std::unique_ptr<EventLoop> loop;
    std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowTest, PresentsTheBackBufferInPhysicalPixels) {
    EXPECT_EQ(window->size(), (Size{200, 100}));
    const Window::PixelBuffer buffer = window->backBuffer();
    ASSERT_EQ(buffer.width, 400);
    ASSERT_EQ(buffer.height, 200);
    {
        CairoCanvas canvas(buffer.pixels, buffer.width, buffer.height, buffer.stride,
                           window->devicePixelRatio());
        canvas.fillRect(Rect::fromLTWH(0, 0, 200, 100), Color(0xFF0000FF));
        canvas.fillRect(Rect::fromLTWH(150, 50, 50, 50), Color(0xFFFF0000));
        canvas.flush();
    }
    // Two ways to present: first with no rectangles, then with two of them. The second rectangle
    // reaches to (290, 190), past the 200 x 100 window, so the window has to cope with areas
    // beyond its edge.
    window->present({});
    window->present({Rect::fromLTWH(150, 50, 50, 50), Rect::fromLTWH(190, 90, 100, 100)});

    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the struct the caller was compiled with, so it
    // must be filled in before SDL_GetWindowWMInfo.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->sdlWindow(), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    // Waits until the X server has handled the requests sent so far; without it the pixels could
    // be read before they are drawn.
    XSync(info.info.x11.display, False);
    const auto pixelOnScreen = [&](int x, int y) {
        XImage* image =
            XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
        // The mask keeps the 24 colour bits, as the top byte of a screen pixel carries no colour.
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    };
    // Screen positions are physical. Neither rectangle of the second present covers (10, 10),
    // while (399, 199) is the window's last pixel, inside the red square that starts at physical
    // (300, 100).
    EXPECT_EQ(pixelOnScreen(10, 10), 0x0000FFu);
    EXPECT_EQ(pixelOnScreen(399, 199), 0xFF0000u);
}

TEST_F(SdlWindowTest, ResizeReportsTheNewSizeAndRenewsTheBackBuffer) {
    // Makes the window create and show a buffer at the old size, so that the resize has an
    // existing one to replace.
    window->backBuffer();
    window->present({});
    Size reported;
    window->setHandlers({.onResize = [&](Size size) {
        reported = size;
        // Quits only at the size asked for, so a report of some other size on the way does not end
        // the run too soon.
        if (size == Size{150, 60}) {
            loop->quit();
        }
    }});
    window->resize({150, 60});
    run();
    EXPECT_EQ(reported, (Size{150, 60}));
    EXPECT_EQ(window->size(), (Size{150, 60}));
    const Window::PixelBuffer buffer = window->backBuffer();
    EXPECT_EQ(buffer.width, 300);
    EXPECT_EQ(buffer.height, 120);
    // Writes the full extent of the new buffer, 300 x 120 pixels plus any padding in the stride,
    // so its memory has to match the size it claims.
    std::fill(buffer.pixels, buffer.pixels + buffer.stride * buffer.height, 0xFF00FF00u);
    window->present({Rect::fromLTWH(0, 0, 150, 60)});
    EXPECT_THROW(window->resize({0, 10}), ArgumentError);
}

TEST_F(SdlWindowTest, AMinimumSizeHoldsAgainstSmallerSizes) {
    // Assigning the new window directly would build it while the old one still exists; resetting
    // first keeps it to one window at a time.
    window.reset();
    window = std::make_unique<SdlWindow>(*loop, SdlWindow::Options{.title = "SdlWindowTest",
                                                                   .size = {200, 100},
                                                                   .minimumSize = {180, 90},
                                                                   .devicePixelRatio = 2});
    window->setHandlers({.onResize = [&](Size) { loop->quit(); }});
    // Both dimensions are below the minimum of 180 x 90, so both have to be raised: 100 to 180 and
    // 40 to 90.
    window->resize({100, 40});
    run();
    EXPECT_EQ(window->size(), (Size{180, 90}));
}

// A PNG of the pixels (0xAARRGGBB, colours multiplied by alpha, as Cairo
// keeps them) in one row.
std::string pngOfRow(const std::vector<uint32_t>& pixels) {
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.size()), 1);
    // Cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // it may go on using what it had cached.
    cairo_surface_flush(image);
    // One plain copy is enough because there is a single row, so the padding between rows does not
    // matter.
    std::copy(pixels.begin(), pixels.end(),
              reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image)));
    cairo_surface_mark_dirty(image);
    std::string png;
    // Cairo hands over the encoded bytes in pieces. The callback must be a plain function pointer,
    // so the lambda captures nothing and gets the string through the closure argument.
    cairo_surface_write_to_png_stream(
        image,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(image);
    return png;
}

// The window system reads the icon from _NET_WM_ICON: width, height, then
// the pixels with straight alpha, in the low 32 bits of a long each.
TEST_F(SdlWindowTest, CarriesItsIconWithStraightColours) {
    window.reset();
    // The four pixels are opaque, half transparent, a quarter opaque and fully transparent. The
    // last one has alpha 0, where undoing the multiplication must not divide by zero.
    const std::string png = pngOfRow({0xFF2962FF, 0x80800000, 0x40102030, 0x00000000});
    window = std::make_unique<SdlWindow>(
        *loop, SdlWindow::Options{.title = "SdlWindowTest", .size = {200, 100}, .iconPng = png});
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->sdlWindow(), &info));
    Display* display = info.info.x11.display;
    XSync(display, False);
    Atom type = 0;
    int format = 0;
    unsigned long length = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The requested length of 64 counts 32-bit units, ample for the 6 values expected here: width,
    // height and four pixels.
    ASSERT_EQ(XGetWindowProperty(display, info.info.x11.window,
                                 XInternAtom(display, "_NET_WM_ICON", False), 0, 64, False,
                                 XA_CARDINAL, &type, &format, &length, &remaining, &data),
              Success);
    ASSERT_NE(data, nullptr) << "the window has no icon";
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> icon;
    // Xlib delivers 32-bit properties as an array of long, which has 64 bits on common 64-bit
    // systems; the mask removes whatever the upper half holds.
    std::transform(values, values + length, std::back_inserter(icon),
                   [](unsigned long value) { return value & 0xFFFFFFFF; });
    XFree(data);
    // Straight colour is the stored value * 255 / alpha. For 0x40102030 the alpha is 64, so 16, 32
    // and 48 become 63.75, 127.5 and 191.25, rounded to 0x40, 0x80 and 0xBF. For 0x80800000 the
    // red 0x80 becomes 0xFF.
    EXPECT_EQ(icon, (std::vector<unsigned long>{4, 1, 0xFF2962FF, 0x80FF0000, 0x404080BF, 0}));
}

TEST_F(SdlWindowTest, AnIconThatIsNoPngIsRefused) {
    const std::string png = pngOfRow({0xFF000000});
    // Two ways to fail: bytes without the PNG signature, and a real PNG cut in half, which starts
    // correctly and breaks off later.
    for (const std::string& bytes : {std::string("GIF89a"), png.substr(0, png.size() / 2)}) {
        EXPECT_THROW(SdlWindow(*loop,
                               SdlWindow::Options{
                                   .title = "SdlWindowTest", .size = {20, 10}, .iconPng = bytes}),
                     ArgumentError)
            << bytes.size() << " bytes";
    }
}

// The X resource database of the display, put back as it was when the test
// ends: the display is shared with the tests that run after this one.
class KeptXResources {
public:
    // Opens a connection of its own, so saving and restoring do not depend on a window being
    // alive. If that fails the object stays inert, and opened() tells the test.
    KeptXResources() : _display(XOpenDisplay(nullptr)) {
        if (_display == nullptr) {
            return;
        }
        Atom type = 0;
        int format = 0;
        unsigned long length = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // A missing property also returns Success but leaves data null, so both are checked before
        // copying. The limit of 1 << 22 counts 32-bit units, which makes 16 MiB.
        if (XGetWindowProperty(_display, DefaultRootWindow(_display), XA_RESOURCE_MANAGER, 0,
                               1 << 22, False, AnyPropertyType, &type, &format, &length, &remaining,
                               &data) == Success &&
            data != nullptr) {
            _resources = std::string(reinterpret_cast<const char*>(data), length);
        }
        if (data != nullptr) {
            XFree(data);
        }
    }
    ~KeptXResources() {
        if (_display == nullptr) {
            return;
        }
        // The leading colons pick Xlib's Window, since inside this namespace the plain name means
        // the toolkit's class.
        const ::Window root = DefaultRootWindow(_display);
        if (_resources) {
            XChangeProperty(_display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(_resources->data()),
                            static_cast<int>(_resources->size()));
        } else {
            // There was no property at the start, so restoring means removing the one the test
            // made, not writing an empty one.
            XDeleteProperty(_display, root, XA_RESOURCE_MANAGER);
        }
        // Closing the connection also sends the requests still buffered on it, so the restored
        // value reaches the server.
        XCloseDisplay(_display);
    }
    // A copy would restore the property and close the same connection a second time.
    KeptXResources(const KeptXResources&) = delete;
    KeptXResources& operator=(const KeptXResources&) = delete;

    bool opened() const { return _display != nullptr; }

private:
    Display* _display;
    // Stays empty when the display had no resources at all, which differs from having an empty
    // string.
    std::optional<std::string> _resources;
};

// A desktop that changes its scale rewrites Xft.dpi with xrdb; the window
// takes the new ratio, keeps its logical size and its logical minimum size,
// and stays where the user put it (the screen's top-left corner, which SDL
// does not see the window move to). What leaves the ratio as it was (a value
// that is no dpi, other resources, the same dpi again) changes nothing.
TEST_F(SdlWindowTest, FollowsTheScaleOfTheDesktop) {
    window.reset();
    const KeptXResources kept;
    ASSERT_TRUE(kept.opened());
    // pclose waits for xrdb to exit, so the new value is on the display when this returns. Merging
    // replaces the named resources and keeps the others.
    const auto xrdbMerge = [](const std::string& resources) {
        FILE* xrdb = popen("xrdb -merge", "w");
        ASSERT_NE(xrdb, nullptr);
        std::fputs(resources.c_str(), xrdb);
        ASSERT_EQ(pclose(xrdb), 0) << "xrdb failed (scripts/setup.sh installs x11-xserver-utils)";
    };
    // Set before the window is created: the options below give no ratio, so the window starts from
    // the desktop's value, 96 / 96 = 1.
    xrdbMerge("Xft.dpi: 96\n");
    window = std::make_unique<SdlWindow>(
        *loop,
        SdlWindow::Options{.title = "SdlWindowTest", .size = {200, 100}, .minimumSize = {100, 50}});
    ASSERT_EQ(window->devicePixelRatio(), 1.0);
    std::vector<double> told;
    window->setHandlers({
        .onDevicePixelRatioChanged = [&](double ratio) { told.push_back(ratio); },
        .onCloseRequested = [&] { loop->quit(); },
    });
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->sdlWindow(), &info));
    Display* display = info.info.x11.display;
    // Asks the X server where the window's origin lies on the root window, because SDL's own idea
    // of the position may be out of date here.
    const auto position = [&] {
        int x = -1;
        int y = -1;
        ::Window child = 0;
        XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x,
                              &y, &child);
        return std::pair{x, y};
    };
    XMoveWindow(display, info.info.x11.window, 0, 0);
    XSync(display, False);
    ASSERT_EQ(position(), (std::pair{0, 0}));

    // The ratio is the dpi divided by 96: 192 gives 2 and 144 gives 1.5. The list of told ratios
    // grows across the steps, so a step that repeats the previous list proves that nothing was
    // reported. An unreadable value keeps 2 and does not fall back to 1.
    const struct {
        std::string resources;
        double ratio;
        std::vector<double> told;
    } steps[] = {
        {"Xft.dpi: 192\n", 2, {2}},
        {"Xft.dpi: large\n", 2, {2}},
        {"Xft.antialias: 1\nXft.dpi: 192\n", 2, {2}},
        {"Xft.dpi: 144\n", 1.5, {2, 1.5}},
    };
    for (const auto& step : steps) {
        xrdbMerge(step.resources);
        // The window's X connection has the change once a round trip on it
        // is done; a close request behind it ends the run after the window
        // dealt with it.
        XSync(info.info.x11.display, False);
        // Moves what the X connection has received into SDL's queue, so that the close event
        // pushed next lines up behind it.
        SDL_PumpEvents();
        SDL_Event close{};
        close.window = {
            .type = SDL_WINDOWEVENT, .windowID = windowId(), .event = SDL_WINDOWEVENT_CLOSE};
        push(close);
        run();
        EXPECT_EQ(told, step.told) << step.resources;
        EXPECT_EQ(window->devicePixelRatio(), step.ratio) << step.resources;
        EXPECT_EQ(window->size(), (Size{200, 100})) << step.resources;
        const Window::PixelBuffer buffer = window->backBuffer();
        // The buffer follows the ratio while the logical size stays: at 1.5 it is 300 x 150.
        EXPECT_EQ(buffer.width, 200 * step.ratio) << step.resources;
        EXPECT_EQ(buffer.height, 100 * step.ratio) << step.resources;
        int minimumWidth = 0;
        int minimumHeight = 0;
        // SDL holds the minimum in physical pixels, so the logical 100 x 50 has to be set anew for
        // each ratio, as 150 x 75 at 1.5.
        SDL_GetWindowMinimumSize(window->sdlWindow(), &minimumWidth, &minimumHeight);
        EXPECT_EQ(minimumWidth, 100 * step.ratio) << step.resources;
        EXPECT_EQ(minimumHeight, 50 * step.ratio) << step.resources;
        EXPECT_EQ(position(), (std::pair{0, 0})) << step.resources;
    }
}

TEST_F(SdlWindowTest, PostFromAnotherThreadWakesTheWaitingLoop) {
    int ran = 0;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            // Waiting for each task before posting the next stops the posts from piling up, so the
            // loop can go idle in between and has to be woken again.
            std::promise<void> done;
            loop->post([&] {
                ++ran;
                done.set_value();
            });
            done.get_future().wait();
        }
        // Quits from a task on the loop, behind the three counted ones.
        loop->post([&] { loop->quit(); });
    });
    run();
    // The counter is a plain int: the tasks change it on the loop's thread, which is this one, so
    // reading it here needs no lock.
    poster.join();
    EXPECT_EQ(ran, 3);
}

TEST_F(SdlWindowTest, WindowSystemEventsBecomeLoopTasks) {
    std::string log;
    window->setHandlers({
        .onPointer =
            [&](const PointerEvent& e) {
                log += toString(e.kind) + " " + std::to_string(e.pointer) + " " +
                       std::to_string(e.buttons) + " " + e.position.toString();
                if (e.kind == PointerEventKind::scroll) {
                    log += " " + e.scrollDelta.toString();
                }
                log += "\n";
            },
        .onKey =
            [&](const KeyEvent& e) {
                log += toString(e.kind) + " " + toString(e.key) + (e.ctrl ? " ctrl" : "") +
                       (e.meta ? " meta" : "") + "\n";
            },
        .onText = [&](const TextInputEvent& e) { log += "text " + e.utf8 + "\n"; },
        .onCloseRequested =
            [&] {
                log += "close\n";
                loop->quit();
            },
    });
    // What the X server reported so far (the pointer entering the new
    // window, say) would mix with the events below.
    SDL_PumpEvents();
    // Flushing drops only what is already in SDL's queue, which is why the pending X events are
    // pumped into it first.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const uint32_t id = windowId();
    SDL_Event e{};
    // SDL positions are physical and the fixture's ratio is 2, so (20, 40) must arrive as (10,
    // 20).
    e.button = {
        .type = SDL_MOUSEBUTTONDOWN, .windowID = id, .button = SDL_BUTTON_LEFT, .x = 20, .y = 40};
    push(e);
    e.motion = {.type = SDL_MOUSEMOTION, .windowID = id, .x = 30, .y = 40};
    push(e);
    // A second button pressed while the first is held is no new down but a move with both bits
    // set: left 1 + right 2 = 3. Releasing the left one is likewise a move, with 2 remaining, and
    // only the last release gives the up.
    e.button = {
        .type = SDL_MOUSEBUTTONDOWN, .windowID = id, .button = SDL_BUTTON_RIGHT, .x = 30, .y = 40};
    push(e);
    e.button = {
        .type = SDL_MOUSEBUTTONUP, .windowID = id, .button = SDL_BUTTON_LEFT, .x = 30, .y = 40};
    push(e);
    e.button = {
        .type = SDL_MOUSEBUTTONUP, .windowID = id, .button = SDL_BUTTON_RIGHT, .x = 30, .y = 40};
    push(e);
    // With no button held, the same kind of motion event has to arrive as hover instead of move.
    e.motion = {.type = SDL_MOUSEMOTION, .windowID = id, .x = 50, .y = 60};
    push(e);
    // One notch with y = -1 becomes a scroll delta of +40 logical units, so the sign flips. The
    // position is taken from the mouse coordinates, halved like the others.
    e.wheel = {.type = SDL_MOUSEWHEEL,
               .windowID = id,
               .y = -1,
               .preciseY = -1,
               .mouseX = 50,
               .mouseY = 60};
    push(e);
    e.key = {.type = SDL_KEYDOWN,
             .windowID = id,
             .keysym = {.scancode = SDL_SCANCODE_A, .sym = SDLK_a, .mod = KMOD_LCTRL}};
    push(e);
    e.key = {.type = SDL_KEYDOWN,
             .windowID = id,
             .repeat = 1,
             .keysym = {.scancode = SDL_SCANCODE_BACKSPACE, .sym = SDLK_BACKSPACE}};
    push(e);
    // These events carry a key code but no scancode, so the key has to be recognised by its code.
    // Caps Lock stands for a key without a name of its own and must come through as unknown.
    for (const auto& [sym, mod] : std::vector<std::pair<SDL_Keycode, Uint16>>{
             {SDLK_1, KMOD_LCTRL}, {SDLK_MINUS, KMOD_NONE}, {SDLK_PAGEDOWN, KMOD_NONE},
             {SDLK_F5, KMOD_LGUI}, {SDLK_CAPSLOCK, KMOD_NONE}}) {
        e.key = {.type = SDL_KEYUP, .windowID = id, .keysym = {.sym = sym, .mod = mod}};
        push(e);
    }
    e.text = {.type = SDL_TEXTINPUT, .windowID = id, .text = "é"};
    push(e);
    e.window = {.type = SDL_WINDOWEVENT, .windowID = id, .event = SDL_WINDOWEVENT_CLOSE};
    push(e);
    run();

    // The up event still reports button 2, the one being released, while the hover after it
    // reports 0.
    const std::string expected =
        "PointerEventKind.down 1 1 " + Offset{10, 20}.toString() + "\n" +
        "PointerEventKind.move 1 1 " + Offset{15, 20}.toString() + "\n" +
        "PointerEventKind.move 1 3 " + Offset{15, 20}.toString() + "\n" +
        "PointerEventKind.move 1 2 " + Offset{15, 20}.toString() + "\n" +
        "PointerEventKind.up 1 2 " + Offset{15, 20}.toString() + "\n" +
        "PointerEventKind.hover 1 0 " + Offset{25, 30}.toString() + "\n" +
        "PointerEventKind.scroll 1 0 " + Offset{25, 30}.toString() + " " +
        Offset{0, 40}.toString() + "\n" + "KeyEvent.Kind.down KeyEvent.Key.a ctrl\n" +
        "KeyEvent.Kind.repeat KeyEvent.Key.backspace\n" +
        "KeyEvent.Kind.up KeyEvent.Key.digit1 ctrl\n" + "KeyEvent.Kind.up KeyEvent.Key.minus\n" +
        "KeyEvent.Kind.up KeyEvent.Key.pageDown\n" + "KeyEvent.Kind.up KeyEvent.Key.f5 meta\n" +
        "KeyEvent.Kind.up KeyEvent.Key.unknown\n" + "text é\n" + "close\n";
    // Compares up to and including the first close line, whose text is 6 characters long, and
    // ignores anything logged later. If no close was logged, npos + 6 wraps round to 5 and the
    // short remainder fails the comparison.
    EXPECT_EQ(log.substr(0, log.find("close\n") + 6), expected);
}

TEST_F(SdlWindowTest, CursorsClipboardAndTextInput) {
    // Goes through the cursors by index, so each value that has a name is set once on a real
    // display.
    for (size_t i = 0; i < kMouseCursorNames.size(); ++i) {
        window->setCursor(static_cast<MouseCursor>(i));
    }
    // SDL_QUERY reads the visibility without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    window->setCursor(MouseCursor::none);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // An ordinary cursor after none has to make the pointer visible again, not just change its
    // shape.
    window->setCursor(MouseCursor::resizeColumn);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    window->setClipboardText("from the window");
    EXPECT_EQ(window->clipboardText(), "from the window");
    window->setPrimarySelectionText("selected in the window");
    EXPECT_EQ(window->primarySelectionText(), "selected in the window");
    EXPECT_EQ(window->clipboardText(), "from the window") << "two selections, not one";

    // SDL 2 switches text input on by itself on desktop systems, so finding it off here means that
    // the window turned it off.
    EXPECT_FALSE(SDL_IsTextInputActive());
    window->startTextInput(Rect::fromLTWH(10, 10, 1, 14));
    EXPECT_TRUE(SDL_IsTextInputActive());
    window->stopTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace tk
