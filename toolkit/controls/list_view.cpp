#include "toolkit/controls/list_view.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "toolkit/core/errors.h"
#include "toolkit/input/pointer_event.h"
#include "toolkit/painting/canvas.h"

namespace tk {
namespace {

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

// Scrolls by moving an anchor: the row at the top edge and how far it has
// scrolled above that edge. Only rows the anchor passes over are measured,
// so rows of unknown height cost nothing until they come near the view.
class RenderLazyList : public RenderBox {
public:
    void setRowSource(RowSource* rows) { _rows = rows; }

    void paint(Canvas& canvas, Offset offset) override {
        canvas.save();
        canvas.clipRect(Rect::fromOffsetSize(offset, size()));
        paintChildren(canvas, offset);
        canvas.restore();
    }

    void handleEvent(const PointerEvent& event, const HitTestEntry&) override {
        if (event.kind == PointerEventKind::scroll && event.scrollDelta.dy != 0) {
            _offset += event.scrollDelta.dy;
            markNeedsLayout();
        }
    }

protected:
    // The whole box takes the wheel, also below the last row.
    bool hitTestSelf(Offset) override { return true; }

    void performLayout() override {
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
        _settleAnchor(count);
        Placed placed = _placeRows(count);
        if (placed.end == count && placed.bottom < size().height) {
            _pullDown(size().height - placed.bottom);
            placed = _placeRows(count);
        }
        _rows->keepRows(_first, placed.end);
    }

private:
    struct Placed {
        int end;        // one past the last row placed
        double bottom;  // of that row, in the list's coordinates
    };

    BoxConstraints _rowConstraints() const {
        const double width = size().width;
        const std::optional<double> extent = _rows->rowExtent();
        return extent ? BoxConstraints::tightFor(width, *extent)
                      : BoxConstraints(width, width, 0, kInfinity);
    }

    RenderBox* _layoutRow(int index) {
        RenderBox* box = _rows->row(index);
        if (box != nullptr) {
            box->layout(_rowConstraints(), true);
        }
        return box;
    }

    // A row that shows nothing still takes up a fixed extent.
    double _heightOf(const RenderBox* row) const {
        return row != nullptr ? row->size().height : _rows->rowExtent().value_or(0);
    }

    // Rows of a fixed extent are not built just to be passed over.
    double _heightOf(int index) {
        if (const std::optional<double> extent = _rows->rowExtent()) {
            return *extent;
        }
        return _heightOf(_layoutRow(index));
    }

    // Makes the anchor the row under the top edge, after a scroll moved the
    // offset beyond its row, and stops at the top of the first row.
    void _settleAnchor(int count) {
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
    void _pullDown(double gap) {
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

    Placed _placeRows(int count) {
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

    RowSource* _rows = nullptr;
    int _first = 0;
    double _offset = 0;
};

class ListViewElement : public RenderObjectElement, private RowSource {
public:
    explicit ListViewElement(const ListView& widget) : RenderObjectElement(widget) {}

    void mount(Element* parent, BuildOwner& owner) override {
        RenderObjectElement::mount(parent, owner);
        _box().setRowSource(this);
    }

    void visitChildren(const std::function<void(Element&)>& visitor) const override {
        for (const auto& [index, row] : _rows) {
            visitor(*row);
        }
        for (const auto& [index, row] : _pool) {
            visitor(*row);
        }
    }

    void updateRenderChildren() override {
        std::vector<RenderBoxPtr> boxes;
        for (const auto& [index, row] : _rows) {
            if (RenderObjectElement* element = row->renderObjectElement()) {
                boxes.push_back(element->renderObjectPtr());
            }
        }
        _box().setChildren(std::move(boxes));
    }

protected:
    // Rows are built during layout, where the list knows which ones show.
    void updateChildElements() override { _rebuildRows(); }
    void performRebuild() override { _rebuildRows(); }

    void unmount() override {
        _box().setRowSource(nullptr);
        RenderObjectElement::unmount();
    }

private:
    const ListView& _listView() const { return static_cast<const ListView&>(widget()); }
    RenderLazyList& _box() const { return static_cast<RenderLazyList&>(renderObject()); }

    void _rebuildRows() {
        _stale = true;
        _box().markNeedsLayout();
    }

    int rowCount() const override { return _listView().itemCount; }
    std::optional<double> rowExtent() const override { return _listView().itemExtent; }

    RenderBox* row(int index) override {
        if (_stale) {
            // Each row shows again only once its new widget is built; until
            // then its element waits in the pool to be matched.
            _pool = std::move(_rows);
            _rows.clear();
            _stale = false;
        }
        auto it = _rows.find(index);
        if (it == _rows.end()) {
            owner().buildScope([&] { _buildRow(index); }, this);
            it = _rows.find(index);
        }
        if (it == _rows.end()) {
            return nullptr;
        }
        RenderObjectElement* element = it->second->renderObjectElement();
        return element != nullptr ? &element->renderObject() : nullptr;
    }

    void keepRows(int first, int end) override {
        owner().buildScope(
            [&] {
                for (auto it = _rows.begin(); it != _rows.end();) {
                    if (it->first >= first && it->first < end) {
                        ++it;
                        continue;
                    }
                    discardChild(std::move(it->second));
                    it = _rows.erase(it);
                }
                for (auto& [index, row] : _pool) {
                    discardChild(std::move(row));
                }
                _pool.clear();
            },
            this);
    }

    void _buildRow(int index) {
        WidgetPtr built;
        guardedFor("while building a row of", widget(),
                   [&] { built = _listView().itemBuilder(*this, index); });
        if (built) {
            _rows[index] = updateChild(_takeFromPool(*built, index), built);
        }
    }

    // A keyed row takes the element that showed its key, wherever that was;
    // an unkeyed row the unkeyed element that was at its index.
    std::unique_ptr<Element> _takeFromPool(const Widget& row, int index) {
        for (auto it = _pool.begin(); it != _pool.end(); ++it) {
            const Widget& old = it->second->widget();
            const bool sameRow =
                row.key ? keysEqual(old.key, row.key) : it->first == index && !old.key;
            if (sameRow && Widget::canUpdate(old, row)) {
                std::unique_ptr<Element> element = std::move(it->second);
                _pool.erase(it);
                return element;
            }
        }
        return nullptr;
    }

    std::map<int, std::unique_ptr<Element>> _rows;  // by index: the rows in view
    std::map<int, std::unique_ptr<Element>> _pool;  // rows waiting to be rebuilt
    bool _stale = false;
};

}  // namespace

ListView::ListView(int itemCount, std::optional<double> itemExtent, ItemBuilder itemBuilder,
                   KeyPtr key)
    : RenderObjectWidget(std::move(key), {}),
      itemCount(itemCount),
      itemExtent(itemExtent),
      itemBuilder(std::move(itemBuilder)) {}

std::shared_ptr<const ListView> ListView::builder(int itemCount, std::optional<double> itemExtent,
                                                  ItemBuilder itemBuilder, KeyPtr key) {
    if (itemCount < 0) {
        throw ArgumentError("ListView item count must not be negative, got " +
                            std::to_string(itemCount));
    }
    if (itemExtent && !(*itemExtent > 0 && std::isfinite(*itemExtent))) {
        throw ArgumentError("ListView item extent must be a finite number greater than 0");
    }
    if (itemCount > 0 && !itemBuilder) {
        throw ArgumentError("ListView needs an item builder for its rows");
    }
    return std::shared_ptr<const ListView>(
        new ListView(itemCount, itemExtent, std::move(itemBuilder), std::move(key)));
}

RenderBoxPtr ListView::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderLazyList>();
}

std::unique_ptr<Element> ListView::createElement() const {
    return std::make_unique<ListViewElement>(*this);
}

}  // namespace tk
