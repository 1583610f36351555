#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/painting/cairo_canvas.h"
#include "toolkit/painting/image.h"
#include "toolkit/painting/pixel_storage.h"
#include "toolkit/rendering/pixel_rect.h"

namespace tk {

class RenderBox;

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

    // Whether it was painted again since the compositor last looked at it,
    // all of it or only the pixels of repaintedPart.
    bool repainted = false;
    std::vector<PixelRect> repaintedPart;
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
    unsigned _paints = 0;
    // The paint that followed a survey that gave up; the next one does
    // without: a layer that changed that much once is likely to again.
    unsigned _paintAfterSurveyGaveUp = 0;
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
    // With part (disjoint rects), the layer's pieces are as before (see
    // Survey) and only the pixels of part are painted again, over the old
    // ones.
    LayerCanvas(Layer& layer, int width, int height, double devicePixelRatio,
                const PixelTarget* target = nullptr, bool onlyOverAll = false,
                const std::vector<PixelRect>* part = nullptr);
    // A walk through the boundary's paint that leaves the layer as it is and
    // paints nothing: it finds the pixels that the boxes painting in a
    // different way, or at another place, change.
    struct Survey {};
    LayerCanvas(Layer& layer, Survey);
    ~LayerCanvas() override;

    // Whether the layer, painted again at this size and ratio into target,
    // may keep the pixels that did not change.
    static bool canRepaintPart(const Layer& layer, int width, int height, double devicePixelRatio,
                               const PixelTarget* target);
    // After a survey: the part to paint again, if the layer is made of the
    // same pieces as before and painting it is worth less than all of it.
    std::optional<std::vector<PixelRect>> partToRepaint();

    LayerCanvas* layerCanvas() override { return this; }
    // Boxes keep what they paint while the layer is surveyed or painted
    // whole: ownInk, what a box draws itself, and ink, with its children.
    struct Ink {
        PixelRect own;
        PixelRect all;
    };
    // What beginInk keeps of the box around.
    struct OuterInk {
        Ink ink;
        bool fresh;
    };
    bool keepsInk() const { return _part == nullptr; }
    bool surveys() const { return _surveying; }
    // Whether the survey found that too much changed to paint a part, and
    // walks no further.
    bool gaveUp() const { return _gaveUp; }
    // Around a box's paint: starts its ink, then ends it and gives the
    // ink of the box around it back. Inside a fresh box (new to the layer)
    // every box is painted.
    OuterInk beginInk(bool fresh);
    Ink endInk(const OuterInk& outer);
    bool insideFresh() const { return _fresh > 0; }
    // The ink of a child taken as it was.
    void addChildInk(const PixelRect& ink) { _ink.all = _ink.all.unite(ink); }
    size_t pieceCount() const { return _surveying ? _kinds.size() : _layer._pieces.size(); }
    // Whether rect (layer pixels) reaches into the part painted.
    bool inPart(const PixelRect& rect) const;
    // Where offset lies in the layer, logically.
    Offset origin(Offset offset) const { return _states.back().translation + offset; }
    // Which of the layer's paints this is; one less is the one before.
    unsigned paintNumber() const;
    // Pixels that changed since the layer's last paint.
    void addDamage(const PixelRect& rect);
    // The layer's pixels under rect, logical in the layer.
    PixelRect layerPixels(const Rect& rect) const;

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
        // The whole pixels clip touches within the layer, asked for by
        // every drawing.
        PixelRect clipPixels;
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
    // and no pending fill beneath. Null when there is nothing to draw: in a
    // survey, or outside the part painted again.
    CairoCanvas* _target(const Rect& bounds, const PixelRect& opaqueCover = {});
    void _startPiece(const PixelRect& opaqueCover);
    std::unique_ptr<Layer::Surface> _nextSurface();
    // Notes drawing within touched (layer pixels) in the current box's ink.
    void _addInk(const PixelRect& touched);
    void _addPiece(Layer::Piece piece);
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
    bool _surveying = false;
    const std::vector<PixelRect>* _part = nullptr;
    // Pixels of width x height, shared by the canvases that paint a part.
    static uint32_t* _scratch(int width, int height);
    void _copyPart();
    // A survey's findings: the kinds of pieces the layer would have, the
    // children among them, and the pixels that change.
    std::vector<Layer::Piece::Kind> _kinds;
    std::vector<const RenderBox*> _childBoxes;
    bool _inPiece = false;
    bool _gaveUp = false;
    int _fresh = 0;  // fresh boxes being painted
    DisjointRects _damage{{}};
    Ink _ink;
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
    // While only part is painted: where the current piece's pixels go from
    // the scratch pixels it paints in first.
    uint32_t* _partPixels = nullptr;
    int _partStride = 0;
};

}  // namespace tk
