#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// A vertically scrolling list whose rows are built on demand: only the rows
// that show are built, mounted and laid out; a row that scrolls out of view
// is discarded (its state with it) and built anew when it comes back.
//
// The list fills the box its parent gives, which must be bounded; rows are
// as wide as the list. The mouse wheel scrolls it, from the top of the first
// row down to where the last row's bottom meets the list's bottom edge.
//
// A new ListView widget in the same place rebuilds the visible rows and
// keeps the scroll position. A row whose widget has a key keeps its element
// and state while it stays in view, even when its index changes.
class ListView : public RenderObjectWidget {
public:
    using ItemBuilder = std::function<WidgetPtr(BuildContext& context, int index)>;

    // Rows are itemExtent tall when it is given, otherwise as tall as each
    // row's widget makes itself. itemBuilder may answer null for an empty
    // row. When revealedRow changes (or is given at first), the list scrolls
    // the least that shows that row whole (a highlight the keyboard moves).
    // Throws ArgumentError for a negative count, an extent that is not a
    // positive number, or rows without a builder.
    static std::shared_ptr<const ListView> builder(int itemCount, std::optional<double> itemExtent,
                                                   ItemBuilder itemBuilder,
                                                   std::optional<int> revealedRow = std::nullopt,
                                                   KeyPtr key = nullptr);

    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;
    std::unique_ptr<Element> createElement() const override;

    const int itemCount;
    const std::optional<double> itemExtent;
    const ItemBuilder itemBuilder;
    const std::optional<int> revealedRow;

private:
    ListView(int itemCount, std::optional<double> itemExtent, ItemBuilder itemBuilder,
             std::optional<int> revealedRow, KeyPtr key);
};

}  // namespace tk
