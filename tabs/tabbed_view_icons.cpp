/*
 * Draws the built-in icons as closed polygons given in fractions of the box, so they scale with it
 * and stretch when it is not square.
 */
#include "tabs/tabbed_view_icons.h"

#include <initializer_list>

namespace tabs {
namespace {

// Adds a closed polygon whose points are fractions of the box's width and height.
void addPolygon(tk::Path& path, tk::Size size, std::initializer_list<tk::Offset> fractions) {
    bool first = true;
    for (const tk::Offset& f : fractions) {
        const double x = f.dx * size.width;
        const double y = f.dy * size.height;
        if (first) {
            path.moveTo(x, y);
        } else {
            path.lineTo(x, y);
        }
        first = false;
    }
    path.close();
}

}  // namespace

tk::Path TabbedViewIcons::close(tk::Size size) {
    tk::Path path;
    // In a box of 20 by 20 this bar has the corners (5, 4), (16, 15), (15, 16) and (4, 5); the
    // next one mirrors it left to right.
    addPolygon(path, size, {{0.25, 0.2}, {0.8, 0.75}, {0.75, 0.8}, {0.2, 0.25}});
    addPolygon(path, size, {{0.75, 0.2}, {0.8, 0.25}, {0.25, 0.8}, {0.2, 0.75}});
    return path;
}

tk::Path TabbedViewIcons::menu(tk::Size size) {
    tk::Path path;
    addPolygon(path, size, {{0.15, 0.35}, {0.85, 0.35}, {0.5, 0.7}});
    return path;
}

}  // namespace tabs
