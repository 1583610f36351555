/*
 * Backs the window with a vector of 32-bit pixels and reports simulated system events straight to
 * the installed handlers. _allocate sets the logical size, the physical size and the pixels
 * together, for the constructor as well as for resize and setDevicePixelRatio, so the three agree
 * whenever a handler runs. An event without a handler is ignored.
 */
#include "toolkit/platform/headless_window.h"

#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/painting/cairo_canvas.h"

namespace tk {
namespace {

// The negated comparison also rejects NaN, for which every ordering test is false.
double positiveRatio(double devicePixelRatio) {
    if (!(devicePixelRatio > 0)) {
        throw ArgumentError("The device pixel ratio must be positive.");
    }
    return devicePixelRatio;
}

}  // namespace

HeadlessWindow::HeadlessWindow(Size logicalSize, double devicePixelRatio)
    : _devicePixelRatio(positiveRatio(devicePixelRatio)) {
    _allocate(logicalSize);
}

// Physical sizes round up so that a fraction of a pixel at the edge is still covered: 101 x 51 at
// ratio 1.5 gives 152 x 77. The check comes before any assignment, so a refused size leaves the
// old buffer intact.
void HeadlessWindow::_allocate(Size logicalSize) {
    if (logicalSize.isEmpty()) {
        throw ArgumentError("The window size must not be empty.");
    }
    _size = logicalSize;
    _width = static_cast<int>(std::ceil(logicalSize.width * _devicePixelRatio));
    _height = static_cast<int>(std::ceil(logicalSize.height * _devicePixelRatio));
    _pixels.assign(static_cast<size_t>(_width) * _height, 0);
}

Window::PixelBuffer HeadlessWindow::backBuffer() {
    // Rows lie without gaps, so the width serves as the stride too. The pointer is good only until
    // the next _allocate.
    return {_pixels.data(), _width, _height, _width};
}

void HeadlessWindow::present(const std::vector<Rect>& dirtyLogicalRects) {
    ++_presentCount;
    _lastPresented = dirtyLogicalRects;
}

void HeadlessWindow::startTextInput(Rect caretRect) {
    _textInputActive = true;
    _textInputCaret = caretRect;
}

uint32_t HeadlessWindow::pixel(int x, int y) const {
    if (x < 0 || x >= _width) {
        throw RangeError(x, _width, "x");
    }
    if (y < 0 || y >= _height) {
        throw RangeError(y, _height, "y");
    }
    // Row by row from the top: with a width of 10, (3, 2) is element 23.
    return _pixels[static_cast<size_t>(y) * _width + x];
}

void HeadlessWindow::writePng(const std::string& path) const {
    // Cairo only reads the pixels here.
    CairoCanvas canvas(const_cast<uint32_t*>(_pixels.data()), _width, _height, _width,
                       _devicePixelRatio);
    canvas.writePng(path);
}

void HeadlessWindow::resize(Size logicalSize) {
    _allocate(logicalSize);
    if (_handlers.onResize) {
        _handlers.onResize(_size);
    }
}

void HeadlessWindow::setDevicePixelRatio(double devicePixelRatio) {
    if (positiveRatio(devicePixelRatio) == _devicePixelRatio) {
        return;
    }
    // The ratio must be stored first because _allocate reads it: 100 x 50 going from 1 to 2
    // becomes 200 x 100 pixels.
    _devicePixelRatio = devicePixelRatio;
    _allocate(_size);
    if (_handlers.onDevicePixelRatioChanged) {
        _handlers.onDevicePixelRatioChanged(_devicePixelRatio);
    }
}

void HeadlessWindow::injectPointer(const PointerEvent& event) {
    if (_handlers.onPointer) {
        _handlers.onPointer(event);
    }
}

void HeadlessWindow::injectKey(const KeyEvent& event) {
    if (_handlers.onKey) {
        _handlers.onKey(event);
    }
}

void HeadlessWindow::injectText(const std::string& utf8) {
    if (_handlers.onText) {
        _handlers.onText(TextInputEvent{utf8});
    }
}

void HeadlessWindow::requestClose() {
    if (_handlers.onCloseRequested) {
        _handlers.onCloseRequested();
    }
}

}  // namespace tk
