/*
 * Supplies the value types for layout and painting arithmetic. Offset and Size combine into a
 * Rect, EdgeInsets shrinks a Rect or a BoxConstraints, and BoxConstraints turns a wished size into
 * an allowed one through constrain. No operation checks its operands, so inverted rectangles and
 * limits can arise; isEmpty and the constrain methods are written to cope with them.
 */
#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace tk {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Serves both as a position and as a displacement: subtracting two positions gives the way from
// the second to the first.
struct Offset {
    double dx = 0;
    double dy = 0;

    constexpr Offset operator+(Offset o) const { return {dx + o.dx, dy + o.dy}; }
    constexpr Offset operator-(Offset o) const { return {dx - o.dx, dy - o.dy}; }
    constexpr Offset operator-() const { return {-dx, -dy}; }
    constexpr Offset operator*(double f) const { return {dx * f, dy * f}; }
    constexpr bool operator==(const Offset&) const = default;
    double distance() const;
    std::string toString() const;
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr bool operator==(const Size&) const = default;
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open, like Rect::contains: in a box 10 wide, x = 0 is inside and x = 10 is outside, so
    // two boxes side by side do not both claim the shared edge.
    constexpr bool contains(Offset p) const {
        return p.dx >= 0 && p.dx < width && p.dy >= 0 && p.dy < height;
    }
    std::string toString() const;
};

// Stored as four edges, not as origin and size; width and height are differences and turn negative
// when the edges are inverted.
struct Rect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr Rect fromLTWH(double l, double t, double w, double h) {
        return {l, t, l + w, t + h};
    }
    static constexpr Rect fromOffsetSize(Offset o, Size s) {
        return fromLTWH(o.dx, o.dy, s.width, s.height);
    }

    constexpr double width() const { return right - left; }
    constexpr double height() const { return bottom - top; }
    constexpr Size size() const { return {width(), height()}; }
    constexpr Offset topLeft() const { return {left, top}; }
    constexpr Offset center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Covers inverted edges as well as zero extent, so it also recognises the result of
    // intersecting rectangles that do not meet.
    constexpr bool isEmpty() const { return left >= right || top >= bottom; }
    // Half-open: the right and bottom edges are outside.
    constexpr bool contains(Offset p) const {
        return p.dx >= left && p.dx < right && p.dy >= top && p.dy < bottom;
    }
    constexpr Rect shift(Offset o) const {
        return {left + o.dx, top + o.dy, right + o.dx, bottom + o.dy};
    }
    // Rectangles that do not overlap give inverted edges, not a zero rectangle: 0..10 and 20..30
    // give left 20 and right 10, a width of -10. Test isEmpty before using the extent.
    constexpr Rect intersect(const Rect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    // An empty rectangle is not skipped: joining a default Rect with one from (5, 5) to (9, 9)
    // gives (0, 0) to (9, 9), because the origin counts as a point to include.
    constexpr Rect expandToInclude(const Rect& o) const {
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    constexpr bool operator==(const Rect&) const = default;
    std::string toString() const;
};

struct EdgeInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
    static constexpr EdgeInsets fromLTRB(double l, double t, double r, double b) {
        return {l, t, r, b};
    }
    // Each value applies to both opposite sides, so symmetric(8, 4).horizontal() is 16.
    static constexpr EdgeInsets symmetric(double horizontal, double vertical) {
        return {horizontal, vertical, horizontal, vertical};
    }

    constexpr double horizontal() const { return left + right; }
    constexpr double vertical() const { return top + bottom; }
    constexpr Offset topLeft() const { return {left, top}; }
    // Insets larger than the rectangle invert it: a width of 10 with 6 on either side gives edges
    // 6 and 4, which isEmpty reports as empty.
    constexpr Rect deflateRect(const Rect& r) const {
        return {r.left + left, r.top + top, r.right - right, r.bottom - bottom};
    }
    constexpr bool operator==(const EdgeInsets&) const = default;
    std::string toString() const;
};

// Limits on a box's size. Layouts that need to pass more than the limits (a
// flag their children react to) derive from it and extend equals and clone,
// so that "same limits, other flag" still counts as a change.
class BoxConstraints {
public:
    // The defaults allow any size from zero up, without a bound.
    double minWidth = 0;
    double maxWidth = kInfinity;
    double minHeight = 0;
    double maxHeight = kInfinity;

    constexpr BoxConstraints() = default;
    constexpr BoxConstraints(double minW, double maxW, double minH, double maxH)
        : minWidth(minW), maxWidth(maxW), minHeight(minH), maxHeight(maxH) {}
    BoxConstraints(const BoxConstraints&) = default;
    BoxConstraints& operator=(const BoxConstraints&) = default;
    virtual ~BoxConstraints() = default;

    static constexpr BoxConstraints tight(Size s) {
        return {s.width, s.width, s.height, s.height};
    }
    static constexpr BoxConstraints loose(Size s) { return {0, s.width, 0, s.height}; }
    static constexpr BoxConstraints tightFor(double width, double height) {
        return {width, width, height, height};
    }
    // The minimum is infinite too, so this only becomes usable within finite limits: enforce with
    // 0..300 clamps both ends to 300 and so fills the space.
    static constexpr BoxConstraints expand() { return {kInfinity, kInfinity, kInfinity, kInfinity}; }

    // A subclass that adds state must override this and clone together, or a copy would lose the
    // state that the comparison looks at.
    virtual bool equals(const BoxConstraints& other) const;
    virtual std::unique_ptr<BoxConstraints> clone() const;
    virtual std::string toString() const;

    // Same limits and the same dynamic type; see equals for subclasses.
    bool operator==(const BoxConstraints& other) const { return equals(other); }

    bool limitsEqual(const BoxConstraints& other) const;
    // Inverted limits count as tight as well, which agrees with constrainWidth and
    // constrainHeight: the minimum is then the only result.
    bool isTight() const { return minWidth >= maxWidth && minHeight >= maxHeight; }
    bool hasBoundedWidth() const { return maxWidth < kInfinity; }
    bool hasBoundedHeight() const { return maxHeight < kInfinity; }
    // Infinite along an axis without a bound; check hasBoundedWidth or hasBoundedHeight before
    // using it as a real size.
    Size biggest() const { return constrain({maxWidth, maxHeight}); }
    Size smallest() const { return constrain({minWidth, minHeight}); }

    double constrainWidth(double width) const;
    double constrainHeight(double height) const;
    Size constrain(Size size) const;
    BoxConstraints loosen() const;
    BoxConstraints deflate(const EdgeInsets& insets) const;
    // These limits clamped to lie within other's.
    BoxConstraints enforce(const BoxConstraints& other) const;
    BoxConstraints tighten(double width, double height) const;
};

}  // namespace tk
