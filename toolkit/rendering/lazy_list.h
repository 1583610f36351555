#pragma once

#include <optional>

#include "toolkit/rendering/render_box.h"

namespace tk {

// What the list's render box asks of its element while it lays out.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual std::optional<double> rowExtent() const = 0;
    // The render box of row index, built now if it is not built yet; null
    // when the row shows nothing.
    virtual RenderBox* row(int index) = 0;
    // Discards every row outside first .. end - 1.
    virtual void keepRows(int first, int end) = 0;
};

// A vertically scrolling list of rows that a RowSource builds on demand
// while the list lays out: only the rows in view exist.
//
// It scrolls by moving an anchor: the row at the top edge and how far it
// has scrolled above that edge. Only rows the anchor passes over are
// measured, so rows of unknown height cost nothing until they come near the
// view. It fills its bounded constraints, takes the mouse wheel anywhere in
// its box, and is a layer of its own: scrolling repaints the list alone.
class RenderLazyList : public RenderBox {
public:
    // rows must stay valid until it is replaced or cleared (null).
    void setRowSource(RowSource* rows) { _rows = rows; }
    int firstRow() const { return _first; }
    // Scrolls the least that shows row whole (its top when it is taller than
    // the list), at the next layout after row changed; the wheel may scroll
    // it away again.
    void setRevealedRow(std::optional<int> row);
    // How far the first row in view has scrolled above the top edge.
    double scrollOffset() const { return _offset; }

    bool isRepaintBoundary() const override { return true; }
    void paint(Canvas& canvas, Offset offset) override;
    void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;

protected:
    bool hitTestSelf(Offset) override { return true; }
    // Throws StateError for unbounded constraints.
    void performLayout() override;

private:
    struct Placed {
        int end;        // one past the last row placed
        double bottom;  // of that row, in the list's coordinates
    };

    BoxConstraints _rowConstraints() const;
    RenderBox* _layoutRow(int index);
    double _heightOf(const RenderBox* row) const;
    double _heightOf(int index);
    void _reveal(int row);
    void _settleAnchor(int count);
    void _pullDown(double gap);
    Placed _placeRows(int count);

    RowSource* _rows = nullptr;
    int _first = 0;
    double _offset = 0;
    std::optional<int> _revealed;
    bool _revealPending = false;
};

}  // namespace tk
