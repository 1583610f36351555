#pragma once

#include <optional>
#include <string>

namespace split {

// One pane of a split view: its share of the space and its limits. Immutable:
// a change of weight replaces the whole record.
class Area {
public:
    struct Values {
        std::optional<double> size;           // fixed size
        std::optional<double> weight;         // share of the space left for the panes
        std::optional<double> minimalWeight;  // lower limit of the weight
        std::optional<double> minimalSize;    // lower limit of the pane size in pixels
    };

    // Throws tk::Exception naming the first invalid value, checked in the
    // order size, weight, minimalWeight, minimalSize.
    explicit Area(const Values& values = {});

    std::optional<double> size() const { return _size; }
    std::optional<double> weight() const { return _weight; }
    std::optional<double> minimalWeight() const { return _minimalWeight; }
    std::optional<double> minimalSize() const { return _minimalSize; }

private:
    static std::optional<double> _check(const std::string& name, std::optional<double> value);

    std::optional<double> _size;
    std::optional<double> _weight;
    std::optional<double> _minimalWeight;
    std::optional<double> _minimalSize;
};

}  // namespace split
