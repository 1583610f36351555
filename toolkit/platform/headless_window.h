#pragma once

#include <string>
#include <vector>

#include "toolkit/platform/window.h"

namespace tk {

// A window without a screen, for tests: the back buffer is plain memory and
// whatever the window system would do is recorded instead. The inject
// functions call the handlers at once, on the caller's thread.
class HeadlessWindow : public Window {
public:
    // Throws ArgumentError for an empty size or a ratio that is not positive.
    explicit HeadlessWindow(Size logicalSize, double devicePixelRatio = 1.0);

    Size size() const override { return _size; }
    double devicePixelRatio() const override { return _devicePixelRatio; }
    PixelBuffer backBuffer() override;
    void present(const std::vector<Rect>& dirtyLogicalRects) override;
    void setCursor(MouseCursor cursor) override { _cursor = cursor; }
    std::string clipboardText() override { return _clipboard; }
    void setClipboardText(const std::string& text) override { _clipboard = text; }
    std::string primarySelectionText() override { return _primarySelection; }
    void setPrimarySelectionText(const std::string& text) override { _primarySelection = text; }
    void startTextInput(Rect caretRect) override;
    void stopTextInput() override { _textInputActive = false; }
    void setHandlers(Handlers handlers) override { _handlers = std::move(handlers); }

    // What the window system would have been told.
    MouseCursor cursor() const { return _cursor; }
    bool isTextInputActive() const { return _textInputActive; }
    Rect textInputCaret() const { return _textInputCaret; }
    int presentCount() const { return _presentCount; }
    // The rectangles of the latest present(); empty for the whole window.
    const std::vector<Rect>& lastPresentedRects() const { return _lastPresented; }

    // The physical pixel at (x, y) of the back buffer, ARGB32 premultiplied.
    uint32_t pixel(int x, int y) const;
    // Throws tk::Exception when the file cannot be written.
    void writePng(const std::string& path) const;

    // A new logical size: a new, transparent back buffer, then onResize.
    void resize(Size logicalSize);
    // The screen's scale changed: the logical size stays, the back buffer
    // is made anew at the new ratio, then onDevicePixelRatioChanged. Throws
    // ArgumentError for a ratio that is not positive; the same ratio again
    // changes nothing.
    void setDevicePixelRatio(double devicePixelRatio);
    void injectPointer(const PointerEvent& event);
    void injectKey(const KeyEvent& event);
    void injectText(const std::string& utf8);
    void requestClose();

private:
    void _allocate(Size logicalSize);

    Size _size;
    double _devicePixelRatio;
    int _width = 0;
    int _height = 0;
    std::vector<uint32_t> _pixels;
    Handlers _handlers;
    MouseCursor _cursor = MouseCursor::basic;
    std::string _clipboard;
    std::string _primarySelection;
    bool _textInputActive = false;
    Rect _textInputCaret;
    int _presentCount = 0;
    std::vector<Rect> _lastPresented;
};

}  // namespace tk
