#include "toolkit/painting/cairo_canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/core/errors.h"
#include "toolkit/painting/gaussian_blur.h"
#include "toolkit/painting/text_layout_impl.h"

namespace tk {
namespace {

unsigned char* bytes(const uint32_t* pixels) {
    // Cairo only reads a surface that is used as a source.
    return reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels));
}

// An image surface over pixels someone else owns.
cairo_surface_t* wrapPixels(const uint32_t* pixels, int width, int height, int stride) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        bytes(pixels), CAIRO_FORMAT_ARGB32, width, height, stride * int(sizeof(uint32_t)));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        const std::string reason = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        throw ArgumentError("Cairo cannot use " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels: " + reason);
    }
    return surface;
}

// The device pixels [left, right) x [top, bottom).
struct PixelBox {
    int left, top, right, bottom;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }
    PixelBox intersect(const PixelBox& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
};

enum class Snap { nearest, outward };

// The user-space rect in device space. Only translations and scales reach
// the matrix, so the result is still an axis-aligned rect.
Rect toDevice(cairo_t* cr, const Rect& rect) {
    double x0 = rect.left, y0 = rect.top, x1 = rect.right, y1 = rect.bottom;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    return {std::fmin(x0, x1), std::fmin(y0, y1), std::fmax(x0, x1), std::fmax(y0, y1)};
}

// The device-space rect in whole device pixels; clamped to +-2^30 so that
// the conversion stays defined for an unbounded clip.
PixelBox snapToPixels(const Rect& device, Snap snap) {
    auto edge = [snap](double v, bool start) {
        const double snapped = snap == Snap::nearest ? std::round(v)
                               : start               ? std::floor(v)
                                                     : std::ceil(v);
        return int(std::fmin(std::fmax(snapped, -0x1p30), 0x1p30));
    };
    return {edge(device.left, true), edge(device.top, true), edge(device.right, false),
            edge(device.bottom, false)};
}

PixelBox devicePixels(cairo_t* cr, const Rect& rect, Snap snap) {
    return snapToPixels(toDevice(cr, rect), snap);
}

bool isWholePixel(double v) {
    return std::fabs(v - std::round(v)) < 1e-6;
}

}  // namespace

CairoCanvas::CairoCanvas(uint32_t* pixels, int width, int height, int stride,
                         double devicePixelRatio)
    : _pixels(pixels),
      _width(width),
      _height(height),
      _stride(stride),
      _devicePixelRatio(devicePixelRatio) {
    if (width <= 0 || height <= 0)
        throw ArgumentError("Canvas size must be positive");
    if (stride < width)
        throw ArgumentError("Stride must not be less than the width");
    if (pixels == nullptr)
        throw ArgumentError("Pixels must not be null");
    if (!(devicePixelRatio > 0) || !std::isfinite(devicePixelRatio)) {
        throw ArgumentError("Device pixel ratio must be a positive number");
    }
    _surface = wrapPixels(pixels, width, height, stride);
    _cr = cairo_create(_surface);
    cairo_scale(_cr, devicePixelRatio, devicePixelRatio);
    _clips.push_back({0, 0, width, height, true});
}

CairoCanvas::~CairoCanvas() {
    cairo_destroy(_cr);
    cairo_surface_flush(_surface);
    cairo_surface_destroy(_surface);
}

void CairoCanvas::save() {
    cairo_save(_cr);
    _clips.push_back(_clips.back());
}

void CairoCanvas::restore() {
    // Cairo would put the whole context in an error state instead.
    if (_clips.size() == 1)
        throw StateError("restore() without a matching save()");
    cairo_restore(_cr);
    _clips.pop_back();
}

void CairoCanvas::translate(Offset offset) {
    if (!std::isfinite(offset.dx) || !std::isfinite(offset.dy)) {
        throw ArgumentError("Translation must be finite: " + offset.toString());
    }
    cairo_translate(_cr, offset.dx, offset.dy);
}

void CairoCanvas::clipRect(const Rect& rect) {
    // Hard edges: a pixel is in when its centre is, which keeps Cairo on its
    // fast region path even at fractional scales.
    const cairo_antialias_t antialias = cairo_get_antialias(_cr);
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_NONE);
    const Rect r = visiblePart(rect);
    if (r.isEmpty()) {
        cairo_rectangle(_cr, 0, 0, 0, 0);
    } else {
        cairo_rectangle(_cr, r.left, r.top, r.width(), r.height());
    }
    cairo_clip(_cr);
    cairo_set_antialias(_cr, antialias);
    narrowPixelClip(rect);
}

void CairoCanvas::narrowPixelClip(const Rect& rect) {
    PixelClip& clip = _clips.back();
    if (rect.isEmpty()) {
        clip = {0, 0, 0, 0, clip.rectangular};
        return;
    }
    const Rect device = toDevice(_cr, rect);
    // Where an edge cuts through pixels, only Cairo knows which are in.
    auto cutsPixels = [](double edge, int low, int high) {
        return edge > low && edge < high && !isWholePixel(edge);
    };
    if (cutsPixels(device.left, clip.left, clip.right) ||
        cutsPixels(device.right, clip.left, clip.right) ||
        cutsPixels(device.top, clip.top, clip.bottom) ||
        cutsPixels(device.bottom, clip.top, clip.bottom)) {
        clip.rectangular = false;
    }
    const PixelBox box = snapToPixels(device, Snap::nearest)
                             .intersect({clip.left, clip.top, clip.right, clip.bottom});
    clip = {box.left, box.top, std::max(box.left, box.right), std::max(box.top, box.bottom),
            clip.rectangular};
}

void CairoCanvas::clipRRect(const Rect& rect, double radius) {
    if (!(radius >= 0))
        throw ArgumentError("Corner radius must not be negative");
    const double r = std::fmin(radius, std::fmin(rect.width(), rect.height()) / 2);
    if (!(r > 0)) {
        cairo_rectangle(_cr, rect.left, rect.top, rect.width(), rect.height());
    } else {
        constexpr double quarter = std::numbers::pi / 2;
        cairo_new_sub_path(_cr);
        cairo_arc(_cr, rect.right - r, rect.top + r, r, -quarter, 0);
        cairo_arc(_cr, rect.right - r, rect.bottom - r, r, 0, quarter);
        cairo_arc(_cr, rect.left + r, rect.bottom - r, r, quarter, 2 * quarter);
        cairo_arc(_cr, rect.left + r, rect.top + r, r, 2 * quarter, 3 * quarter);
        cairo_close_path(_cr);
    }
    cairo_clip(_cr);
    _clips.back().rectangular = false;
}

void CairoCanvas::fillRect(const Rect& rect, Color color) {
    if (fillWholePixels(rect, color))
        return;
    const Rect r = visiblePart(rect);
    if (r.isEmpty())
        return;
    setColor(color);
    cairo_rectangle(_cr, r.left, r.top, r.width(), r.height());
    cairo_fill(_cr);
}

// Most of a frame is opaque boxes on whole pixels: those are written
// directly, which is several times cheaper than a Cairo fill per box. The
// result is the same pixels Cairo would produce. Cairo keeps no copy of the
// target surface, so writing past it is safe.
bool CairoCanvas::fillWholePixels(const Rect& rect, Color color) {
    const PixelClip& clip = _clips.back();
    if (color.alpha() != 0xFF || !clip.rectangular)
        return false;
    const Rect device = toDevice(_cr, rect);
    // An infinite edge is not a whole pixel either: Cairo clips those.
    if (!isWholePixel(device.left) || !isWholePixel(device.top) || !isWholePixel(device.right) ||
        !isWholePixel(device.bottom))
        return false;
    const PixelBox box = snapToPixels(device, Snap::nearest)
                             .intersect({clip.left, clip.top, clip.right, clip.bottom});
    if (box.isEmpty())
        return true;
    // Opaque: the premultiplied pixel is the colour itself.
    const auto fill = [&](const PixelBox& b) {
        if (!b.isEmpty()) {
            pixman_fill(_pixels, _stride, 32, b.left, b.top, b.width(), b.height(), color.value);
        }
    };
    if (_wholePixelFillRects.empty()) {
        fill(box);
    }
    for (const Rect& r : _wholePixelFillRects) {
        fill(box.intersect({int(r.left), int(r.top), int(r.right), int(r.bottom)}));
    }
    return true;
}

void CairoCanvas::fillPath(const Path& path, Color color) {
    setColor(color);
    addPath(path);
    cairo_set_fill_rule(_cr, path.fillType == PathFillType::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                    : CAIRO_FILL_RULE_WINDING);
    cairo_fill(_cr);
}

void CairoCanvas::strokePath(const Path& path, Color color, double width) {
    if (!(width >= 0))
        throw ArgumentError("Stroke width must not be negative");
    setColor(color);
    addPath(path);
    cairo_set_line_width(_cr, width);
    cairo_stroke(_cr);
}

void CairoCanvas::drawText(const TextLayout& layout, Offset origin) {
    setColor(*layout.style().color);
    cairo_move_to(_cr, origin.dx, origin.dy);
    pango_cairo_show_layout(_cr, shapedLine(layout)->layout.get());
    cairo_new_path(_cr);
}

void CairoCanvas::drawImage(const Image& image, const Rect& dst) {
    if (!drawsAnything(image, dst)) {
        return;
    }
    cairo_surface_t* source =
        wrapPixels(image.pixels->data(), image.width, image.height, image.stride);
    cairo_save(_cr);
    cairo_translate(_cr, dst.left, dst.top);
    cairo_scale(_cr, dst.width() / image.width, dst.height() / image.height);
    cairo_set_source_surface(_cr, source, 0, 0);
    // Bilinear is the cheap filter that still interpolates: FAST samples the
    // nearest pixel (blocky when scaled up), GOOD turns into a box
    // convolution over many source pixels when scaling down. A 1:1 draw at
    // whole pixels is a plain copy with any of them.
    cairo_pattern_set_filter(cairo_get_source(_cr), CAIRO_FILTER_BILINEAR);
    // Edge pixels repeat instead of fading into transparency at the border.
    cairo_pattern_set_extend(cairo_get_source(_cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(_cr, 0, 0, image.width, image.height);
    cairo_fill(_cr);
    cairo_restore(_cr);
    cairo_surface_destroy(source);
}

void CairoCanvas::blurRect(const Rect& rect, double sigma) {
    if (!(sigma >= 0) || !std::isfinite(sigma)) {
        throw ArgumentError("Blur sigma must be a finite number not less than 0");
    }
    if (sigma == 0 || rect.isEmpty())
        return;
    Rect clip;
    cairo_clip_extents(_cr, &clip.left, &clip.top, &clip.right, &clip.bottom);
    // The rect snaps to the nearest pixel edges; every pixel the clip touches
    // takes part, and the clip itself decides how much of the result shows.
    const PixelBox box = devicePixels(_cr, rect, Snap::nearest)
                             .intersect(devicePixels(_cr, clip, Snap::outward))
                             .intersect({0, 0, _width, _height});
    if (box.isEmpty())
        return;

    cairo_surface_flush(_surface);
    thread_local std::vector<uint32_t> blurred;
    blurred.resize(size_t(box.width()) * box.height());
    gaussianBlur(_pixels + size_t(box.top) * _stride + box.left, _stride, blurred.data(),
                 box.width(), box.width(), box.height(), sigma * _devicePixelRatio);

    // Back through Cairo, so that a rounded or anti-aliased clip still holds.
    cairo_surface_t* source = wrapPixels(blurred.data(), box.width(), box.height(), box.width());
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(_cr, source, box.left, box.top);
    cairo_rectangle(_cr, box.left, box.top, box.width(), box.height());
    cairo_fill(_cr);
    cairo_restore(_cr);
    cairo_surface_destroy(source);
}

void CairoCanvas::flush() const {
    cairo_surface_flush(_surface);
}

void CairoCanvas::writePng(const std::string& path) const {
    flush();
    const cairo_status_t status = cairo_surface_write_to_png(_surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Exception("Cannot write PNG " + path + ": " + cairo_status_to_string(status));
    }
}

// Cairo's fixed-point coordinates cannot hold an unbounded rect (an
// infinite clip would clip everything away), and what lies beyond the clip
// never shows anyway.
Rect CairoCanvas::visiblePart(const Rect& rect) const {
    Rect clip;
    cairo_clip_extents(_cr, &clip.left, &clip.top, &clip.right, &clip.bottom);
    return rect.intersect({clip.left - 1, clip.top - 1, clip.right + 1, clip.bottom + 1});
}

void CairoCanvas::setColor(Color color) {
    cairo_set_source_rgba(_cr, color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0,
                          color.opacity());
}

void CairoCanvas::addPath(const Path& path) {
    cairo_new_path(_cr);
    for (const Path::Command& command : path.commands()) {
        const Offset* p = command.points;
        switch (command.verb) {
            case Path::Verb::moveTo:
                cairo_move_to(_cr, p[0].dx, p[0].dy);
                break;
            case Path::Verb::lineTo:
                cairo_line_to(_cr, p[0].dx, p[0].dy);
                break;
            case Path::Verb::cubicTo:
                cairo_curve_to(_cr, p[0].dx, p[0].dy, p[1].dx, p[1].dy, p[2].dx, p[2].dy);
                break;
            case Path::Verb::close:
                cairo_close_path(_cr);
                break;
        }
    }
}

OffscreenSurface::OffscreenSurface(int width, int height, double devicePixelRatio)
    : _width(width),
      _height(height),
      _pixels(size_t(std::max(width, 0)) * std::max(height, 0)),
      _canvas(_pixels.data(), width, height, width, devicePixelRatio) {}

uint32_t OffscreenSurface::pixel(int x, int y) const {
    if (x < 0 || x >= _width)
        throw RangeError(x, _width, "x");
    if (y < 0 || y >= _height)
        throw RangeError(y, _height, "y");
    _canvas.flush();
    return _pixels[size_t(y) * _width + x];
}

}  // namespace tk
