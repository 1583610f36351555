/*
 * Wraps a child in padding read from the decoration's own border, so the child starts where the
 * drawn border ends.
 */
#include "tabs/bordered_box.h"

#include "toolkit/widgets/basic.h"

namespace tabs {
namespace {

// A side that is not visible counts as 0 even if it has a width, so no gap is left there.
double drawnWidth(const tk::BorderSide& side) {
    return side.isVisible() ? side.width : 0;
}

tk::EdgeInsets insetsOf(const tk::BoxDecoration& decoration) {
    if (!decoration.border) {
        return {};
    }
    const tk::Border& border = *decoration.border;
    return tk::EdgeInsets::fromLTRB(drawnWidth(border.left), drawnWidth(border.top),
                                    drawnWidth(border.right), drawnWidth(border.bottom));
}

}  // namespace

tk::WidgetPtr borderedBox(const tk::BoxDecoration& decoration, tk::WidgetPtr child) {
    return std::make_shared<tk::DecoratedBox>(
        decoration, std::make_shared<tk::Padding>(insetsOf(decoration), std::move(child)));
}

}  // namespace tabs
