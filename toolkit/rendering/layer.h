#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/painting/cairo_canvas.h"
#include "toolkit/painting/image.h"
#include "toolkit/painting/pixel_storage.h"

namespace tk {

class RenderBox;

// Whole physical pixels [left, right) x [top, bottom).
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static PixelRect outward(const Rect& rect);
    static PixelRect nearest(const Rect& rect);
    // The whole pixels inside rect.
    static PixelRect inward(const Rect& rect);

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }
    PixelRect intersect(const PixelRect& o) const;
    // The smallest rect holding both; an empty rect adds nothing.
    PixelRect unite(const PixelRect& o) const;
    bool intersects(const PixelRect& o) const { return !intersect(o).isEmpty(); }
    bool contains(const PixelRect& o) const { return o.isEmpty() || intersect(o) == o; }
    PixelRect shift(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect toRect() const { return {double(left), double(top), double(right), double(bottom)}; }
    bool operator==(const PixelRect&) const = default;
};

// The window's back buffer: ARGB32 premultiplied, stride pixels a row.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// The blurred pixels of a backdrop, kept while nothing beneath it changes.
struct BackdropCache {
    PixelRect area;  // window pixels the blur covers
    double sigma = 0;
    PixelStorage pixels;  // area.width() pixels a row
    bool valid = false;
};

// The retained output of a repaint boundary, in physical pixels with the
// boundary's top-left corner at the origin. What the boundary paints itself
// goes into pixel pieces; a child boundary, an image or a backdrop blur ends
// the current piece, so that compositing keeps the paint order: what the
// boundary paints after a child layer lands in a new piece above it.
class Layer {
public:
    struct Surface {
        int width = 0;
        int height = 0;
        PixelStorage pixels;
        PixelRect drawn;  // nothing is painted outside it
        // Every pixel in it is opaque: the piece started with an opaque
        // fill there, and drawing over opaque pixels keeps them opaque.
        PixelRect opaque;
        // Painted straight into the back buffer, which alone holds the
        // pixels: nothing was composited over them there.
        bool heldByTarget = false;
    };

    struct Piece {
        enum class Kind { pixels, child, image, backdrop };
        Kind kind;
        PixelRect clip;                    // in layer pixels
        std::unique_ptr<Surface> surface;  // pixels
        std::weak_ptr<RenderBox> child;    // child: a repaint boundary
        int dx = 0;                        // child: where its layer's origin lies
        int dy = 0;
        Image image;                           // image: drawn scaled into dst
        Rect dst;                              // image: in layer pixels
        double sigma = 0;                      // backdrop: in physical pixels
        PixelRect area;                        // backdrop: in layer pixels
        std::shared_ptr<BackdropCache> cache;  // backdrop
    };

    int width() const { return _width; }
    int height() const { return _height; }
    // The ratio it was painted at; at any other, its pixels are the wrong
    // size and it must be painted again.
    double devicePixelRatio() const { return _devicePixelRatio; }
    const std::vector<Piece>& pieces() const { return _pieces; }
    // The layer pixels that it paints opaquely, whatever lies beneath: those
    // its first piece covers with an opaque fill or an opaque image.
    PixelRect opaqueArea() const;

    // Whether it was painted again since the compositor last looked at it.
    bool repainted = false;
    // Whether its first piece was painted straight into the back buffer in
    // this frame, where the compositor leaves it.
    bool firstPieceInTarget = false;
    // Whether the last composited frame showed it (a parent layer, itself
    // shown, holds it).
    bool composited = false;
    // The layer that last took it as a piece; compared, never followed. A
    // boundary moved elsewhere stays among its former layer's pieces until
    // that layer is painted again, which must then leave it as it is.
    const Layer* heldBy = nullptr;
    // Where the compositor last showed it, in window pixels.
    PixelRect shownRect;

private:
    friend class LayerCanvas;

    int _width = 0;
    int _height = 0;
    double _devicePixelRatio = 0;
    std::vector<Piece> _pieces;
};

// A Canvas that records a boundary's paint into its Layer. Child boundaries
// come in through addChildLayer; images and backdrop blurs are kept as
// pieces of their own and drawn when the layer is composited, so that a
// texture's pixels are not copied into a surface first and a blur sees
// everything beneath it, whichever layer painted it.
class LayerCanvas : public Canvas {
public:
    // width and height in physical pixels. The layer's old surfaces are
    // reused; its backdrop blurs keep their caches when they come back
    // unchanged. A target of the layer's size, the back buffer the root
    // layer is composited into, takes the first piece's painting directly,
    // which saves copying it there; its pixels are copied into the layer
    // only when later pieces go over them. With onlyOverAll, the target
    // holds others' pixels that it may overwrite only with a first piece
    // that covers all of them opaquely; any other goes to the layer.
    LayerCanvas(Layer& layer, int width, int height, double devicePixelRatio,
                const PixelTarget* target = nullptr, bool onlyOverAll = false);
    ~LayerCanvas() override;

    void save() override;
    void restore() override;
    int saveCount() const override { return int(_states.size()); }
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
    const Layer& layer() const { return _layer; }
    // Composites child's layer here, its top-left corner at offset.
    void addChildLayer(const std::shared_ptr<RenderBox>& child, Offset offset);
    // Ends the recording; the canvas must not be used afterwards.
    void finish();

private:
    struct Op {
        enum class Kind { translate, clipRect, clipRRect } kind;
        Rect rect;
        double radius = 0;
        Offset offset;
    };
    struct State {
        Offset translation;  // logical
        Rect clip;           // device pixels; rounded clips by their bounds
        std::vector<Op> ops;
    };

    // A fill that covers the whole layer opaquely, painted only where the
    // drawing after it leaves its pixels showing: the first box of most
    // layers is a background that the boxes on it hide almost entirely.
    class PendingFill;

    Rect _toDevice(const Rect& rect) const;
    PixelRect _clipPixels() const;
    // The canvas of the current pixel piece, started when needed; bounds
    // (device pixels) is where the coming drawing may touch, and it paints
    // every pixel of opaqueCover opaquely, which therefore needs no clearing
    // and no pending fill beneath.
    CairoCanvas& _target(const Rect& bounds, const PixelRect& opaqueCover = {});
    // Whether rect in color hides everything painted before in this piece.
    bool _coversLayer(const PixelRect& opaqueCover) const;
    // Starts the first piece in the back buffer.
    void _startInTarget(Layer::Surface& surface, const PixelRect& opaqueCover);
    void _startInSurface(Layer::Surface& surface, const PixelRect& opaqueCover);
    // The pixels a fill of rect paints opaquely; none under a rounded clip.
    PixelRect _opaqueCover(const Rect& rect, Color color) const;
    // Before a piece of another kind is added.
    void _endPiece();
    void _endPixels();
    void _apply(CairoCanvas& canvas, const Op& op) const;

    Layer& _layer;
    double _devicePixelRatio;
    const PixelTarget* _directTarget = nullptr;  // while the first piece may go there
    bool _onlyOverAll = false;
    std::vector<State> _states;
    std::vector<std::unique_ptr<Layer::Surface>> _spareSurfaces;
    std::vector<std::shared_ptr<BackdropCache>> _oldBlurs;
    std::unique_ptr<CairoCanvas> _canvas;
    Layer::Surface* _surface = nullptr;
    // Where the current piece's pixels are (its surface or the target).
    uint32_t* _pixels = nullptr;
    int _stride = 0;
    std::unique_ptr<PendingFill> _pendingFill;
};

}  // namespace tk
