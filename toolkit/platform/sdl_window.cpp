#include "toolkit/platform/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "toolkit/core/errors.h"
#include "toolkit/platform/system_cursor.h"

namespace tk {
namespace {

static_assert(static_cast<int>(SystemCursor::arrow) == SDL_SYSTEM_CURSOR_ARROW);
static_assert(static_cast<int>(SystemCursor::sizeNorthWestSouthEast) == SDL_SYSTEM_CURSOR_SIZENWSE);
static_assert(static_cast<int>(SystemCursor::hand) == SDL_SYSTEM_CURSOR_HAND);

// Logical pixels scrolled per wheel notch.
constexpr double kScrollPerNotch = 40;

[[noreturn]] void failWithSdlError(const std::string& what) {
    throw Exception(what + ": " + SDL_GetError());
}

// Once per process; SDL is left running until exit so that a loop keeps a
// working waiter after its window is gone.
uint32_t startSdl() {
    static const uint32_t wakeEventType = [] {
        // Without OpenGL in between, the surface is shared memory with the X
        // server and the X window keeps its id.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            failWithSdlError("Could not start SDL video");
        }
        const uint32_t type = SDL_RegisterEvents(1);
        if (type == static_cast<uint32_t>(-1)) {
            failWithSdlError("Could not register the wake-up event");
        }
        return type;
    }();
    return wakeEventType;
}

int buttonBit(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return kPrimaryButton;
        case SDL_BUTTON_RIGHT:
            return kSecondaryButton;
        case SDL_BUTTON_MIDDLE:
            return kMiddleButton;
        default:
            // Back, forward and beyond take the following bits.
            return 1 << (sdlButton - 1);
    }
}

KeyEvent::Key keyFor(SDL_Keycode code) {
    using Key = KeyEvent::Key;
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::a) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::digit0) + (code - SDLK_0));
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::f1) + (code - SDLK_F1));
    }
    switch (code) {
        case SDLK_BACKSPACE:
            return Key::backspace;
        case SDLK_DELETE:
            return Key::del;
        case SDLK_LEFT:
            return Key::left;
        case SDLK_RIGHT:
            return Key::right;
        case SDLK_UP:
            return Key::up;
        case SDLK_DOWN:
            return Key::down;
        case SDLK_HOME:
            return Key::home;
        case SDLK_END:
            return Key::end;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::enter;
        case SDLK_ESCAPE:
            return Key::escape;
        case SDLK_TAB:
            return Key::tab;
        case SDLK_SPACE:
            return Key::space;
        case SDLK_MINUS:
            return Key::minus;
        case SDLK_EQUALS:
            return Key::equal;
        case SDLK_LEFTBRACKET:
            return Key::bracketLeft;
        case SDLK_RIGHTBRACKET:
            return Key::bracketRight;
        case SDLK_BACKSLASH:
            return Key::backslash;
        case SDLK_SEMICOLON:
            return Key::semicolon;
        case SDLK_QUOTE:
            return Key::quote;
        case SDLK_BACKQUOTE:
            return Key::backquote;
        case SDLK_COMMA:
            return Key::comma;
        case SDLK_PERIOD:
            return Key::period;
        case SDLK_SLASH:
            return Key::slash;
        case SDLK_PAGEUP:
            return Key::pageUp;
        case SDLK_PAGEDOWN:
            return Key::pageDown;
        case SDLK_INSERT:
            return Key::insert;
        default:
            return Key::unknown;
    }
}

Duration timeOf(uint32_t sdlTimestamp) {
    return std::chrono::milliseconds(sdlTimestamp);
}

int physicalPixels(double logical, double devicePixelRatio) {
    return static_cast<int>(std::lround(logical * devicePixelRatio));
}

// A new window surface is mapped but not yet backed; the first paint would
// fault it in 4 KiB at a time, which on a virtual machine costs several times
// the painting itself. One call backs it all. Only advice: kernels before
// 5.14 refuse it, and the first paint then faults the pages in as before.
void backAtOnce(const SDL_Surface& surface) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<uintptr_t>(surface.pixels) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(surface.pixels) +
                          static_cast<uintptr_t>(surface.pitch) * static_cast<uintptr_t>(surface.h);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

// What SDL tells of the window's X display; nothing outside X11.
std::optional<SDL_SysWMinfo> x11Info(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return info;
}

// The resource database as it is now. Xlib's own copy
// (XResourceManagerString) is the one read when the display was opened.
std::string xResources(Display* display) {
    // In 32-bit units: far more than any resource database holds.
    constexpr long kMaxResourceUnits = 1 << 22;
    Atom type = 0;
    int format = 0;
    unsigned long length = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string resources;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0,
                           kMaxResourceUnits, False, AnyPropertyType, &type, &format, &length,
                           &remaining, &data) == Success &&
        data != nullptr && format == 8) {
        resources.assign(reinterpret_cast<const char*>(data), length);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return resources;
}

std::optional<double> xftDpiRatioOf(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11Info(window);
    if (!info) {
        return std::nullopt;
    }
    return devicePixelRatioFromXResources(xResources(info->info.x11.display));
}

// Whether a raw event says that the resource database changed.
bool changesXResources(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& event = message.msg.x11.event;
    return event.type == PropertyNotify && event.xproperty.atom == XA_RESOURCE_MANAGER &&
           event.xproperty.window == DefaultRootWindow(event.xproperty.display);
}

// Asks X for the property changes of the root window, beside whatever SDL
// asked there; answers whether the window system is X.
bool watchXResources(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11Info(window);
    if (!info) {
        return false;
    }
    Display* display = info->info.x11.display;
    XWindowAttributes root;
    if (XGetWindowAttributes(display, DefaultRootWindow(display), &root) == 0) {
        return false;
    }
    XSelectInput(display, DefaultRootWindow(display), root.your_event_mask | PropertyChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

}  // namespace

std::optional<double> devicePixelRatioFromXResources(std::string_view resources) {
    constexpr std::string_view key = "Xft.dpi:";
    size_t at = 0;
    while (at < resources.size()) {
        const size_t end = std::min(resources.find('\n', at), resources.size());
        const std::string_view line = resources.substr(at, end - at);
        if (line.substr(0, key.size()) == key) {
            const std::string value(line.substr(key.size()));
            const double ratio = std::strtod(value.c_str(), nullptr) / 96;
            if (ratio >= kLeastDevicePixelRatio && ratio <= kGreatestDevicePixelRatio) {
                return ratio;
            }
            return std::nullopt;
        }
        at = end + 1;
    }
    return std::nullopt;
}

struct SdlWindow::Pump {
    EventLoop& loop;
    uint32_t wakeEventType;
    std::atomic<bool> wakePending{false};
    SdlWindow* window = nullptr;  // loop thread only; null once the window is gone
    Handlers handlers;

    void wait(std::optional<Duration> timeout) {
        SDL_Event event;
        int got = 0;
        if (!timeout) {
            got = SDL_WaitEvent(&event);
        } else {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
            got = ms <= 0 ? SDL_PollEvent(&event)
                          : SDL_WaitEventTimeout(&event, static_cast<int>(std::min<int64_t>(
                                                             ms, std::numeric_limits<int>::max())));
        }
        while (got != 0) {
            if (event.type == wakeEventType) {
                wakePending = false;
            } else if (window != nullptr) {
                window->_translate(event);
            }
            got = SDL_PollEvent(&event);
        }
    }

    // Any thread.
    void wake() {
        if (wakePending.exchange(true)) {
            return;
        }
        SDL_Event event{};
        event.type = wakeEventType;
        if (SDL_PushEvent(&event) != 1) {
            wakePending = false;
        }
    }
};

SdlWindow::SdlWindow(EventLoop& loop, Options options) : _loop(loop) {
    if (options.size.isEmpty()) {
        throw ArgumentError("The window size must not be empty.");
    }
    if (options.devicePixelRatio && !(*options.devicePixelRatio > 0)) {
        throw ArgumentError("The device pixel ratio must be positive.");
    }
    const uint32_t wakeEventType = startSdl();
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
    _devicePixelRatio = options.devicePixelRatio.value_or(xftDpiRatioOf(_window).value_or(1.0));
    _followsScreenScale = !options.devicePixelRatio && watchXResources(_window);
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

SdlWindow::~SdlWindow() {
    _pump->window = nullptr;
    _pump->handlers = {};
    for (const auto& [kind, cursor] : _cursors) {
        SDL_FreeCursor(cursor);
    }
    SDL_DestroyWindow(_window);
}

Size SdlWindow::size() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    return {width / _devicePixelRatio, height / _devicePixelRatio};
}

std::chrono::nanoseconds SdlWindow::refreshInterval() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(_window, &mode) != 0 || mode.refresh_rate <= 0) {
        return kDefaultRefreshInterval;
    }
    return std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
}

void SdlWindow::resize(Size logicalSize) {
    if (logicalSize.isEmpty()) {
        throw ArgumentError("The window size must not be empty.");
    }
    SDL_SetWindowSize(_window, physicalPixels(logicalSize.width, _devicePixelRatio),
                      physicalPixels(logicalSize.height, _devicePixelRatio));
}

void SdlWindow::_applyMinimumSize() {
    if (!_minimumSize.isEmpty()) {
        SDL_SetWindowMinimumSize(
            _window, static_cast<int>(std::ceil(_minimumSize.width * _devicePixelRatio)),
            static_cast<int>(std::ceil(_minimumSize.height * _devicePixelRatio)));
    }
}

void SdlWindow::_followScreenScale() {
    const std::optional<double> ratio = xftDpiRatioOf(_window);
    if (!ratio || *ratio == _devicePixelRatio) {
        return;
    }
    // The user scaled the desktop, not the window: its content keeps its
    // logical size and takes more or fewer pixels.
    const Size logicalSize = size();
    _devicePixelRatio = *ratio;
    _applyMinimumSize();
    resize(logicalSize);
    // SDL drops the surface of the old size when it learns the new one.
    _windowSurface = nullptr;
    _loop.postTask([pump = _pump, ratio = *ratio] {
        if (pump->handlers.onDevicePixelRatioChanged) {
            pump->handlers.onDevicePixelRatioChanged(ratio);
        }
    });
}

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
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

Window::PixelBuffer SdlWindow::backBuffer() {
    SDL_Surface* surface = _surface();
    if (surface == nullptr) {
        failWithSdlError("Could not get the window surface");
    }
    if (_paintsDirectly(surface)) {
        return {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                surface->pitch / 4};
    }
    _convertedPixels.resize(static_cast<size_t>(surface->w) * surface->h);
    return {_convertedPixels.data(), surface->w, surface->h, surface->w};
}

void SdlWindow::present(const std::vector<Rect>& dirtyLogicalRects) {
    SDL_Surface* surface = _surface();
    if (surface == nullptr) {
        return;
    }
    if (!_paintsDirectly(surface) && !_convertedPixels.empty()) {
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, _convertedPixels.data(),
                          surface->w * 4, surface->format->format, surface->pixels, surface->pitch);
    }
    if (dirtyLogicalRects.empty()) {
        SDL_UpdateWindowSurface(_window);
        return;
    }
    const Rect bounds{0, 0, double(surface->w), double(surface->h)};
    std::vector<SDL_Rect> rects;
    for (const Rect& logical : dirtyLogicalRects) {
        const Rect r = Rect{std::floor(logical.left * _devicePixelRatio),
                            std::floor(logical.top * _devicePixelRatio),
                            std::ceil(logical.right * _devicePixelRatio),
                            std::ceil(logical.bottom * _devicePixelRatio)}
                           .intersect(bounds);
        if (!r.isEmpty()) {
            rects.push_back({int(r.left), int(r.top), int(r.width()), int(r.height())});
        }
    }
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(_window, rects.data(), static_cast<int>(rects.size()));
    }
}

void SdlWindow::setCursor(MouseCursor cursor) {
    if (_cursor == cursor) {
        return;
    }
    const std::optional<SystemCursor> system = systemCursorFor(cursor);
    if (!system) {
        SDL_ShowCursor(SDL_DISABLE);
        _cursor = cursor;
        return;
    }
    SDL_Cursor*& made = _cursors[cursor];
    if (made == nullptr) {
        made = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(*system));
    }
    if (made == nullptr) {
        // Offscreen drivers have no cursors at all; the pointer still works.
        _cursors.erase(cursor);
        return;
    }
    SDL_SetCursor(made);
    SDL_ShowCursor(SDL_ENABLE);
    _cursor = cursor;
}

std::string SdlWindow::clipboardText() {
    char* text = SDL_GetClipboardText();
    std::string result = text == nullptr ? "" : text;
    SDL_free(text);
    return result;
}

void SdlWindow::setClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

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

void SdlWindow::setHandlers(Handlers handlers) {
    _pump->handlers = std::move(handlers);
}

Offset SdlWindow::_logical(double x, double y) const {
    return {x / _devicePixelRatio, y / _devicePixelRatio};
}

SdlWindow::Mouse& SdlWindow::_mouse(uint32_t which) {
    Mouse& mouse = _mice[which];
    if (mouse.pointer == 0) {
        mouse.pointer = _nextPointer++;
    }
    return mouse;
}

void SdlWindow::_deliverPointer(PointerEvent event) {
    event.localPosition = event.position;
    _loop.postTask([pump = _pump, event] {
        if (pump->handlers.onPointer) {
            pump->handlers.onPointer(event);
        }
    });
}

void SdlWindow::_deliverCloseRequest() {
    _loop.postTask([pump = _pump] {
        if (pump->handlers.onCloseRequested) {
            pump->handlers.onCloseRequested();
        } else {
            pump->loop.quit();
        }
    });
}

void SdlWindow::_translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            _translateWindowEvent(event);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            _translateMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            _translateTouch(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            _translateKey(event);
            break;
        case SDL_SYSWMEVENT:
            if (_followsScreenScale && changesXResources(*event.syswm.msg)) {
                _followScreenScale();
            }
            break;
        case SDL_TEXTINPUT:
            if (event.text.windowID == _windowId) {
                _loop.postTask([pump = _pump, text = TextInputEvent{event.text.text}] {
                    if (pump->handlers.onText) {
                        pump->handlers.onText(text);
                    }
                });
            }
            break;
        default:
            break;
    }
}

void SdlWindow::_translateWindowEvent(const SDL_Event& event) {
    if (event.window.windowID != _windowId) {
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The old surface is gone; the next frame fetches the new one.
            _windowSurface = nullptr;
            _loop.postTask([pump = _pump, size = size()] {
                if (pump->handlers.onResize) {
                    pump->handlers.onResize(size);
                }
            });
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (_windowSurface != nullptr) {
                SDL_UpdateWindowSurface(_window);
            }
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // Hover regions learn that the mouse left through a hover outside
            // the window; a pressed mouse is still captured by the window.
            for (auto& [which, mouse] : _mice) {
                if (mouse.buttons == 0) {
                    _deliverPointer({.kind = PointerEventKind::hover,
                                     .pointer = mouse.pointer,
                                     .position = {-1, -1},
                                     .timeStamp = timeOf(event.window.timestamp)});
                }
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            _deliverCloseRequest();
            break;
        default:
            break;
    }
}

void SdlWindow::_translateMouse(const SDL_Event& event) {
    PointerEvent pointer{.device = PointerDeviceKind::mouse};
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            if (event.motion.windowID != _windowId || event.motion.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            const Mouse& mouse = _mouse(event.motion.which);
            pointer.kind = mouse.buttons != 0 ? PointerEventKind::move : PointerEventKind::hover;
            pointer.pointer = mouse.pointer;
            pointer.buttons = mouse.buttons;
            pointer.position = _logical(event.motion.x, event.motion.y);
            pointer.timeStamp = timeOf(event.motion.timestamp);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.windowID != _windowId || b.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            Mouse& mouse = _mouse(b.which);
            const int bit = buttonBit(b.button);
            const int before = mouse.buttons;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                mouse.buttons |= bit;
                pointer.kind = before == 0 ? PointerEventKind::down : PointerEventKind::move;
                pointer.buttons = mouse.buttons;
            } else {
                if ((before & bit) == 0) {
                    return;  // pressed outside the window
                }
                mouse.buttons &= ~bit;
                pointer.kind = mouse.buttons == 0 ? PointerEventKind::up : PointerEventKind::move;
                pointer.buttons = mouse.buttons == 0 ? before : mouse.buttons;
            }
            pointer.pointer = mouse.pointer;
            pointer.position = _logical(b.x, b.y);
            pointer.timeStamp = timeOf(b.timestamp);
            break;
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& w = event.wheel;
            if (w.windowID != _windowId || w.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            const Mouse& mouse = _mouse(w.which);
            const double flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            pointer.kind = PointerEventKind::scroll;
            pointer.pointer = mouse.pointer;
            pointer.buttons = mouse.buttons;
            pointer.position = _logical(w.mouseX, w.mouseY);
            // SDL counts up and right as positive; a scroll delta grows
            // towards the content further down and right.
            pointer.scrollDelta = {flip * w.preciseX * kScrollPerNotch,
                                   -flip * w.preciseY * kScrollPerNotch};
            pointer.timeStamp = timeOf(w.timestamp);
            break;
        }
        default:
            return;
    }
    pointer.pressure = pointer.buttons != 0 && pointer.kind != PointerEventKind::up ? 1 : 0;
    _deliverPointer(pointer);
}

void SdlWindow::_translateTouch(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.windowID != _windowId) {
        return;
    }
    const std::pair<int64_t, int64_t> key{f.touchId, f.fingerId};
    PointerEvent pointer{.device = PointerDeviceKind::touch, .buttons = kPrimaryButton};
    if (event.type == SDL_FINGERDOWN) {
        pointer.kind = PointerEventKind::down;
        pointer.pointer = _fingers[key] = _nextPointer++;
    } else {
        const auto found = _fingers.find(key);
        if (found == _fingers.end()) {
            return;
        }
        pointer.pointer = found->second;
        pointer.kind = PointerEventKind::move;
        if (event.type == SDL_FINGERUP) {
            pointer.kind = PointerEventKind::up;
            _fingers.erase(found);
        }
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    pointer.position = _logical(f.x * width, f.y * height);
    pointer.pressure = f.pressure;
    pointer.timeStamp = timeOf(f.timestamp);
    _deliverPointer(pointer);
}

void SdlWindow::_translateKey(const SDL_Event& event) {
    const SDL_KeyboardEvent& k = event.key;
    if (k.windowID != _windowId) {
        return;
    }
    KeyEvent key;
    key.kind = event.type == SDL_KEYUP ? KeyEvent::Kind::up
               : k.repeat != 0         ? KeyEvent::Kind::repeat
                                       : KeyEvent::Kind::down;
    key.key = keyFor(k.keysym.sym);
    key.shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    key.ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    key.alt = (k.keysym.mod & KMOD_ALT) != 0;
    key.meta = (k.keysym.mod & KMOD_GUI) != 0;
    _loop.postTask([pump = _pump, key] {
        if (pump->handlers.onKey) {
            pump->handlers.onKey(key);
        }
    });
}

}  // namespace tk
