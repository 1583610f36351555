#include "toolkit/rendering/lazy_list.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/input/pointer_event.h"
#include "toolkit/painting/canvas.h"

namespace tk {

void RenderLazyList::paint(Canvas& canvas, Offset offset) {
    canvas.save();
    canvas.clipRect(Rect::fromOffsetSize(offset, size()));
    paintChildren(canvas, offset);
    canvas.restore();
}

void RenderLazyList::handleEvent(const PointerEvent& event, const HitTestEntry&) {
    if (event.kind == PointerEventKind::scroll && event.scrollDelta.dy != 0) {
        _offset += event.scrollDelta.dy;
        markNeedsLayout();
    }
}

void RenderLazyList::setRevealedRow(std::optional<int> row) {
    if (row == _revealed) {
        return;
    }
    _revealed = row;
    _revealPending = row.has_value();
    markNeedsLayout();
}

void RenderLazyList::performLayout() {
    const BoxConstraints& c = constraints();
    if (!c.hasBoundedWidth() || !c.hasBoundedHeight()) {
        throw StateError("ListView needs a bounded width and height, got " + c.toString());
    }
    setSize(c.biggest());
    if (_rows == nullptr) {
        return;
    }
    const int count = _rows->rowCount();
    if (count == 0) {
        _first = 0;
        _offset = 0;
        _rows->keepRows(0, 0);
        return;
    }
    _first = std::clamp(_first, 0, count - 1);
    if (_revealPending) {
        _revealPending = false;
        _reveal(std::clamp(*_revealed, 0, count - 1));
    }
    _settleAnchor(count);
    Placed placed = _placeRows(count);
    if (placed.end == count && placed.bottom < size().height) {
        _pullDown(size().height - placed.bottom);
        placed = _placeRows(count);
    }
    _rows->keepRows(_first, placed.end);
}

BoxConstraints RenderLazyList::_rowConstraints() const {
    const double width = size().width;
    const std::optional<double> extent = _rows->rowExtent();
    return extent ? BoxConstraints::tightFor(width, *extent)
                  : BoxConstraints(width, width, 0, kInfinity);
}

RenderBox* RenderLazyList::_layoutRow(int index) {
    RenderBox* box = _rows->row(index);
    if (box != nullptr) {
        box->layout(_rowConstraints(), true);
    }
    return box;
}

// A row that shows nothing still takes up a fixed extent.
double RenderLazyList::_heightOf(const RenderBox* row) const {
    return row != nullptr ? row->size().height : _rows->rowExtent().value_or(0);
}

// Rows of a fixed extent are not built just to be passed over.
double RenderLazyList::_heightOf(int index) {
    if (const std::optional<double> extent = _rows->rowExtent()) {
        return *extent;
    }
    return _heightOf(_layoutRow(index));
}

// Leaves the anchor where it is when row shows whole already; the anchor
// settles after.
void RenderLazyList::_reveal(int row) {
    if (row < _first || (row == _first && _offset > 0)) {
        _first = row;
        _offset = 0;
        return;
    }
    const double height = size().height;
    double top = -_offset;
    for (int index = _first; index < row && top < height; ++index) {
        top += _heightOf(index);
    }
    const double rowHeight = _heightOf(row);
    if (top + rowHeight > height) {
        _first = row;
        _offset = std::min(rowHeight - height, 0.0);
    }
}

// Makes the anchor the row under the top edge, after a scroll moved the
// offset beyond its row, and stops at the top of the first row.
void RenderLazyList::_settleAnchor(int count) {
    while (_offset < 0 && _first > 0) {
        --_first;
        _offset += _heightOf(_first);
    }
    _offset = std::max(_offset, 0.0);
    while (_first < count - 1) {
        const double height = _heightOf(_first);
        if (_offset < height) {
            break;
        }
        _offset -= height;
        ++_first;
    }
}

// The content ends gap above the bottom edge: scrolls back until the
// last row meets the edge or the first row reaches the top.
void RenderLazyList::_pullDown(double gap) {
    while (gap > 0) {
        if (_offset > 0) {
            const double step = std::min(gap, _offset);
            _offset -= step;
            gap -= step;
        } else if (_first > 0) {
            --_first;
            _offset = _heightOf(_first);
        } else {
            break;
        }
    }
}

RenderLazyList::Placed RenderLazyList::_placeRows(int count) {
    double y = -_offset;
    int index = _first;
    for (; index < count && y < size().height; ++index) {
        RenderBox* box = _layoutRow(index);
        if (box != nullptr) {
            box->parentData().offset = {0, y};
        }
        y += _heightOf(box);
    }
    return {index, y};
}

}  // namespace tk
