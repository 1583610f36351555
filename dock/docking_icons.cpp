/*
 * Draws a triangle in fractions of the given size: 10 x 10 gives corners (3, 2.5), (3, 7.5) and
 * (8, 7.5).
 */
#include "dock/docking_icons.h"

namespace dock {

tk::Path DockingIcons::restore(tk::Size size) {
    tk::Path path;
    path.moveTo(0.3 * size.width, 0.25 * size.height);
    path.lineTo(0.3 * size.width, 0.75 * size.height);
    path.lineTo(0.8 * size.width, 0.75 * size.height);
    path.close();
    return path;
}

}  // namespace dock
