#include "toolkit/platform/sdl_window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/platform/sdl_window_internal.h"

namespace tk {
namespace {

using sdl::physicalPixels;

// SDL_GetError() returns the message of the latest failure, so call this right after the failing
// call, before another SDL call can replace the text.
[[noreturn]] void failWithSdlError(const std::string& what) {
    throw Exception(what + ": " + SDL_GetError());
}

// Once per process; SDL is left running until exit so that a loop keeps a
// working waiter after its window is gone.
uint32_t startSdl() {
    // The static's initializer runs once even when threads race to it. If it throws, the static
    // stays unset and the next call tries again.
    static const uint32_t wakeEventType = [] {
        // Without OpenGL in between, the surface is shared memory with the X
        // server and the X window keeps its id.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // SDL would otherwise turn SIGINT and SIGTERM into a quit event, which _translate() does
        // not handle; this way the signals keep their usual effect.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The click that brings the window to the front also counts as a click in it, instead of
        // being swallowed.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Otherwise a touch would also arrive as a made-up mouse event, and a tap would be
        // reported twice, since _translateTouch() already delivers it.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            failWithSdlError("Could not start SDL video");
        }
        // The number is taken at run time so that it cannot clash with other user events; SDL
        // returns the largest uint32_t when none are left.
        const uint32_t type = SDL_RegisterEvents(1);
        if (type == static_cast<uint32_t>(-1)) {
            failWithSdlError("Could not register the wake-up event");
        }
        return type;
    }();
    return wakeEventType;
}

// A new window surface is mapped but not yet backed; the first paint would
// fault it in 4 KiB at a time, which on a virtual machine costs several times
// the painting itself. One call backs it all. Only advice: kernels before
// 5.14 refuse it, and the first paint then faults the pages in as before.
void backAtOnce(const SDL_Surface& surface) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // madvise() accepts only a page-aligned start, so the address is rounded down: with 4096-byte
    // pages, 10000 becomes 8192. The length may be uneven, as the kernel rounds it up.
    const auto first = reinterpret_cast<uintptr_t>(surface.pixels) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(surface.pixels) +
                          static_cast<uintptr_t>(surface.pitch) * static_cast<uintptr_t>(surface.h);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace

SdlWindow::SdlWindow(EventLoop& loop, Options options) : _loop(loop) {
    if (options.size.isEmpty()) {
        throw ArgumentError("The window size must not be empty.");
    }
    if (options.devicePixelRatio && !(*options.devicePixelRatio > 0)) {
        throw ArgumentError("The device pixel ratio must be positive.");
    }
    const uint32_t wakeEventType = startSdl();
    const sdl::OwnedSurface icon = sdl::decodeIcon(options.iconPng);
    // Made at its size and centred at once, which saves the window system's
    // round trips of a later move and resize. The screen's ratio is known
    // only once a window exists; when it is not the one assumed here, the
    // window is resized and centred again.
    const double assumedRatio = options.devicePixelRatio.value_or(1.0);
    _window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         physicalPixels(options.size.width, assumedRatio),
                         physicalPixels(options.size.height, assumedRatio),
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (_window == nullptr) {
        failWithSdlError("Could not create the window");
    }
    _windowId = SDL_GetWindowID(_window);
    if (icon) {
        SDL_SetWindowIcon(_window, icon.get());
    }
    _devicePixelRatio =
        options.devicePixelRatio.value_or(sdl::xftDpiRatioOf(_window).value_or(1.0));
    _followsScreenScale = !options.devicePixelRatio && sdl::watchXResources(_window);
    _minimumSize = options.minimumSize;
    _applyMinimumSize();
    if (_devicePixelRatio != assumedRatio) {
        resize(options.size);
        SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(_window);
    // SDL starts with text input on; it belongs to focused text fields only.
    SDL_StopTextInput();

    // Braces, not make_shared: clang 14 (the fuzz build) has no parenthesized aggregate init.
    _pump = std::shared_ptr<Pump>(new Pump{loop, wakeEventType});
    _pump->window = this;
    _loop.setWaiter({[pump = _pump](std::optional<Duration> timeout) { pump->wait(timeout); },
                     [pump = _pump] { pump->wake(); }});
}

// Must run on the loop's thread. Cutting the Pump off comes first: tasks already queued then find
// no handlers, and later events find no window. The waiter itself stays installed.
SdlWindow::~SdlWindow() {
    _pump->window = nullptr;
    _pump->handlers = {};
    for (const auto& [kind, cursor] : _cursors) {
        SDL_FreeCursor(cursor);
    }
    // This also frees the window surface, which SDL owns; it must not be freed separately.
    SDL_DestroyWindow(_window);
}

// SDL reports physical pixels: a width of 1280 at a ratio of 1.25 comes back as 1024.
Size SdlWindow::size() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    return {width / _devicePixelRatio, height / _devicePixelRatio};
}

std::chrono::nanoseconds SdlWindow::refreshInterval() const {
    SDL_DisplayMode mode;
    // SDL uses a rate of 0 for "unknown", which must not reach the division below. A 60 Hz display
    // gives 16,666,666 ns.
    if (SDL_GetWindowDisplayMode(_window, &mode) != 0 || mode.refresh_rate <= 0) {
        return kDefaultRefreshInterval;
    }
    return std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
}

void SdlWindow::resize(Size logicalSize) {
    if (logicalSize.isEmpty()) {
        throw ArgumentError("The window size must not be empty.");
    }
    // Nothing cached changes here: the old surface is dropped in _translateWindowEvent(), when SDL
    // reports the new size.
    SDL_SetWindowSize(_window, physicalPixels(logicalSize.width, _devicePixelRatio),
                      physicalPixels(logicalSize.height, _devicePixelRatio));
}

// Fetches the surface on first use and after each size change. A failed fetch leaves the pointer
// null, so the next call tries again.
SDL_Surface* SdlWindow::_surface() {
    if (_windowSurface == nullptr) {
        _windowSurface = SDL_GetWindowSurface(_window);
        if (_windowSurface != nullptr && _windowSurface->pixels != nullptr) {
            backAtOnce(*_windowSurface);
        }
    }
    return _windowSurface;
}

bool SdlWindow::_paintsDirectly(const SDL_Surface* surface) const {
    // Cairo's ARGB32 is native-endian 0xAARRGGBB; the window ignores alpha.
    const uint32_t format = surface->format->format;
    // Despite its name, SDL's RGB888 takes 32 bits per pixel with the top byte unused, so both
    // formats have the colours where Cairo writes them.
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

Window::PixelBuffer SdlWindow::backBuffer() {
    SDL_Surface* surface = _surface();
    if (surface == nullptr) {
        failWithSdlError("Could not get the window surface");
    }
    // SDL gives the pitch in bytes, while the last field counts pixels: 4096 bytes are 1024
    // pixels. Rows may be padded, so the width cannot stand in for it.
    if (_paintsDirectly(surface)) {
        return {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                surface->pitch / 4};
    }
    // Other formats are painted into this separate buffer, which has no row padding; present()
    // converts it. It is kept between frames, so areas that are not repainted keep their pixels.
    _convertedPixels.resize(static_cast<size_t>(surface->w) * surface->h);
    return {_convertedPixels.data(), surface->w, surface->h, surface->w};
}

void SdlWindow::present(const std::vector<Rect>& dirtyLogicalRects) {
    SDL_Surface* surface = _surface();
    if (surface == nullptr) {
        return;
    }
    // The whole buffer is converted whatever the dirty rectangles are. It is empty until
    // backBuffer() has handed it out, and then there is nothing to convert.
    if (!_paintsDirectly(surface) && !_convertedPixels.empty()) {
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, _convertedPixels.data(),
                          surface->w * 4, surface->format->format, surface->pixels, surface->pitch);
    }
    // An empty list stands for the whole window, not for nothing.
    if (dirtyLogicalRects.empty()) {
        SDL_UpdateWindowSurface(_window);
        return;
    }
    const Rect bounds{0, 0, double(surface->w), double(surface->h)};
    std::vector<SDL_Rect> rects;
    for (const Rect& logical : dirtyLogicalRects) {
        // Rounded outwards, so pixels that are only partly covered are copied too: at 1.25, edges
        // 1 and 3 lie at 1.25 and 3.75 and become 1 and 4. Parts outside the surface are cut off.
        const Rect r = Rect{std::floor(logical.left * _devicePixelRatio),
                            std::floor(logical.top * _devicePixelRatio),
                            std::ceil(logical.right * _devicePixelRatio),
                            std::ceil(logical.bottom * _devicePixelRatio)}
                           .intersect(bounds);
        if (!r.isEmpty()) {
            rects.push_back({int(r.left), int(r.top), int(r.width()), int(r.height())});
        }
    }
    // When every rectangle lay outside the surface, nothing is copied.
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(_window, rects.data(), static_cast<int>(rects.size()));
    }
}

// The rectangle tells the input method where to place its candidate list, and so is set before
// input starts. It is in physical pixels relative to the window.
void SdlWindow::startTextInput(Rect caretRect) {
    SDL_Rect rect{static_cast<int>(caretRect.left * _devicePixelRatio),
                  static_cast<int>(caretRect.top * _devicePixelRatio),
                  static_cast<int>(std::ceil(caretRect.width() * _devicePixelRatio)),
                  static_cast<int>(std::ceil(caretRect.height() * _devicePixelRatio))};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlWindow::stopTextInput() {
    SDL_StopTextInput();
}

// Tasks already queued look up the handlers only when they run, so they call the new ones.
void SdlWindow::setHandlers(Handlers handlers) {
    _pump->handlers = std::move(handlers);
}

}  // namespace tk
