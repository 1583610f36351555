/*
 * Updates a back buffer in two passes over the layer tree. The first, _collect, gathers the
 * damaged rectangles, records where layers now show and resets their repaint marks; the second has
 * a Painter composite the tree once per rectangle, back to front. Both visit pieces in the same
 * order, which backdrop blurs depend on: a blur must react to what lies beneath it and read those
 * pixels after they are painted.
 */
#include "toolkit/rendering/compositor.h"

#include <pixman.h>

#include <algorithm>

#include "toolkit/painting/gaussian_blur.h"
#include "toolkit/rendering/render_box.h"

namespace tk {
namespace {

// Null when the box is gone or has no layer, and callers then skip the piece. The pointer returned
// does not keep the box alive.
Layer* layerOf(const Layer::Piece& piece) {
    const std::shared_ptr<RenderBox> box = piece.child.lock();
    return box ? box->layer() : nullptr;
}

// Strides are counted in pixels here but in bytes by pixman: 100 becomes 400. The image refers to
// the caller's memory, which must outlive it.
pixman_image_t* wrap(uint32_t* pixels, int width, int height, int stride) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels,
                                    stride * int(sizeof(uint32_t)));
}

}  // namespace

// Composites the layer tree into one damaged rectangle of the target.
class Compositor::Painter {
public:
    explicit Painter(const PixelTarget& target)
        : _target(target),
          _image(wrap(target.pixels, target.width, target.height, target.stride)) {}
    ~Painter() { pixman_image_unref(_image); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void paintRoot(Layer& root, const PixelRect& damage) {
        _damage = damage;
        const bool coversAll =
            !root.pieces().empty() && root.pieces().front().kind == Layer::Piece::Kind::pixels;
        // Old pixels must not show through where the new ones are translucent. A first piece of
        // pixels overwrites them by copying, and an occluder covers them; otherwise the rectangle
        // is cleared to transparent first.
        if (!coversAll && !_occluder(root, 0, 0, damage)) {
            pixman_fill(_target.pixels, _target.stride, 32, damage.left, damage.top, damage.width(),
                        damage.height(), 0);
        }
        _paint(root, 0, 0, {0, 0, _target.width, _target.height}, coversAll);
    }

private:
    // The topmost child layer of layer (placed at x, y) that paints every
    // pixel of rect opaquely: nothing beneath it there needs compositing.
    static const Layer::Piece* _occluder(const Layer& layer, int x, int y, const PixelRect& rect) {
        for (auto it = layer.pieces().rbegin(); it != layer.pieces().rend(); ++it) {
            if (it->kind != Layer::Piece::Kind::child) {
                continue;
            }
            const Layer* child = layerOf(*it);
            // The clip is in the layer's coordinates, the opaque area in the child's, hence the
            // extra dx and dy. With x 10 and dx 5, an opaque span of 0 to 100 lands on 15 to 115,
            // which covers a rect from 20 to 60 if the clip does too.
            if (child != nullptr && it->clip.shift(x, y).contains(rect) &&
                child->opaqueArea().shift(x + it->dx, y + it->dy).contains(rect)) {
                return &*it;
            }
        }
        return nullptr;
    }

    // Paints the layer at (x, y) in target coordinates, within clip and the current damage. With
    // replaceFirst the first piece painted is copied over the old pixels, so it must account for
    // the whole rect; later pieces are blended.
    void _paint(Layer& layer, int x, int y, const PixelRect& clip, bool replaceFirst) {
        const PixelRect rect =
            PixelRect{x, y, x + layer.width(), y + layer.height()}.intersect(clip).intersect(
                _damage);
        if (rect.isEmpty()) {
            return;
        }
        bool replace = replaceFirst;
        const Layer::Piece* occluder = _occluder(layer, x, y, rect);
        for (const Layer::Piece& piece : layer.pieces()) {
            // Pieces before the occluder are skipped. Once it is painted the pointer is null, so
            // the pieces above it take the normal path.
            if (occluder != nullptr) {
                if (&piece != occluder) {
                    continue;
                }
                // Its opaque first piece is copied, not blended.
                occluder = nullptr;
                _paint(*layerOf(piece), x + piece.dx, y + piece.dy, rect, true);
                replace = false;
                continue;
            }
            const PixelRect visible = piece.clip.shift(x, y).intersect(rect);
            switch (piece.kind) {
                case Layer::Piece::Kind::pixels: {
                    const Layer::Surface& surface = *piece.surface;
                    // These pixels are in the target already; blending translucent ones again
                    // would change them.
                    if (_paintedInTarget(layer, piece)) {
                        break;
                    }
                    // A copy takes the whole visible area, since its transparent pixels must also
                    // overwrite old ones. Blending can be limited to the drawn part, as the rest
                    // adds nothing.
                    _blit(surface.pixels.data(), surface.width, surface.height, surface.width, x, y,
                          replace ? visible : surface.drawn.shift(x, y).intersect(visible),
                          replace);
                    break;
                }
                case Layer::Piece::Kind::child:
                    if (Layer* child = layerOf(piece)) {
                        _paint(*child, x + piece.dx, y + piece.dy, visible, false);
                    }
                    break;
                case Layer::Piece::Kind::image:
                    _drawImage(piece.image, piece.dst.shift({double(x), double(y)}), visible,
                               replace);
                    break;
                case Layer::Piece::Kind::backdrop:
                    _backdrop(piece, visible);
                    break;
            }
            replace = false;
        }
    }

    // The root's first piece, painted straight into the back buffer.
    static bool _paintedInTarget(const Layer& layer, const Layer::Piece& piece) {
        return piece.surface->heldByTarget ||
               (layer.firstPieceInTarget && &piece == &layer.pieces().front());
    }

    // Pixels whose top-left corner goes to (x, y), drawn within to.
    void _blit(const uint32_t* pixels, int width, int height, int stride, int x, int y,
               const PixelRect& to, bool replace) {
        if (to.isEmpty()) {
            return;
        }
        pixman_image_t* source = wrap(const_cast<uint32_t*>(pixels), width, height, stride);
        // The source is read from the offset of to within it: pixels placed at x 10 and drawn from
        // 25 start at their column 15. SRC overwrites colour and alpha, OVER blends premultiplied
        // pixels.
        pixman_image_composite32(replace ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, source, nullptr, _image,
                                 to.left - x, to.top - y, 0, 0, to.left, to.top, to.width(),
                                 to.height());
        pixman_image_unref(source);
    }

    // replace: the image is opaque over to, and nothing was drawn beneath.
    void _drawImage(const Image& image, const Rect& dst, const PixelRect& to, bool replace) {
        if (to.isEmpty()) {
            return;
        }
        // A texture shown at its own size is a plain copy, without Cairo's
        // filtering machinery.
        const PixelRect exact = PixelRect::nearest(dst);
        // Holds only for whole-pixel edges and an unscaled image: 64 pixels shown from 10 to 74
        // are copied, while a start at 10.5 goes through the canvas.
        if (exact.toRect() == dst && exact.width() == image.width &&
            exact.height() == image.height) {
            _blit(image.pixels->data(), image.width, image.height, image.stride, exact.left,
                  exact.top, exact.intersect(to), replace);
            return;
        }
        // Made for the first image that needs it, then reused for the remaining rectangles of this
        // frame.
        if (!_canvas) {
            _canvas = std::make_unique<CairoCanvas>(_target.pixels, _target.width, _target.height,
                                                    _target.stride, 1.0);
        }
        _canvas->save();
        _canvas->clipRect(to.toRect());
        _canvas->drawImage(image, dst);
        _canvas->restore();
        // Pixman and the blur access the same memory directly, so the drawing has to be finished
        // before the next piece.
        _canvas->flush();
    }

    // The blur was found valid, or its whole area damaged, before painting.
    void _backdrop(const Layer::Piece& piece, const PixelRect& to) {
        BackdropCache& cache = *piece.cache;
        const PixelRect area = cache.area;
        if (area.isEmpty()) {
            return;
        }
        if (!cache.valid) {
            if (!_damage.contains(area)) {
                return;  // another damaged rectangle holds it
            }
            cache.pixels.resize(size_t(area.width()) * area.height());
            // Reads the target as painted so far, which is exactly what lies beneath this piece.
            // The result is kept in a buffer of the area's own size, so later rectangles and
            // frames can copy from it while it stays valid.
            gaussianBlur(_target.pixels + size_t(area.top) * _target.stride + area.left,
                         _target.stride, cache.pixels.data(), area.width(), area.width(),
                         area.height(), piece.sigma);
            cache.valid = true;
        }
        const PixelRect copy = area.intersect(to);
        for (int row = copy.top; row < copy.bottom; ++row) {
            // Cache rows start at the area's corner: for an area with left 40, a copy starting at
            // column 50 reads from index 10 of its row.
            const uint32_t* from = cache.pixels.data() + size_t(row - area.top) * area.width() +
                                   (copy.left - area.left);
            std::copy_n(from, copy.width(),
                        _target.pixels + size_t(row) * _target.stride + copy.left);
        }
    }

    const PixelTarget& _target;
    pixman_image_t* _image;
    std::unique_ptr<CairoCanvas> _canvas;
    PixelRect _damage;
};

void Compositor::_collect(Layer& layer, int x, int y, const PixelRect& clip, DisjointRects& damage) const {
    const PixelRect rect = PixelRect{x, y, x + layer.width(), y + layer.height()}.intersect(clip);
    // A layer that moved damages both places: going from 0 to 50 over to 20 to 70 uncovers 0 to
    // 20, where whatever lies beneath must be painted again. An unmoved layer adds only its
    // repainted parts.
    if (layer.repainted || rect != layer.shownRect) {
        damage.add(layer.shownRect);
        damage.add(rect);
    } else {
        for (const PixelRect& part : layer.repaintedPart) {
            damage.add(part.shift(x, y).intersect(rect));
        }
    }
    layer.repainted = false;
    layer.repaintedPart.clear();
    layer.shownRect = rect;
    // Children are visited even when nothing of them is visible, so that one clipped away damages
    // the place it showed before and records its new, empty one.
    for (const Layer::Piece& piece : layer.pieces()) {
        const PixelRect visible = piece.clip.shift(x, y).intersect(rect);
        if (piece.kind == Layer::Piece::Kind::child) {
            if (Layer* child = layerOf(piece)) {
                _collect(*child, x + piece.dx, y + piece.dy, visible, damage);
            }
        } else if (piece.kind == Layer::Piece::Kind::backdrop) {
            // Damage so far lies beneath the blur: what it blurs changed.
            BackdropCache& cache = *piece.cache;
            const PixelRect area = piece.area.shift(x, y).intersect(visible);
            // A single changed pixel beneath invalidates the whole blur. All of its area is then
            // damaged, because the painter computes a blur only within a rectangle that contains
            // it entirely.
            if (_everything || !cache.valid || cache.area != area || cache.sigma != piece.sigma ||
                damage.intersects(area)) {
                cache.valid = false;
                cache.area = area;
                cache.sigma = piece.sigma;
                damage.add(area);
            }
        }
    }
}

std::vector<PixelRect> Compositor::composite(RenderBox& root, const PixelTarget& target) {
    Layer* layer = root.layer();
    // Returns before _everything is reset, so a requested full frame is still due at the next
    // call.
    if (layer == nullptr || target.pixels == nullptr) {
        return {};
    }
    const PixelRect bounds{0, 0, target.width, target.height};
    DisjointRects damage(bounds);
    if (_everything) {
        damage.add(bounds);
    }
    _collect(*layer, 0, 0, bounds, damage);
    // Reset only after _collect, which reads it to decide on the blurs.
    _everything = false;
    Painter painter(target);
    for (const PixelRect& rect : damage.rects()) {
        painter.paintRoot(*layer, rect);
    }
    // Cleared after the last rectangle, since painting each of them consults the mark; it
    // describes this frame's painting only.
    layer->firstPieceInTarget = false;
    // The boundary in front of the root may have painted there too.
    for (const Layer::Piece& piece : layer->pieces()) {
        if (Layer* child = layerOf(piece)) {
            child->firstPieceInTarget = false;
        }
    }
    return damage.rects();
}

}  // namespace tk
