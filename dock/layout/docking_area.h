#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "tabs/tab_button.h"

namespace tk {
class Widget;
}

namespace dock {

// A node of the workspace tree. Areas have identity: they are held by
// std::shared_ptr and two areas are equal only if they are the same object.
//
// The set of kinds is closed (items, rows, columns, tab groups) so that the
// code that walks a tree can rely on knowing every node it meets.
class DockingArea {
public:
    DockingArea(const DockingArea&) = delete;
    DockingArea& operator=(const DockingArea&) = delete;
    virtual ~DockingArea() = default;

    // The id of the layout the area is attached to; -1 while detached and once disposed.
    int64_t layoutId() const { return _layoutId; }
    // True once the layout that held the area replaced it; a disposed area is never used again.
    bool disposed() const { return _disposed; }

private:
    friend class DockingItem;
    friend class DockingParentArea;
    friend class DockingLayout;

    DockingArea() = default;

    // Attaches the area (and a parent's whole subtree, in pre-order) to a layout.
    virtual void _updateHierarchy(int64_t layoutId);
    // Detaches and marks the area (and a parent's whole subtree); a second call does nothing.
    virtual void _dispose();

    int64_t _layoutId = -1;
    bool _disposed = false;
};

// The role of the areas a dragged panel can be dropped on: a panel or a tab group.
class DropArea {
public:
    virtual ~DropArea() = default;

private:
    friend class DockingItem;
    friend class DockingTabs;

    DropArea() = default;
};

// One panel.
class DockingItem final : public DockingArea, public DropArea {
public:
    explicit DockingItem(std::shared_ptr<const tk::Widget> content,
                         std::optional<std::string> name = std::nullopt, bool closable = true,
                         std::optional<bool> maximizable = std::nullopt,
                         std::string semanticLabel = {});

    // A new detached item with this item's fields, sharing its content and its buttons list.
    std::shared_ptr<DockingItem> clone() const;

    // The tab's title; none shows as an empty title.
    const std::optional<std::string> name;
    const std::shared_ptr<const tk::Widget> content;
    const bool closable;
    // Unset lets the docking view's setting decide.
    const std::optional<bool> maximizable;
    // What screen readers call the panel when it has no name.
    const std::string semanticLabel;
    // Extra buttons of the panel's tab. The list is shared with every clone, so a
    // button added to it stays with the panel across rebuilds of the tree.
    const std::shared_ptr<std::vector<tabs::TabButton>> buttons;
    // True while this item is its layout's maximized area.
    bool maximized = false;

private:
    // Copies the fields, not the attachment: used by clone only.
    DockingItem(const DockingItem& original);
};

// Base of rows, columns and tab groups; the children never change after construction.
class DockingParentArea : public DockingArea {
public:
    const std::vector<std::shared_ptr<DockingArea>>& children() const { return _children; }
    bool contains(const DockingArea& area) const;

private:
    friend class DockingRow;
    friend class DockingColumn;
    friend class DockingTabs;

    DockingParentArea(std::vector<std::shared_ptr<DockingArea>> children,
                      const std::type_info& kind);

    void _updateHierarchy(int64_t layoutId) override;
    void _dispose() override;

    const std::vector<std::shared_ptr<DockingArea>> _children;
};

// Children side by side, left to right. A row given a row takes over its children.
class DockingRow final : public DockingParentArea {
public:
    explicit DockingRow(const std::vector<std::shared_ptr<DockingArea>>& children);

    // Relative sizes of the children as last reported by the view; empty splits evenly.
    std::vector<double> weights;
};

// Children one above the other, top to bottom. A column given a column takes over its children.
class DockingColumn final : public DockingParentArea {
public:
    explicit DockingColumn(const std::vector<std::shared_ptr<DockingArea>>& children);

    // Relative sizes of the children as last reported by the view; empty splits evenly.
    std::vector<double> weights;
};

// Panels shown as tabs, one at a time.
class DockingTabs final : public DockingParentArea, public DropArea {
public:
    explicit DockingTabs(std::vector<std::shared_ptr<DockingItem>> children,
                         bool maximized = false);

    // The same children as DockingParentArea::children(), typed as the items they are.
    const std::vector<std::shared_ptr<DockingItem>>& children() const { return _items; }

    // The tab last selected by the user; may exceed the last index after a rebuild
    // (the view clamps it).
    int selectedIndex = 0;
    // True while this group is its layout's maximized area.
    bool maximized;

private:
    const std::vector<std::shared_ptr<DockingItem>> _items;
};

}  // namespace dock
