#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "toolkit/platform/sdl_window.h"
#include "toolkit/platform/sdl_window_internal.h"

// The desktop's scale: Xft.dpi of the X resource database, followed while the
// window is open.

namespace tk {
namespace {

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

// Tells SDL where X has the window's top-left corner. SDL sees a move in the
// position X reports against the one it saw last, which starts at the
// screen's origin: a first move there goes unseen, and SDL keeps the place
// it asked for at the start.
void learnPosition(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11Info(window);
    if (!info) {
        return;
    }
    Display* display = info->info.x11.display;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, info->info.x11.window, DefaultRootWindow(display), 0, 0,
                               &x, &y, &child)) {
        return;
    }
    int knownX = 0;
    int knownY = 0;
    SDL_GetWindowPosition(window, &knownX, &knownY);
    if (x != knownX || y != knownY) {
        SDL_SetWindowPosition(window, x, y);
    }
}

}  // namespace

namespace sdl {

std::optional<double> xftDpiRatioOf(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11Info(window);
    if (!info) {
        return std::nullopt;
    }
    return devicePixelRatioFromXResources(xResources(info->info.x11.display));
}

bool changesXResources(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& event = message.msg.x11.event;
    return event.type == PropertyNotify && event.xproperty.atom == XA_RESOURCE_MANAGER &&
           event.xproperty.window == DefaultRootWindow(event.xproperty.display);
}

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

}  // namespace sdl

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

void SdlWindow::_applyMinimumSize() {
    if (!_minimumSize.isEmpty()) {
        SDL_SetWindowMinimumSize(
            _window, static_cast<int>(std::ceil(_minimumSize.width * _devicePixelRatio)),
            static_cast<int>(std::ceil(_minimumSize.height * _devicePixelRatio)));
    }
}

void SdlWindow::_followScreenScale() {
    const std::optional<double> ratio = sdl::xftDpiRatioOf(_window);
    if (!ratio || *ratio == _devicePixelRatio) {
        return;
    }
    // The user scaled the desktop, not the window: its content keeps its
    // logical size and takes more or fewer pixels.
    const Size logicalSize = size();
    _devicePixelRatio = *ratio;
    // SDL moves the window to where it believes the window is when the
    // minimum size changes: the window would jump from where the user put it.
    learnPosition(_window);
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

}  // namespace tk
