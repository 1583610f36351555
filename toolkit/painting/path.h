#pragma once

#include <vector>

#include "toolkit/core/geometry.h"

namespace tk {

enum class PathFillType { nonZero, evenOdd };

// A sequence of figures made of straight and cubic segments.
class Path {
public:
    enum class Verb { moveTo, lineTo, cubicTo, close };
    struct Command {
        Verb verb;
        Offset points[3];  // lineTo and moveTo use points[0]; cubicTo uses all three

        bool operator==(const Command&) const = default;
    };

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void close();
    void addRect(const Rect& rect);

    PathFillType fillType = PathFillType::nonZero;

    const std::vector<Command>& commands() const { return _commands; }
    bool isEmpty() const { return _commands.empty(); }
    // The smallest rectangle holding every point, control points included.
    Rect bounds() const;

    bool operator==(const Path&) const = default;

private:
    std::vector<Command> _commands;
};

}  // namespace tk
