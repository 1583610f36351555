#include "toolkit/controls/list_view.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "toolkit/core/errors.h"
#include "toolkit/rendering/lazy_list.h"

namespace tk {
namespace {

class ListViewElement : public RenderObjectElement, private RowSource {
public:
    explicit ListViewElement(const ListView& widget) : RenderObjectElement(widget) {}

    void mount(Element* parent, BuildOwner& owner) override {
        RenderObjectElement::mount(parent, owner);
        _box().setRowSource(this);
    }

    // Pooled rows are visited too, as they are still owned here until matched or discarded.
    void visitChildren(const std::function<void(Element&)>& visitor) const override {
        for (const auto& [index, row] : _rows) {
            visitor(*row);
        }
        for (const auto& [index, row] : _pool) {
            visitor(*row);
        }
    }

    // The map is sorted by index, so the boxes come out in list order whatever order the rows were
    // built in. Pooled rows are left out.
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

    // Cuts the box's raw pointer to this element before the element goes away.
    void unmount() override {
        _box().setRowSource(nullptr);
        RenderObjectElement::unmount();
    }

    // Hands over ownership without discarding the element. The entry is erased because
    // visitChildren would dereference a null left in either map.
    std::unique_ptr<Element> forgetChild(Element& child) override {
        for (auto* rows : {&_rows, &_pool}) {
            for (auto it = rows->begin(); it != rows->end(); ++it) {
                if (it->second.get() == &child) {
                    std::unique_ptr<Element> forgotten = std::move(it->second);
                    rows->erase(it);
                    return forgotten;
                }
            }
        }
        return nullptr;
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

    // Answers null when the builder gave no widget or the row has no render object. A missing
    // widget is not remembered, so asking again calls the builder again.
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

    // The range is half open: with first 3 and end 6, rows 3, 4 and 5 stay. Whatever is left in
    // the pool matched no new widget and goes too.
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

    // The widget is built before the pool is searched, since its key decides the match. When it is
    // null, the old element stays in the pool for keepRows to discard.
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
        // If key B was at index 1 and now comes at 0, row 0 takes the element pooled under 1. An
        // unkeyed row at 1 would not take it, despite the equal index.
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
                   std::optional<int> revealedRow, KeyPtr key)
    : RenderObjectWidget(std::move(key), nullptr),
      itemCount(itemCount),
      itemExtent(itemExtent),
      itemBuilder(std::move(itemBuilder)),
      revealedRow(revealedRow) {}

std::shared_ptr<const ListView> ListView::builder(int itemCount, std::optional<double> itemExtent,
                                                  ItemBuilder itemBuilder,
                                                  std::optional<int> revealedRow, KeyPtr key) {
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
    return std::shared_ptr<const ListView>(new ListView(itemCount, itemExtent,
                                                        std::move(itemBuilder), revealedRow,
                                                        std::move(key)));
}

RenderBoxPtr ListView::createRenderObject(BuildContext&) const {
    auto list = std::make_shared<RenderLazyList>();
    list->setRevealedRow(revealedRow);
    return list;
}

void ListView::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    static_cast<RenderLazyList&>(renderObject).setRevealedRow(revealedRow);
}

std::unique_ptr<Element> ListView::createElement() const {
    return std::make_unique<ListViewElement>(*this);
}

}  // namespace tk
