/*
 * Holds the parts of the geometry types that need the maths, formatting or type information
 * libraries. Most of it is the arithmetic of BoxConstraints, where each operation returns new
 * limits or a size and leaves the object as it was.
 */
#include "toolkit/core/geometry.h"

#include <cmath>
#include <cstdio>
#include <typeinfo>

namespace tk {
namespace {

// The pattern must have one %g for each number passed; the compiler cannot check this through the
// pointer.
std::string format(const char* pattern, double a, double b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

std::string format(const char* pattern, double a, double b, double c, double d) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c, d);
    return buffer;
}

}  // namespace

double Offset::distance() const { return std::hypot(dx, dy); }
std::string Offset::toString() const { return format("Offset(%g, %g)", dx, dy); }
std::string Size::toString() const { return format("Size(%g, %g)", width, height); }
std::string Rect::toString() const {
    return format("Rect.fromLTRB(%g, %g, %g, %g)", left, top, right, bottom);
}
std::string EdgeInsets::toString() const {
    return format("EdgeInsets(%g, %g, %g, %g)", left, top, right, bottom);
}

bool BoxConstraints::limitsEqual(const BoxConstraints& o) const {
    return minWidth == o.minWidth && maxWidth == o.maxWidth && minHeight == o.minHeight &&
           maxHeight == o.maxHeight;
}

bool BoxConstraints::equals(const BoxConstraints& other) const {
    // The type test keeps a subclass from equalling a plain BoxConstraints with the same four
    // limits.
    return typeid(*this) == typeid(other) && limitsEqual(other);
}

std::unique_ptr<BoxConstraints> BoxConstraints::clone() const {
    // Copies the base part only. A subclass that kept this version would get back a plain
    // BoxConstraints, which the type test in equals treats as different.
    return std::make_unique<BoxConstraints>(*this);
}

std::string BoxConstraints::toString() const {
    return format("BoxConstraints(%g<=w<=%g, %g<=h<=%g)", minWidth, maxWidth, minHeight,
                  maxHeight);
}

double BoxConstraints::constrainWidth(double width) const {
    // std::clamp requires low <= high, so the upper bound is raised to the minimum first. With
    // inverted limits the minimum therefore wins: 50..30 yields 50 for any ordinary width.
    return std::clamp(width, minWidth, std::max(minWidth, maxWidth));
}

double BoxConstraints::constrainHeight(double height) const {
    return std::clamp(height, minHeight, std::max(minHeight, maxHeight));
}

Size BoxConstraints::constrain(Size size) const {
    return {constrainWidth(size.width), constrainHeight(size.height)};
}

BoxConstraints BoxConstraints::loosen() const { return {0, maxWidth, 0, maxHeight}; }

// What is left for a child inside the insets. Limits of 50..100 with 80 of horizontal insets
// become 0..20; with 120 they become 0..0, because neither limit drops below zero and the maximum
// stays at or above the minimum.
BoxConstraints BoxConstraints::deflate(const EdgeInsets& insets) const {
    const double h = insets.horizontal();
    const double v = insets.vertical();
    const double deflatedMinWidth = std::max(0.0, minWidth - h);
    const double deflatedMinHeight = std::max(0.0, minHeight - v);
    return {deflatedMinWidth, std::max(deflatedMinWidth, maxWidth - h), deflatedMinHeight,
            std::max(deflatedMinHeight, maxHeight - v)};
}

// Limits of 0..200 enforced by 50..100 become 50..100. The limits of o must not be inverted, as
// std::clamp requires.
BoxConstraints BoxConstraints::enforce(const BoxConstraints& o) const {
    return {std::clamp(minWidth, o.minWidth, o.maxWidth), std::clamp(maxWidth, o.minWidth, o.maxWidth),
            std::clamp(minHeight, o.minHeight, o.maxHeight),
            std::clamp(maxHeight, o.minHeight, o.maxHeight)};
}

// Fixes both axes at the nearest allowed size: a width of 150 under 0..100 gives 100..100.
BoxConstraints BoxConstraints::tighten(double width, double height) const {
    const double w = std::clamp(width, minWidth, maxWidth);
    const double h = std::clamp(height, minHeight, maxHeight);
    return {w, w, h, h};
}

}  // namespace tk
