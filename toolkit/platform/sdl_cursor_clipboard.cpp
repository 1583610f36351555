/*
 * Sets the mouse cursor and exchanges clipboard and primary selection texts through SDL. System
 * cursors are created on first use and kept in _cursors, while _cursor holds the last one applied
 * so that asking for it again returns early. Texts received from SDL are copied and then released
 * with SDL_free.
 */
#include <SDL.h>

#include "toolkit/platform/sdl_window.h"
#include "toolkit/platform/system_cursor.h"

namespace tk {

// setCursor casts SystemCursor straight to SDL's enum; these checks at three points stop the build
// if the numbering drifts apart.
static_assert(static_cast<int>(SystemCursor::arrow) == SDL_SYSTEM_CURSOR_ARROW);
static_assert(static_cast<int>(SystemCursor::sizeNorthWestSouthEast) == SDL_SYSTEM_CURSOR_SIZENWSE);
static_assert(static_cast<int>(SystemCursor::hand) == SDL_SYSTEM_CURSOR_HAND);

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
    // A reference into the map: a missing entry is inserted as null and filled in place below.
    SDL_Cursor*& made = _cursors[cursor];
    if (made == nullptr) {
        made = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(*system));
    }
    if (made == nullptr) {
        // Offscreen drivers have no cursors at all; the pointer still works.
        _cursors.erase(cursor);
        // _cursor keeps its old value, so the next request tries again.
        return;
    }
    SDL_SetCursor(made);
    // Needed after a cursor without a system shape, which hid the pointer.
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

// SDL answers an empty text where the video driver has no primary selection.
std::string SdlWindow::primarySelectionText() {
    char* text = SDL_GetPrimarySelectionText();
    std::string result = text == nullptr ? "" : text;
    SDL_free(text);
    return result;
}

void SdlWindow::setPrimarySelectionText(const std::string& text) {
    SDL_SetPrimarySelectionText(text.c_str());
}

}  // namespace tk
