#include "dock/layout/docking_area.h"

#include <typeinfo>
#include <utility>

#include "toolkit/core/errors.h"

namespace dock {

namespace {

// A row given to a row (or a column to a column) hands over its children in its
// place; its weights are dropped. One level suffices: a nested row holds no rows.
template <typename Kind>
std::vector<std::shared_ptr<DockingArea>> flatten(
    const std::vector<std::shared_ptr<DockingArea>>& children) {
    std::vector<std::shared_ptr<DockingArea>> flat;
    flat.reserve(children.size());
    for (const auto& child : children) {
        if (const auto* same = dynamic_cast<const Kind*>(child.get())) {
            flat.insert(flat.end(), same->children().begin(), same->children().end());
        } else {
            flat.push_back(child);
        }
    }
    return flat;
}

}  // namespace

void DockingArea::_updateHierarchy(int64_t layoutId) {
    if (_disposed) {
        throw tk::StateError("Disposed area");
    }
    _layoutId = layoutId;
}

void DockingArea::_dispose() {
    _layoutId = -1;
    _disposed = true;
}

DockingItem::DockingItem(std::shared_ptr<const tk::Widget> content, std::optional<std::string> name,
                         bool closable, std::optional<bool> maximizable,
                         std::string semanticLabel)
    : name(std::move(name)),
      content(std::move(content)),
      closable(closable),
      maximizable(maximizable),
      semanticLabel(std::move(semanticLabel)),
      buttons(std::make_shared<std::vector<tabs::TabButton>>()) {}

DockingItem::DockingItem(const DockingItem& original)
    : DockingArea(),
      DropArea(),
      name(original.name),
      content(original.content),
      closable(original.closable),
      maximizable(original.maximizable),
      semanticLabel(original.semanticLabel),
      buttons(original.buttons),
      maximized(original.maximized) {}

std::shared_ptr<DockingItem> DockingItem::clone() const {
    return std::shared_ptr<DockingItem>(new DockingItem(*this));
}

DockingParentArea::DockingParentArea(std::vector<std::shared_ptr<DockingArea>> children,
                                     const std::type_info& kind)
    : _children(std::move(children)) {
    for (const auto& child : _children) {
        if (child == nullptr) {
            throw tk::ArgumentError("DockingParentArea cannot have null child");
        }
        // Flattening and the typed children of tab groups keep this from happening;
        // it guards the invariant all the same.
        const DockingArea& area = *child;
        if (typeid(area) == kind) {
            throw tk::ArgumentError("DockingParentArea cannot have children of the same type");
        }
        if (area.disposed()) {
            throw tk::ArgumentError("DockingParentArea cannot have disposed child");
        }
        if (area.layoutId() != -1) {
            throw tk::ArgumentError("Child already belongs to another layout");
        }
    }
    if (_children.size() < 2) {
        throw tk::ArgumentError("Insufficient number of children");
    }
}

bool DockingParentArea::contains(const DockingArea& area) const {
    for (const auto& child : _children) {
        if (child.get() == &area) {
            return true;
        }
    }
    return false;
}

void DockingParentArea::_updateHierarchy(int64_t layoutId) {
    DockingArea::_updateHierarchy(layoutId);
    for (const auto& child : _children) {
        child->_updateHierarchy(layoutId);
    }
}

void DockingParentArea::_dispose() {
    // The layout disposes every old area in pre-order; stopping at a disposed
    // subtree keeps that walk linear instead of revisiting each subtree per ancestor.
    if (disposed()) {
        return;
    }
    DockingArea::_dispose();
    for (const auto& child : _children) {
        child->_dispose();
    }
}

DockingRow::DockingRow(const std::vector<std::shared_ptr<DockingArea>>& children)
    : DockingParentArea(flatten<DockingRow>(children), typeid(DockingRow)) {}

DockingColumn::DockingColumn(const std::vector<std::shared_ptr<DockingArea>>& children)
    : DockingParentArea(flatten<DockingColumn>(children), typeid(DockingColumn)) {}

DockingTabs::DockingTabs(std::vector<std::shared_ptr<DockingItem>> children, bool maximized)
    : DockingParentArea({children.begin(), children.end()}, typeid(DockingTabs)),
      maximized(maximized),
      _items(std::move(children)) {}

}  // namespace dock
