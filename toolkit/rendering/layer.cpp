#include "toolkit/rendering/layer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "toolkit/core/errors.h"
#include "toolkit/painting/text_layout.h"
#include "toolkit/rendering/render_box.h"

namespace tk {
namespace {

// Glyphs may reach beyond their logical box (italics, accents, overhangs).
constexpr double kTextInkSlack = 0.5;

// Zeroes the pixels of area (stride pixels a row) that lie outside keep.
void clearExcept(uint32_t* pixels, int stride, const PixelRect& area, const PixelRect& keep) {
    // Cut to area first, so the fills below cannot leave it: for columns 0 to 10 and a keep of 3
    // to 12, kept is 3 to 10 and only 0 to 3 is cleared.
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

// The pixels still waiting for the fill, as a region: each drawing takes
// away what it touches, after the fill was painted beneath it. The
// bookkeeping pays where a few dozen boxes hide the background, as in a
// workspace of a few panels; past a few dozen drawings or rectangles it
// would cost more than the pixels it saves, and the rest is painted at once.
class LayerCanvas::PendingFill {
public:
    // Within part, when only that is painted.
    PendingFill(Color color, const PixelRect& area, const std::vector<PixelRect>* part)
        : _color(color) {
        pixman_region32_init_rect(&_area, area.left, area.top, unsigned(area.width()),
                                  unsigned(area.height()));
        if (part != nullptr) {
            std::vector<pixman_box32_t> boxes;
            for (const PixelRect& r : *part) {
                boxes.push_back({r.left, r.top, r.right, r.bottom});
            }
            pixman_region32_t within;
            pixman_region32_init_rects(&within, boxes.data(), int(boxes.size()));
            pixman_region32_intersect(&_area, &_area, &within);
            pixman_region32_fini(&within);
        }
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
                         const PixelTarget* target, bool onlyOverAll,
                         const std::vector<PixelRect>* part)
    : _layer(layer), _devicePixelRatio(devicePixelRatio), _part(part), _onlyOverAll(onlyOverAll) {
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
    if (part != nullptr) {
        // Taken in order: each piece finds its own pixels again.
        std::reverse(_spareSurfaces.begin(), _spareSurfaces.end());
        layer.repaintedPart = *part;
    } else {
        layer.repainted = true;
    }
    ++layer._paints;
    layer._pieces.clear();
    layer._width = width;
    layer._height = height;
    layer._devicePixelRatio = devicePixelRatio;
    layer.firstPieceInTarget = false;
    _states.push_back({{}, {0, 0, double(width), double(height)}, {}, {0, 0, width, height}});
}

LayerCanvas::LayerCanvas(Layer& layer, Survey)
    : _layer(layer),
      _devicePixelRatio(layer._devicePixelRatio),
      _surveying(true),
      _damage({0, 0, layer._width, layer._height}) {
    _states.push_back({{},
                       {0, 0, double(layer._width), double(layer._height)},
                       {},
                       {0, 0, layer._width, layer._height}});
}

LayerCanvas::~LayerCanvas() = default;

bool LayerCanvas::canRepaintPart(const Layer& layer, int width, int height,
                                 double devicePixelRatio, const PixelTarget* target) {
    if (layer._paints == 0 || layer._paints == layer._paintAfterSurveyGaveUp ||
        layer._width != width || layer._height != height ||
        width > PackedPixelRect::kMost || height > PackedPixelRect::kMost ||
        layer._devicePixelRatio != devicePixelRatio || layer._pieces.empty()) {
        return false;
    }
    // Pixels kept only in the back buffer are there only if it is given.
    const Layer::Piece& first = layer._pieces.front();
    return !first.surface || !first.surface->heldByTarget ||
           (target != nullptr && target->pixels != nullptr && target->width == width &&
            target->height == height);
}

std::optional<std::vector<PixelRect>> LayerCanvas::partToRepaint() {
    const std::vector<Layer::Piece>& old = _layer._pieces;
    if (old.size() != _kinds.size()) {
        return std::nullopt;
    }
    for (size_t i = 0, child = 0; i < old.size(); ++i) {
        if (old[i].kind != _kinds[i]) {
            return std::nullopt;
        }
        // A child layer that another takes the place of would leave its
        // pixels where the compositor no longer looks.
        if (old[i].kind == Layer::Piece::Kind::child &&
            old[i].child.lock().get() != _childBoxes[child++]) {
            return std::nullopt;
        }
    }
    if (_gaveUp) {
        _layer._paintAfterSurveyGaveUp = _layer._paints + 1;
        return std::nullopt;
    }
    return _damage.rects();
}

LayerCanvas::OuterInk LayerCanvas::beginInk(bool fresh) {
    _fresh += fresh ? 1 : 0;
    return {std::exchange(_ink, {}), fresh};
}

LayerCanvas::Ink LayerCanvas::endInk(const OuterInk& outer) {
    _fresh -= outer.fresh ? 1 : 0;
    const Ink box{_ink.own, _ink.all.unite(_ink.own)};
    _ink = {outer.ink.own, outer.ink.all.unite(box.all)};
    return box;
}

uint32_t* LayerCanvas::_scratch(int width, int height) {
    // One for every layer painted in part, as big as the biggest: a
    // window's worth of memory once, not one for each layer.
    static std::vector<uint32_t> scratch;
    scratch.resize(std::max(scratch.size(), size_t(width) * size_t(height)));
    return scratch.data();
}

bool LayerCanvas::inPart(const PixelRect& rect) const {
    return std::any_of(_part->begin(), _part->end(),
                       [&](const PixelRect& r) { return r.intersects(rect); });
}

unsigned LayerCanvas::paintNumber() const {
    return _surveying ? _layer._paints + 1 : _layer._paints;
}

void LayerCanvas::addDamage(const PixelRect& rect) {
    if (!_surveying) {
        return;
    }
    _damage.add(rect);
    // Past about half of the layer, one paint of all of it costs less than
    // the survey and a paint of the part.
    _gaveUp = _gaveUp || 2 * double(_damage.area()) > double(_layer._width) * _layer._height;
}

PixelRect LayerCanvas::layerPixels(const Rect& rect) const {
    return PixelRect::outward({rect.left * _devicePixelRatio, rect.top * _devicePixelRatio,
                               rect.right * _devicePixelRatio, rect.bottom * _devicePixelRatio})
        .intersect({0, 0, _layer._width, _layer._height});
}

void LayerCanvas::_addInk(const PixelRect& touched) {
    _ink.own = _ink.own.unite(touched);
}

// Flushes the open canvas and frees the old surfaces that this painting had no use for. The
// destructor does not call it.
void LayerCanvas::finish() {
    _endPixels();
    _spareSurfaces.clear();
}

void LayerCanvas::_addPiece(Layer::Piece piece) {
    _endPiece();
    if (_surveying) {
        _kinds.push_back(piece.kind);
        if (piece.kind == Layer::Piece::Kind::child) {
            _childBoxes.push_back(piece.child.lock().get());
        }
        return;
    }
    _layer._pieces.push_back(std::move(piece));
}

// Translation is in logical units and so comes before the scaling: a left edge of 4 under a
// translation of 10 at ratio 1.5 lands on 21.
Rect LayerCanvas::_toDevice(const Rect& rect) const {
    const Rect r = rect.shift(_states.back().translation);
    return {r.left * _devicePixelRatio, r.top * _devicePixelRatio, r.right * _devicePixelRatio,
            r.bottom * _devicePixelRatio};
}

PixelRect LayerCanvas::_clipPixels() const {
    return _states.back().clipPixels;
}

void LayerCanvas::save() {
    State state = _states.back();
    // Translation and clip carry over, but the new level lists only its own operations; inherited
    // ones would be applied twice in a replay.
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
    // Checked before anything is changed, since a NaN or infinity would spread into every later
    // rect of this state.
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
    state.clipPixels =
        PixelRect::outward(state.clip).intersect({0, 0, _layer._width, _layer._height});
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
    state.clipPixels =
        PixelRect::outward(state.clip).intersect({0, 0, _layer._width, _layer._height});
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

std::unique_ptr<Layer::Surface> LayerCanvas::_nextSurface() {
    if (!_spareSurfaces.empty()) {
        std::unique_ptr<Layer::Surface> surface = std::move(_spareSurfaces.back());
        _spareSurfaces.pop_back();
        return surface;
    }
    auto surface = std::make_unique<Layer::Surface>();
    surface->width = _layer._width;
    surface->height = _layer._height;
    return surface;
}

void LayerCanvas::_startPiece(const PixelRect& opaqueCover) {
    std::unique_ptr<Layer::Surface> surface = _nextSurface();
    if (_part != nullptr) {
        // The pixels outside the part stay; the back buffer holds them
        // still when it held them before. The part is painted into scratch
        // pixels of the layer's size, every drawing that reaches into it
        // whole, and then copied: a clip would make Cairo draw the edges it
        // cuts a little differently from a paint of the whole layer.
        if (surface->heldByTarget && _directTarget != nullptr) {
            _partPixels = _directTarget->pixels;
            _partStride = _directTarget->stride;
            _layer.firstPieceInTarget = true;
        } else {
            _partPixels = surface->pixels.data();
            _partStride = surface->width;
        }
        _directTarget = nullptr;
        _pixels = _scratch(_layer._width, _layer._height);
        _stride = _layer._width;
        // Only the part's pixels are read back; drawing beyond it leaves
        // whatever it leaves there.
        for (const PixelRect& rect : *_part) {
            clearExcept(_pixels, _stride, rect, opaqueCover);
        }
        _canvas = std::make_unique<CairoCanvas>(_pixels, _layer._width, _layer._height, _stride,
                                                _devicePixelRatio);
        std::vector<Rect> rects;
        for (const PixelRect& rect : *_part) {
            rects.push_back(rect.toRect());
        }
        _canvas->limitWholePixelFills(std::move(rects));
    } else {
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
    }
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

CairoCanvas* LayerCanvas::_target(const Rect& bounds, const PixelRect& opaqueCover) {
    const PixelRect touched = PixelRect::outward(bounds).intersect(_clipPixels());
    if (_surveying) {
        if (!_inPiece) {
            _kinds.push_back(Layer::Piece::Kind::pixels);
            _inPiece = true;
        }
        _addInk(touched);
        return nullptr;
    }
    if (keepsInk()) {
        _addInk(touched);
    }
    if (!_canvas) {
        _startPiece(opaqueCover);
    }
    // Most drawing lands on a background painted first, already counted.
    const PixelRect& drawn = _surface->drawn;
    const bool inside = touched.left >= drawn.left && touched.top >= drawn.top &&
                        touched.right <= drawn.right && touched.bottom <= drawn.bottom;
    if (!inside || _pendingFill) {
        _surface->drawn = drawn.unite(touched);
        if (_pendingFill && !_pendingFill->reveal(_pixels, _stride, touched, opaqueCover)) {
            _pendingFill.reset();
        }
    }
    if (_part != nullptr && !inPart(touched)) {
        return nullptr;
    }
    return _canvas.get();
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
        // A translucent fill blends with what lies beneath, so the old pixels under it must be
        // cleared.
        return {};
    }
    for (const State& state : _states) {
        for (const Op& op : state.ops) {
            // A rounded clip at any level may leave corner pixels unpainted, and the tracked clip
            // does not show which.
            if (op.kind == Op::Kind::clipRRect) {
                return {};
            }
        }
    }
    // Rounded inward because a pixel covered in part is blended: a left edge at 10.4 makes the
    // cover start at 11.
    return PixelRect::inward(_toDevice(rect).intersect(_states.back().clip));
}

void LayerCanvas::_endPixels() {
    _inPiece = false;
    if (_pendingFill) {
        _pendingFill->revealAll(_pixels, _stride);
        _pendingFill.reset();
    }
    if (_canvas) {
        _canvas->flush();
        _canvas.reset();
        _surface = nullptr;
        if (_part != nullptr) {
            _copyPart();
        }
    }
}

void LayerCanvas::_copyPart() {
    for (const PixelRect& rect : *_part) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            std::copy(_pixels + size_t(y) * size_t(_stride) + rect.left,
                      _pixels + size_t(y) * size_t(_stride) + rect.right,
                      _partPixels + size_t(y) * size_t(_partStride) + rect.left);
        }
    }
}

void LayerCanvas::_endPiece() {
    // Must come first, so that the copy below sees the finished pixels.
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
        // Copied row by row, as the target's stride may be wider than the surface.
        for (int y = 0; y < surface.height; ++y) {
            std::copy_n(target.pixels + size_t(y) * size_t(target.stride), surface.width,
                        surface.pixels.data() + size_t(y) * size_t(surface.width));
        }
        surface.heldByTarget = false;
    }
    // From here on, pixel pieces go to surfaces of their own, even when the layer began with an
    // image or blur and nothing was copied.
    _directTarget = nullptr;
}

void LayerCanvas::fillRect(const Rect& rect, Color color) {
    const PixelRect cover = !_canvas || _pendingFill ? _opaqueCover(rect, color) : PixelRect{};
    if (_coversLayer(cover)) {
        // It hides all this piece painted so far (nothing waits for an
        // earlier fill any more), and is painted last, wherever the
        // drawing after it leaves it showing.
        _target(_toDevice(rect), cover);
        if (!_surveying) {
            _pendingFill = std::make_unique<PendingFill>(color, cover, _part);
        }
        return;
    }
    if (CairoCanvas* canvas = _target(_toDevice(rect), cover)) {
        canvas->fillRect(rect, color);
    }
}

void LayerCanvas::fillPath(const Path& path, Color color) {
    if (CairoCanvas* canvas = _target(_toDevice(path.bounds()))) {
        canvas->fillPath(path, color);
    }
}

void LayerCanvas::strokePath(const Path& path, Color color, double width) {
    // A miter join reaches up to half the width times Cairo's miter limit
    // (10) beyond its corner; past that limit the join is bevelled.
    const double reach = std::isfinite(width) ? width * 5 : 0;
    const Rect b = path.bounds();
    const Rect bounds = _toDevice({b.left - reach, b.top - reach, b.right + reach, b.bottom + reach});
    if (CairoCanvas* canvas = _target(bounds)) {
        canvas->strokePath(path, color, width);
    }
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
    if (CairoCanvas* canvas = _target(bounds)) {
        canvas->drawText(layout, origin);
    }
}

void LayerCanvas::drawImage(const Image& image, const Rect& dst) {
    // Checked here, in the paint that made it, not later while compositing.
    if (!drawsAnything(image, dst)) {
        return;
    }
    const Rect device = _toDevice(dst);
    if (keepsInk()) {
        _addInk(PixelRect::outward(device).intersect(_clipPixels()));
    }
    _addPiece({.kind = Layer::Piece::Kind::image,
               .clip = _clipPixels(),
               .image = image,
               .dst = device});
}

void LayerCanvas::blurRect(const Rect& rect, double sigma) {
    if (!(sigma >= 0) || !std::isfinite(sigma)) {
        throw ArgumentError("Blur sigma must be a finite number not less than 0");
    }
    if (sigma == 0 || rect.isEmpty()) {
        return;
    }
    const PixelRect area = PixelRect::nearest(_toDevice(rect));
    if (keepsInk()) {
        _addInk(area.intersect(_clipPixels()));
    }
    if (_surveying) {
        _addPiece({.kind = Layer::Piece::Kind::backdrop});
        return;
    }
    // A blur that comes back where it was keeps what it computed; whether
    // that is still valid is the compositor's call.
    std::shared_ptr<BackdropCache> cache;
    if (!_oldBlurs.empty()) {
        cache = std::move(_oldBlurs.front());
        _oldBlurs.erase(_oldBlurs.begin());
    } else {
        cache = std::make_shared<BackdropCache>();
    }
    _addPiece({.kind = Layer::Piece::Kind::backdrop,
               .clip = _clipPixels(),
               .sigma = sigma * _devicePixelRatio,
               .area = area,
               .cache = std::move(cache)});
}

void LayerCanvas::addChildLayer(const std::shared_ptr<RenderBox>& child, Offset offset) {
    const PixelRect at = PixelRect::nearest(_toDevice(Rect::fromOffsetSize(offset, {})));
    _addPiece({.kind = Layer::Piece::Kind::child,
               .clip = _clipPixels(),
               .child = child,
               .dx = at.left,
               .dy = at.top});
}

}  // namespace tk
