/*
 * Translates SDL events into the toolkit's pointer, key, text and window events. _translate picks
 * a helper by event type; the helper drops events of other windows, converts positions to logical
 * pixels and posts a task. Button and finger state in _mice and _fingers changes during
 * translation, not in the tasks, so each event is judged by the ones before it. The tasks hold
 * _pump rather than the window and look up the handler when they run, so a handler replaced in the
 * meantime is not called.
 */
#include <SDL.h>

#include "toolkit/platform/sdl_window.h"
#include "toolkit/platform/sdl_window_internal.h"

// Every SDL event of the window becomes one loop task that calls a handler.

namespace tk {
namespace {

// Logical pixels scrolled per wheel notch.
constexpr double kScrollPerNotch = 40;

// SDL numbers the middle button 2 and the right one 3, so the first three are mapped by name. The
// others follow from their number: button 4 gives 1 << 3 = 8 and button 5 gives 16.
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

// Letters, digits and F1 to F12 are consecutive in SDL and have to be so in Key as well, since
// only the distance from the first is carried over. SDL reports a letter by its lower-case code
// even with Shift held. Keys not listed become Key::unknown and are still delivered.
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
        // Both Enter keys count as one; handlers cannot tell them apart.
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

// SDL counts from its own start, so these times compare with one another but not with a wall
// clock.
Duration timeOf(uint32_t sdlTimestamp) {
    return std::chrono::milliseconds(sdlTimestamp);
}

}  // namespace

// At a ratio of 2, the window position (300, 100) becomes (150, 50).
Offset SdlWindow::_logical(double x, double y) const {
    return {x / _devicePixelRatio, y / _devicePixelRatio};
}

// A pointer of 0 marks an entry that the lookup has just made, so ids handed out must not be 0.
// Mice and fingers draw from the same counter and therefore do not share an id. A mouse keeps its
// id between events.
SdlWindow::Mouse& SdlWindow::_mouse(uint32_t which) {
    Mouse& mouse = _mice[which];
    if (mouse.pointer == 0) {
        mouse.pointer = _nextPointer++;
    }
    return mouse;
}

void SdlWindow::_deliverPointer(PointerEvent event) {
    // The position within the window is the starting value for localPosition.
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
            // With no handler to decide, closing the window ends the loop.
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
            // The native message is examined only when the window follows the screen's scale.
            if (_followsScreenScale && sdl::changesXResources(*event.syswm.msg)) {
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
            // size() is evaluated here, not in the task, so each resize reports the size at the
            // time of its own event.
            _loop.postTask([pump = _pump, size = size()] {
                if (pump->handlers.onResize) {
                    pump->handlers.onResize(size);
                }
            });
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The surface still holds the last frame, so showing it again needs no repaint. After
            // a size change it is null until the next frame, and there is nothing to show.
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
            // SDL also makes mouse events out of touches. _translateTouch already delivers those
            // fingers, so letting these through would report each touch twice.
            if (event.motion.windowID != _windowId || event.motion.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            const Mouse& mouse = _mouse(event.motion.which);
            // Motion with a button held belongs to a press; without one it is hovering.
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
            // Several buttons form a single press, from the first one down to the last one up.
            // Left down, right down, left up, right up gives down, move, move, up. The state
            // before the change tells the first press from later ones.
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
                // The final up carries the buttons held just before it, since an empty mask would
                // not tell which one was released.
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
            // A flipped wheel reports reversed values, so both axes are turned back. One notch
            // towards the user has preciseY -1 and scrolls by 40; half a notch scrolls by 20.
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
    // Mice measure no pressure, so it is 1 while a button is held and 0 otherwise. The up event
    // needs its own test because its buttons are not empty.
    pointer.pressure = pointer.buttons != 0 && pointer.kind != PointerEventKind::up ? 1 : 0;
    _deliverPointer(pointer);
}

void SdlWindow::_translateTouch(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.windowID != _windowId) {
        return;
    }
    // Finger ids are told apart by touch device, as two devices may use the same number.
    const std::pair<int64_t, int64_t> key{f.touchId, f.fingerId};
    PointerEvent pointer{.device = PointerDeviceKind::touch, .buttons = kPrimaryButton};
    if (event.type == SDL_FINGERDOWN) {
        pointer.kind = PointerEventKind::down;
        // Each contact gets a new pointer id, even when the same finger comes down again.
        pointer.pointer = _fingers[key] = _nextPointer++;
    } else {
        const auto found = _fingers.find(key);
        // A move or lift without a recorded down has no pointer id and is dropped.
        if (found == _fingers.end()) {
            return;
        }
        pointer.pointer = found->second;
        pointer.kind = PointerEventKind::move;
        if (event.type == SDL_FINGERUP) {
            pointer.kind = PointerEventKind::up;
            // The id was copied above, before erasing makes the iterator invalid.
            _fingers.erase(found);
        }
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    // SDL gives finger positions as fractions of the window. They are scaled to the units of mouse
    // positions first: x 0.25 in a window 800 wide is 200, and 100 logical pixels at a ratio of 2.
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
    // Release is tested first, so the repeat flag matters only for key presses.
    key.kind = event.type == SDL_KEYUP ? KeyEvent::Kind::up
               : k.repeat != 0         ? KeyEvent::Kind::repeat
                                       : KeyEvent::Kind::down;
    key.key = keyFor(k.keysym.sym);
    // Each of these masks covers the left and the right key, so either one counts.
    key.shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    key.ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    key.alt = (k.keysym.mod & KMOD_ALT) != 0;
    key.meta = (k.keysym.mod & KMOD_GUI) != 0;
    // The task takes its own copy of the key, as the SDL event may be gone by the time it runs.
    _loop.postTask([pump = _pump, key] {
        if (pump->handlers.onKey) {
            pump->handlers.onKey(key);
        }
    });
}

}  // namespace tk
