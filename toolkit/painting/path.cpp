/*
 * Appends each drawing call to one command list, in call order, and works out the bounds from that
 * list on demand.
 */
#include "toolkit/painting/path.h"

namespace tk {

void Path::moveTo(double x, double y) { _commands.push_back({Verb::moveTo, {{x, y}, {}, {}}}); }

void Path::lineTo(double x, double y) { _commands.push_back({Verb::lineTo, {{x, y}, {}, {}}}); }

void Path::cubicTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    _commands.push_back({Verb::cubicTo, {{x1, y1}, {x2, y2}, {x3, y3}}});
}

void Path::close() { _commands.push_back({Verb::close, {}}); }

void Path::addRect(const Rect& r) {
    moveTo(r.left, r.top);
    lineTo(r.right, r.top);
    lineTo(r.right, r.bottom);
    lineTo(r.left, r.bottom);
    // Closing supplies the left edge, so three lines are enough.
    close();
}

Rect Path::bounds() const {
    bool first = true;
    Rect result;
    for (const Command& c : _commands) {
        // A close adds no point; counting its unused ones could stretch the bounds.
        const int count = c.verb == Verb::cubicTo ? 3 : c.verb == Verb::close ? 0 : 1;
        for (int i = 0; i < count; ++i) {
            const Rect point{c.points[i].dx, c.points[i].dy, c.points[i].dx, c.points[i].dy};
            // The first point replaces the default rectangle instead of growing it; a path without
            // points returns that default.
            result = first ? point : result.expandToInclude(point);
            first = false;
        }
    }
    return result;
}

}  // namespace tk
