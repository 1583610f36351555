#pragma once

#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/painting/image.h"
#include "toolkit/painting/path.h"

namespace tk {

class LayerCanvas;
class TextLayout;

// Where render objects paint, in logical pixels. Clips and translations are
// undone by the restore() that matches the save() before them.
class Canvas {
public:
    virtual ~Canvas() = default;

    // The canvas that records a repaint boundary's layer, where boxes keep
    // what they painted; null for any other.
    virtual LayerCanvas* layerCanvas() { return nullptr; }

    virtual void save() = 0;
    virtual void restore() = 0;
    // save() calls not yet restored.
    virtual int saveCount() const = 0;
    // Restores until only count saves are left, e.g. after a paint that threw.
    void restoreToCount(int count) {
        while (saveCount() > count) {
            restore();
        }
    }
    virtual void translate(Offset offset) = 0;
    virtual void clipRect(const Rect& rect) = 0;
    // Anti-aliased rectangle with circular corners of the given radius.
    virtual void clipRRect(const Rect& rect, double radius) = 0;

    virtual void fillRect(const Rect& rect, Color color) = 0;
    // Filled with the path's fill type.
    virtual void fillPath(const Path& path, Color color) = 0;
    virtual void strokePath(const Path& path, Color color, double width) = 0;
    // The layout's first line starts at origin (its top-left corner).
    virtual void drawText(const TextLayout& layout, Offset origin) = 0;
    // Scaled into dst with low filter quality.
    virtual void drawImage(const Image& image, const Rect& dst) = 0;
    // Blurs what has been painted so far under rect (clipped to the current
    // clip) with a Gaussian of the given standard deviation, in logical pixels.
    virtual void blurRect(const Rect& rect, double sigma) = 0;
};

}  // namespace tk
