#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/input/key_event.h"
#include "toolkit/input/mouse_cursor.h"
#include "toolkit/input/pointer_event.h"

namespace tk {

// A top-level window as the binding sees it. Sizes and positions are logical
// pixels; the back buffer has devicePixelRatio() physical pixels per logical
// pixel. Handlers are called on the loop's thread, each event on its own
// (SdlWindow: one loop task per event), never inside a frame.
class Window {
public:
    // ARGB32, premultiplied, rows stride pixels apart.
    struct PixelBuffer {
        uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;  // pixels
    };

    struct Handlers {
        std::function<void(const PointerEvent&)> onPointer;
        std::function<void(const KeyEvent&)> onKey;
        std::function<void(const TextInputEvent&)> onText;
        std::function<void(Size)> onResize;  // the new logical size
        // The screen's scale changed: the back buffer has the new ratio of
        // physical pixels per logical pixel from now on, and size() may
        // have changed with it.
        std::function<void(double)> onDevicePixelRatioChanged;
        std::function<void()> onCloseRequested;
    };

    virtual ~Window() = default;

    virtual Size size() const = 0;
    virtual double devicePixelRatio() const = 0;
    // The time between two refreshes of the display the window is on; the
    // binding draws at most one frame in it.
    virtual std::chrono::nanoseconds refreshInterval() const { return kDefaultRefreshInterval; }

    static constexpr std::chrono::nanoseconds kDefaultRefreshInterval{1'000'000'000 / 60};

    // Valid until the next resize or change of the device pixel ratio.
    virtual PixelBuffer backBuffer() = 0;
    // Shows the back buffer; empty means the whole window.
    virtual void present(const std::vector<Rect>& dirtyLogicalRects) = 0;

    virtual void setCursor(MouseCursor cursor) = 0;
    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    // The primary selection, which X11 keeps beside the clipboard: the text
    // selected last, pasted with the middle button. Empty where the desktop
    // has none.
    virtual std::string primarySelectionText() = 0;
    virtual void setPrimarySelectionText(const std::string& text) = 0;
    // caretRect (logical) tells an input method where to show its candidates.
    virtual void startTextInput(Rect caretRect) = 0;
    virtual void stopTextInput() = 0;

    virtual void setHandlers(Handlers handlers) = 0;
};

}  // namespace tk
