#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/async/event_loop.h"
#include "toolkit/platform/window.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
union SDL_Event;

namespace tk {

// A desktop window through SDL2.
//
// The window takes over the loop's waiting: the loop sleeps in SDL's event
// wait, and post() from any thread wakes it with one SDL user event (repeated
// wake-ups are merged until the loop has seen it). Every window event becomes
// one loop task that calls the handler. One SdlWindow per loop and process;
// SDL stays initialized until the process ends.
//
// Logical pixels are physical pixels divided by devicePixelRatio(). The back
// buffer is the window surface itself whenever its pixel format allows, so a
// present() of dirty rectangles only copies those to the screen.
class SdlWindow : public Window {
public:
    struct Options {
        std::string title;
        Size size{1024, 768};  // logical pixels
        // The least size the user can shrink the window to; no limit when empty.
        Size minimumSize{0, 0};  // logical pixels
        // Unset: the X resource Xft.dpi divided by 96, or 1 without it; the
        // window then follows the changes of Xft.dpi while it is open and
        // keeps its logical size through them.
        std::optional<double> devicePixelRatio;
        // The bytes of a PNG image that the window system shows for the
        // window, read at creation; none when empty.
        std::string_view iconPng;
    };

    // Throws tk::Exception when SDL or the window cannot be started, and
    // ArgumentError for an empty size or an icon that is not a PNG image.
    SdlWindow(EventLoop& loop, Options options);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    Size size() const override;
    double devicePixelRatio() const override { return _devicePixelRatio; }
    // From the refresh rate of the window's display mode; the default when
    // the display does not tell.
    std::chrono::nanoseconds refreshInterval() const override;
    PixelBuffer backBuffer() override;
    void present(const std::vector<Rect>& dirtyLogicalRects) override;
    // A cursor the window system cannot make leaves the current one.
    void setCursor(MouseCursor cursor) override;
    std::string clipboardText() override;
    std::string primarySelectionText() override;
    void setPrimarySelectionText(const std::string& text) override;
    void setClipboardText(const std::string& text) override;
    void startTextInput(Rect caretRect) override;
    void stopTextInput() override;
    // Without onCloseRequested a close request quits the loop.
    void setHandlers(Handlers handlers) override;

    // Asks the window system for a new logical size; onResize follows once
    // it is granted.
    void resize(Size logicalSize);

    // For code that must talk to SDL or the window system directly.
    SDL_Window* sdlWindow() const { return _window; }

private:
    // Shared with the loop's waiter and the queued event tasks, which may
    // outlive the window.
    struct Pump;
    struct Mouse {
        int pointer = 0;
        int buttons = 0;
    };

    // Events (sdl_events.cpp).
    void _translate(const SDL_Event& event);
    void _translateWindowEvent(const SDL_Event& event);
    void _translateMouse(const SDL_Event& event);
    void _translateTouch(const SDL_Event& event);
    void _translateKey(const SDL_Event& event);
    void _deliverPointer(PointerEvent event);
    void _deliverCloseRequest();
    Mouse& _mouse(uint32_t which);
    Offset _logical(double x, double y) const;

    // The desktop's scale (sdl_screen_scale.cpp).
    // Takes a new ratio from the window system's resources, if they hold one.
    void _followScreenScale();
    void _applyMinimumSize();

    // The surface (sdl_window.cpp).
    SDL_Surface* _surface();
    bool _paintsDirectly(const SDL_Surface* surface) const;

    EventLoop& _loop;
    std::shared_ptr<Pump> _pump;
    SDL_Window* _window = nullptr;
    uint32_t _windowId = 0;
    double _devicePixelRatio = 1;
    bool _followsScreenScale = false;
    Size _minimumSize;  // logical pixels
    SDL_Surface* _windowSurface = nullptr;
    std::vector<uint32_t> _convertedPixels;  // only when the surface format differs
    std::map<MouseCursor, SDL_Cursor*> _cursors;
    std::optional<MouseCursor> _cursor;
    std::map<uint32_t, Mouse> _mice;
    std::map<std::pair<int64_t, int64_t>, int> _fingers;  // (touch, finger) -> pointer
    int _nextPointer = 1;
};

// The ratios that Xft.dpi may give. Beyond them a window of a usable
// logical size would have more pixels than the window system's sizes hold,
// or fewer than text can be read in.
constexpr double kLeastDevicePixelRatio = 0.25;
constexpr double kGreatestDevicePixelRatio = 8;

// Xft.dpi / 96 from the text of the X resource database ("Xft.dpi:\t120\n..."),
// or nothing when it holds no usable value: none, not a number, or a ratio
// outside the bounds above.
std::optional<double> devicePixelRatioFromXResources(std::string_view resources);

}  // namespace tk
