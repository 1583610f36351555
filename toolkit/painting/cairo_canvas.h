#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/painting/canvas.h"

struct _cairo;
struct _cairo_surface;

namespace tk {

// A Canvas on a Cairo image surface over caller-owned ARGB32 premultiplied
// pixels, which must outlive it. Drawing is in logical pixels, scaled by
// devicePixelRatio onto the physical ones. UI thread only.
class CairoCanvas : public Canvas {
public:
    // width, height and stride in physical pixels.
    CairoCanvas(uint32_t* pixels, int width, int height, int stride, double devicePixelRatio);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    void save() override;
    void restore() override;
    int saveCount() const override { return int(_clips.size()) - 1; }
    void translate(Offset offset) override;
    void clipRect(const Rect& rect) override;
    void clipRRect(const Rect& rect, double radius) override;

    void fillRect(const Rect& rect, Color color) override;
    void fillPath(const Path& path, Color color) override;
    void strokePath(const Path& path, Color color, double width) override;
    void drawText(const TextLayout& layout, Offset origin) override;
    void drawImage(const Image& image, const Rect& dst) override;
    void blurRect(const Rect& rect, double sigma) override;

    double devicePixelRatio() const { return _devicePixelRatio; }
    // Opaque fills on whole pixels, which it writes itself, stay within
    // these rects of physical pixels (none: anywhere). Cairo draws the rest
    // as usual: a clip would change how it draws edges it cuts.
    void limitWholePixelFills(std::vector<Rect> rects) { _wholePixelFillRects = std::move(rects); }
    // Makes everything drawn so far visible in the pixels.
    void flush() const;
    // Throws tk::Exception when the file cannot be written.
    void writePng(const std::string& path) const;

private:
    // The clip in whole device pixels while it is made of rects only; a
    // rounded clip leaves the pixels to Cairo.
    struct PixelClip {
        int left, top, right, bottom;
        bool rectangular;
    };

    Rect visiblePart(const Rect& rect) const;
    void narrowPixelClip(const Rect& rect);
    bool fillWholePixels(const Rect& rect, Color color);
    void setColor(Color color);
    void addPath(const Path& path);

    uint32_t* _pixels;
    int _width;
    int _height;
    int _stride;
    double _devicePixelRatio;
    _cairo_surface* _surface = nullptr;
    _cairo* _cr = nullptr;
    std::vector<PixelClip> _clips;  // one per save(), the current one last
    std::vector<Rect> _wholePixelFillRects;
};

// Pixels of its own, transparent at first, with a CairoCanvas over them: for
// offscreen rendering, screenshots and tests.
class OffscreenSurface {
public:
    // width and height in physical pixels.
    OffscreenSurface(int width, int height, double devicePixelRatio = 1.0);

    int width() const { return _width; }
    int height() const { return _height; }
    CairoCanvas& canvas() { return _canvas; }
    // The premultiplied ARGB32 value of the physical pixel at (x, y).
    uint32_t pixel(int x, int y) const;
    void writePng(const std::string& path) const { _canvas.writePng(path); }

private:
    int _width;
    int _height;
    std::vector<uint32_t> _pixels;
    CairoCanvas _canvas;
};

}  // namespace tk
