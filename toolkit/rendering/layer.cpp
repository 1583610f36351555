#include "toolkit/rendering/layer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "toolkit/core/errors.h"
#include "toolkit/painting/text_layout.h"

namespace tk {
namespace {

// Far enough for any window, small enough for int arithmetic.
constexpr double kPixelLimit = 0x1p29;

int clampToPixels(double v) {
    return int(std::fmin(std::fmax(v, -kPixelLimit), kPixelLimit));
}

// Glyphs may reach beyond their logical box (italics, accents, overhangs).
constexpr double kTextInkSlack = 0.5;

// Zeroes the pixels of area (stride pixels a row) that lie outside keep.
void clearExcept(uint32_t* pixels, int stride, const PixelRect& area, const PixelRect& keep) {
    const PixelRect kept = keep.intersect(area);
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(stride);
        if (kept.isEmpty() || y < kept.top || y >= kept.bottom) {
            std::fill(row + area.left, row + area.right, 0u);
        } else {
            std::fill(row + area.left, row + kept.left, 0u);
            std::fill(row + kept.right, row + area.right, 0u);
        }
    }
}

}  // namespace

PixelRect PixelRect::outward(const Rect& rect) {
    return {clampToPixels(std::floor(rect.left)), clampToPixels(std::floor(rect.top)),
            clampToPixels(std::ceil(rect.right)), clampToPixels(std::ceil(rect.bottom))};
}

PixelRect PixelRect::nearest(const Rect& rect) {
    return {clampToPixels(std::round(rect.left)), clampToPixels(std::round(rect.top)),
            clampToPixels(std::round(rect.right)), clampToPixels(std::round(rect.bottom))};
}

PixelRect PixelRect::inward(const Rect& rect) {
    return {clampToPixels(std::ceil(rect.left)), clampToPixels(std::ceil(rect.top)),
            clampToPixels(std::floor(rect.right)), clampToPixels(std::floor(rect.bottom))};
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
    PixelRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    return r.isEmpty() ? PixelRect{} : r;
}

PixelRect PixelRect::unite(const PixelRect& o) const {
    if (o.isEmpty()) {
        return *this;
    }
    if (isEmpty()) {
        return o;
    }
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

// The pixels still waiting for the fill, as a region: each drawing takes
// away what it touches, after the fill was painted beneath it. The
// bookkeeping pays where a few dozen boxes hide the background, as in a
// workspace of a few panels; past a few dozen drawings or rectangles it
// would cost more than the pixels it saves, and the rest is painted at once.
class LayerCanvas::PendingFill {
public:
    PendingFill(Color color, const PixelRect& area) : _color(color) {
        pixman_region32_init_rect(&_area, area.left, area.top, unsigned(area.width()),
                                  unsigned(area.height()));
    }
    ~PendingFill() { pixman_region32_fini(&_area); }
    PendingFill(const PendingFill&) = delete;
    PendingFill& operator=(const PendingFill&) = delete;

    // Paints the fill where drawing within bounds lands on it, except where
    // that drawing paints opaquely itself (opaqueCover); answers false once
    // nothing waits any more.
    bool reveal(uint32_t* pixels, int stride, const PixelRect& bounds,
                const PixelRect& opaqueCover) {
        pixman_region32_t touched;
        pixman_region32_init_rect(&touched, bounds.left, bounds.top, unsigned(bounds.width()),
                                  unsigned(bounds.height()));
        pixman_region32_t beneath;
        pixman_region32_init(&beneath);
        pixman_region32_intersect(&beneath, &_area, &touched);
        if (!opaqueCover.isEmpty()) {
            pixman_region32_t hidden;
            pixman_region32_init_rect(&hidden, opaqueCover.left, opaqueCover.top,
                                      unsigned(opaqueCover.width()),
                                      unsigned(opaqueCover.height()));
            pixman_region32_subtract(&beneath, &beneath, &hidden);
            pixman_region32_fini(&hidden);
        }
        _paint(pixels, stride, beneath);
        pixman_region32_fini(&beneath);
        pixman_region32_subtract(&_area, &_area, &touched);
        pixman_region32_fini(&touched);
        if (++_drawings > kMaxDrawings || pixman_region32_n_rects(&_area) > kMaxRects) {
            revealAll(pixels, stride);
        }
        return pixman_region32_not_empty(&_area);
    }

    void revealAll(uint32_t* pixels, int stride) {
        _paint(pixels, stride, _area);
        pixman_region32_clear(&_area);
    }

private:
    static constexpr int kMaxDrawings = 96;
    static constexpr int kMaxRects = 48;

    void _paint(uint32_t* pixels, int stride, pixman_region32_t& region) const {
        int count = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
        for (int i = 0; i < count; ++i) {
            // Opaque: the premultiplied pixel is the colour itself.
            pixman_fill(pixels, stride, 32, boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1,
                        boxes[i].y2 - boxes[i].y1, _color.value);
        }
    }

    Color _color;
    pixman_region32_t _area;
    int _drawings = 0;
};

PixelRect Layer::opaqueArea() const {
    if (_pieces.empty()) {
        return {};
    }
    const Piece& first = _pieces.front();
    if (first.kind == Piece::Kind::image && first.image.opaque) {
        // Drawn onto whole pixels, an opaque image covers each of them.
        const PixelRect onPixels = PixelRect::nearest(first.dst);
        return onPixels.toRect() == first.dst ? onPixels.intersect(first.clip) : PixelRect{};
    }
    return first.kind == Piece::Kind::pixels ? first.surface->opaque : PixelRect{};
}

LayerCanvas::LayerCanvas(Layer& layer, int width, int height, double devicePixelRatio,
                         const PixelTarget* target, bool onlyOverAll)
    : _layer(layer), _devicePixelRatio(devicePixelRatio), _onlyOverAll(onlyOverAll) {
    if (target != nullptr && target->pixels != nullptr && target->width == width &&
        target->height == height) {
        _directTarget = target;
    }
    for (Layer::Piece& piece : layer._pieces) {
        if (piece.kind == Layer::Piece::Kind::pixels && piece.surface->width == width &&
            piece.surface->height == height) {
            _spareSurfaces.push_back(std::move(piece.surface));
        } else if (piece.kind == Layer::Piece::Kind::backdrop) {
            _oldBlurs.push_back(piece.cache);
        }
    }
    layer._pieces.clear();
    layer._width = width;
    layer._height = height;
    layer._devicePixelRatio = devicePixelRatio;
    layer.repainted = true;
    layer.firstPieceInTarget = false;
    _states.push_back({{}, {0, 0, double(width), double(height)}, {}});
}

LayerCanvas::~LayerCanvas() = default;

void LayerCanvas::finish() {
    _endPixels();
    _spareSurfaces.clear();
}

Rect LayerCanvas::_toDevice(const Rect& rect) const {
    const Rect r = rect.shift(_states.back().translation);
    return {r.left * _devicePixelRatio, r.top * _devicePixelRatio, r.right * _devicePixelRatio,
            r.bottom * _devicePixelRatio};
}

PixelRect LayerCanvas::_clipPixels() const {
    return PixelRect::outward(_states.back().clip);
}

void LayerCanvas::save() {
    State state = _states.back();
    state.ops.clear();
    _states.push_back(std::move(state));
    if (_canvas) {
        _canvas->save();
    }
}

void LayerCanvas::restore() {
    if (_states.size() == 1) {
        throw StateError("restore() without a matching save()");
    }
    _states.pop_back();
    if (_canvas) {
        _canvas->restore();
    }
}

void LayerCanvas::translate(Offset offset) {
    if (!std::isfinite(offset.dx) || !std::isfinite(offset.dy)) {
        throw ArgumentError("Translation must be finite: " + offset.toString());
    }
    State& state = _states.back();
    state.translation = state.translation + offset;
    state.ops.push_back({.kind = Op::Kind::translate, .offset = offset});
    if (_canvas) {
        _canvas->translate(offset);
    }
}

void LayerCanvas::clipRect(const Rect& rect) {
    State& state = _states.back();
    state.clip = state.clip.intersect(_toDevice(rect));
    state.ops.push_back({.kind = Op::Kind::clipRect, .rect = rect});
    if (_canvas) {
        _canvas->clipRect(rect);
    }
}

void LayerCanvas::clipRRect(const Rect& rect, double radius) {
    if (!(radius >= 0)) {
        throw ArgumentError("Corner radius must not be negative");
    }
    State& state = _states.back();
    state.clip = state.clip.intersect(_toDevice(rect));
    state.ops.push_back({.kind = Op::Kind::clipRRect, .rect = rect, .radius = radius});
    if (_canvas) {
        _canvas->clipRRect(rect, radius);
    }
}

void LayerCanvas::_apply(CairoCanvas& canvas, const Op& op) const {
    switch (op.kind) {
        case Op::Kind::translate:
            canvas.translate(op.offset);
            break;
        case Op::Kind::clipRect:
            canvas.clipRect(op.rect);
            break;
        case Op::Kind::clipRRect:
            canvas.clipRRect(op.rect, op.radius);
            break;
    }
}

CairoCanvas& LayerCanvas::_target(const Rect& bounds, const PixelRect& opaqueCover) {
    if (!_canvas) {
        std::unique_ptr<Layer::Surface> surface;
        if (!_spareSurfaces.empty()) {
            surface = std::move(_spareSurfaces.back());
            _spareSurfaces.pop_back();
        } else {
            surface = std::make_unique<Layer::Surface>();
            surface->width = _layer._width;
            surface->height = _layer._height;
        }
        if (_directTarget != nullptr && _layer._pieces.empty() &&
            (!_onlyOverAll || _coversLayer(opaqueCover))) {
            _startInTarget(*surface, opaqueCover);
        } else {
            if (_onlyOverAll) {
                _directTarget = nullptr;
            }
            _startInSurface(*surface, opaqueCover);
        }
        surface->drawn = {};
        surface->opaque = opaqueCover.intersect({0, 0, _layer._width, _layer._height});
        _surface = surface.get();
        for (size_t level = 0; level < _states.size(); ++level) {
            if (level > 0) {
                _canvas->save();
            }
            for (const Op& op : _states[level].ops) {
                _apply(*_canvas, op);
            }
        }
        _layer._pieces.push_back({.kind = Layer::Piece::Kind::pixels,
                                  .clip = {0, 0, _layer._width, _layer._height},
                                  .surface = std::move(surface)});
    }
    // Most drawing lands on a background painted first, already counted.
    const PixelRect& drawn = _surface->drawn;
    const bool inside = bounds.left >= drawn.left && bounds.top >= drawn.top &&
                        bounds.right <= drawn.right && bounds.bottom <= drawn.bottom;
    if (!inside || _pendingFill) {
        const PixelRect touched = PixelRect::outward(bounds).intersect(
            _clipPixels().intersect({0, 0, _layer._width, _layer._height}));
        _surface->drawn = drawn.unite(touched);
        if (_pendingFill && !_pendingFill->reveal(_pixels, _stride, touched, opaqueCover)) {
            _pendingFill.reset();
        }
    }
    return *_canvas;
}

bool LayerCanvas::_coversLayer(const PixelRect& opaqueCover) const {
    return opaqueCover == PixelRect{0, 0, _layer._width, _layer._height};
}

void LayerCanvas::_startInSurface(Layer::Surface& surface, const PixelRect& opaqueCover) {
    const size_t count = size_t(surface.width) * size_t(surface.height);
    if (surface.heldByTarget || surface.pixels.size() != count) {
        surface.pixels.assign(count, 0);
    } else {
        // Only what was painted before needs clearing.
        clearExcept(surface.pixels.data(), surface.width, surface.drawn, opaqueCover);
    }
    surface.heldByTarget = false;
    _pixels = surface.pixels.data();
    _stride = surface.width;
    _canvas = std::make_unique<CairoCanvas>(_pixels, surface.width, surface.height, _stride,
                                            _devicePixelRatio);
}

void LayerCanvas::_startInTarget(Layer::Surface& surface, const PixelRect& opaqueCover) {
    const PixelTarget& target = *_directTarget;
    // Whatever the back buffer showed before goes, unless painted over.
    clearExcept(target.pixels, target.stride, {0, 0, target.width, target.height}, opaqueCover);
    surface.heldByTarget = true;
    _layer.firstPieceInTarget = true;
    _pixels = target.pixels;
    _stride = target.stride;
    _canvas = std::make_unique<CairoCanvas>(target.pixels, target.width, target.height,
                                            target.stride, _devicePixelRatio);
}

PixelRect LayerCanvas::_opaqueCover(const Rect& rect, Color color) const {
    if (color.alpha() != 0xFF) {
        return {};
    }
    for (const State& state : _states) {
        for (const Op& op : state.ops) {
            if (op.kind == Op::Kind::clipRRect) {
                return {};
            }
        }
    }
    return PixelRect::inward(_toDevice(rect).intersect(_states.back().clip));
}

void LayerCanvas::_endPixels() {
    if (_pendingFill) {
        _pendingFill->revealAll(_pixels, _stride);
        _pendingFill.reset();
    }
    if (_canvas) {
        _canvas->flush();
        _canvas.reset();
        _surface = nullptr;
    }
}

void LayerCanvas::_endPiece() {
    _endPixels();
    if (_directTarget == nullptr) {
        return;
    }
    // The pieces to come go over the first one in the back buffer, which
    // the layer must therefore keep a copy of.
    if (!_layer._pieces.empty() && _layer._pieces.front().surface) {
        Layer::Surface& surface = *_layer._pieces.front().surface;
        const PixelTarget& target = *_directTarget;
        surface.pixels.resize(size_t(surface.width) * size_t(surface.height));
        for (int y = 0; y < surface.height; ++y) {
            std::copy_n(target.pixels + size_t(y) * size_t(target.stride), surface.width,
                        surface.pixels.data() + size_t(y) * size_t(surface.width));
        }
        surface.heldByTarget = false;
    }
    _directTarget = nullptr;
}

void LayerCanvas::fillRect(const Rect& rect, Color color) {
    const PixelRect cover = !_canvas || _pendingFill ? _opaqueCover(rect, color) : PixelRect{};
    if (_coversLayer(cover)) {
        // It hides all this piece painted so far (nothing waits for an
        // earlier fill any more), and is painted last, wherever the
        // drawing after it leaves it showing.
        _target(_toDevice(rect), cover);
        _pendingFill = std::make_unique<PendingFill>(color, cover);
        return;
    }
    _target(_toDevice(rect), cover).fillRect(rect, color);
}

void LayerCanvas::fillPath(const Path& path, Color color) {
    _target(_toDevice(path.bounds())).fillPath(path, color);
}

void LayerCanvas::strokePath(const Path& path, Color color, double width) {
    // A miter join reaches up to half the width times Cairo's miter limit
    // (10) beyond its corner; past that limit the join is bevelled.
    const double reach = std::isfinite(width) ? width * 5 : 0;
    const Rect b = path.bounds();
    _target(_toDevice({b.left - reach, b.top - reach, b.right + reach, b.bottom + reach}))
        .strokePath(path, color, width);
}

void LayerCanvas::drawText(const TextLayout& layout, Offset origin) {
    const Size size = layout.size();
    const double slack = kTextInkSlack * size.height + 2;
    const Rect bounds =
        _toDevice({origin.dx - slack, origin.dy - slack, origin.dx + size.width + slack,
                   origin.dy + size.height + slack});
    // Drawing a line may mean shaping it again; text that the clip hides
    // (most of a long column) is skipped before that.
    if (bounds.intersect(_states.back().clip).isEmpty()) {
        return;
    }
    _target(bounds).drawText(layout, origin);
}

void LayerCanvas::drawImage(const Image& image, const Rect& dst) {
    // Checked here, in the paint that made it, not later while compositing.
    if (!drawsAnything(image, dst)) {
        return;
    }
    _endPiece();
    _layer._pieces.push_back({.kind = Layer::Piece::Kind::image,
                              .clip = _clipPixels(),
                              .image = image,
                              .dst = _toDevice(dst)});
}

void LayerCanvas::blurRect(const Rect& rect, double sigma) {
    if (!(sigma >= 0) || !std::isfinite(sigma)) {
        throw ArgumentError("Blur sigma must be a finite number not less than 0");
    }
    if (sigma == 0 || rect.isEmpty()) {
        return;
    }
    _endPiece();
    // A blur that comes back where it was keeps what it computed; whether
    // that is still valid is the compositor's call.
    std::shared_ptr<BackdropCache> cache;
    if (!_oldBlurs.empty()) {
        cache = std::move(_oldBlurs.front());
        _oldBlurs.erase(_oldBlurs.begin());
    } else {
        cache = std::make_shared<BackdropCache>();
    }
    _layer._pieces.push_back({.kind = Layer::Piece::Kind::backdrop,
                              .clip = _clipPixels(),
                              .sigma = sigma * _devicePixelRatio,
                              .area = PixelRect::nearest(_toDevice(rect)),
                              .cache = std::move(cache)});
}

void LayerCanvas::addChildLayer(const std::shared_ptr<RenderBox>& child, Offset offset) {
    _endPiece();
    const Rect at = _toDevice(Rect::fromOffsetSize(offset, {}));
    _layer._pieces.push_back({.kind = Layer::Piece::Kind::child,
                              .clip = _clipPixels(),
                              .child = child,
                              .dx = clampToPixels(std::round(at.left)),
                              .dy = clampToPixels(std::round(at.top))});
}

}  // namespace tk
