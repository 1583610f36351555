#pragma once

// What the SDL window's own sources share; nothing outside them includes it.

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "toolkit/platform/sdl_window.h"

namespace tk {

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

namespace sdl {

inline int physicalPixels(double logical, double devicePixelRatio) {
    return static_cast<int>(std::lround(logical * devicePixelRatio));
}

// The desktop's scale (sdl_screen_scale.cpp).
std::optional<double> xftDpiRatioOf(SDL_Window* window);
// Whether a raw event says that the resource database changed.
bool changesXResources(const SDL_SysWMmsg& message);
// Asks X for the property changes of the root window, beside whatever SDL
// asked there; answers whether the window system is X.
bool watchXResources(SDL_Window* window);

using OwnedSurface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
// The window icon of a PNG image's bytes, or none for no bytes; throws
// ArgumentError when they are not a PNG image (sdl_window_icon.cpp).
OwnedSurface decodeIcon(std::string_view png);

}  // namespace sdl
}  // namespace tk
