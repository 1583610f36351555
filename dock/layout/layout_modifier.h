#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "dock/layout/docking_area.h"

namespace dock {

class DockingLayout;

// Computes the new tree of a layout for one structural change. A modifier only
// reads the current tree and builds the new one out of clones of the surviving
// panels and new parents, so a modifier that fails leaves the layout as it was.
class LayoutModifier {
public:
    virtual ~LayoutModifier() = default;

    // Validates the modifier's areas, then returns the new root, or none when nothing is left.
    virtual std::shared_ptr<DockingArea> newLayout(const DockingLayout& layout) const = 0;
    // Rejects a disposed area.
    virtual void validate(const DockingLayout& layout, const DockingArea& area) const;

protected:
    // The validation of the modifiers that take areas of the layout they change:
    // a disposed area, then an area attached elsewhere or nowhere, is rejected.
    void validateMembership(const DockingLayout& layout, const DockingArea& area) const;

    // The area that takes the place of an old subtree, or none if the subtree
    // vanishes: panels and tab groups as the modifier builds them, rows and
    // columns rebuilt from their children.
    std::shared_ptr<DockingArea> _buildLayout(const std::shared_ptr<DockingArea>& area) const;
    virtual std::shared_ptr<DockingArea> _buildItem(
        const std::shared_ptr<DockingItem>& item) const = 0;
    virtual std::shared_ptr<DockingArea> _buildTabs(const DockingTabs& tabs) const = 0;
    // The modifier's error for an area of no known kind, with message.
    virtual std::exception_ptr _unrecognizedArea(const std::string& message) const = 0;

    // What is left of a tab group: its only remaining panel, or a new group of the
    // remaining panels that keeps the old group's maximized flag and selected index.
    static std::shared_ptr<DockingArea> regroup(
        const DockingTabs& tabs, std::vector<std::shared_ptr<DockingItem>> remaining);

    // A row or column rebuilt from the replacements of its children. The old weights
    // carry over unchanged even when the number of children changed: the view
    // reconciles them.
    template <typename Line>
    std::shared_ptr<DockingArea> buildLine(const Line& line) const;
};

}  // namespace dock
