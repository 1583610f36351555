#include "split/multi_split_view_controller.h"

#include <functional>

namespace split {
namespace {

// The sum a set of weights may reach above 1, through rounding, without being
// scaled down.
constexpr double kTolerance = 1.0000000000001;

}  // namespace

// The order of the operations in fixWeights and its helpers is part of the
// contract: the weights are expected bit for bit, so sums run in list order
// and each weight comes from exactly these operations.
void MultiSplitViewController::fixWeights(int childrenCount) {
    const int n = childrenCount < 0 ? 0 : childrenCount;
    double sum = _weightSum();
    if (_fillUnsetWeights(sum)) {
        sum = _weightSum();
    }
    if (sum > kTolerance) {
        // The sum is not measured again: the steps below see the unscaled sum.
        _scaleDown(sum);
    }
    const auto length = static_cast<int>(_areas.size());
    if (length != n) {
        if (length < n) {
            _appendAreas(n, sum);
        } else {
            _removeAreas(n);
        }
        sum = _weightSum();
    }
    _fillWeightsEqually(n, sum);
}

bool MultiSplitViewController::_fillUnsetWeights(double weightSum) {
    int unset = 0;
    for (const Area& area : _areas) {
        if (!area.weight()) {
            ++unset;
        }
    }
    if (unset == 0) {
        return false;
    }
    // A sum already at or just above 1 leaves nothing to share; a negative
    // share would be rejected as a weight.
    const double share = weightSum < 1 ? (1 - weightSum) / unset : 0;
    for (std::size_t i = 0; i < _areas.size(); ++i) {
        if (!_areas[i].weight()) {
            _replaceWeight(i, share);
        }
    }
    return true;
}

void MultiSplitViewController::_scaleDown(double weightSum) {
    const double excess = (weightSum - 1) / weightSum;
    for (std::size_t i = 0; i < _areas.size(); ++i) {
        const double weight = *_areas[i].weight();
        _replaceWeight(i, weight - weight * excess);
    }
}

void MultiSplitViewController::_appendAreas(int childrenCount, double weightSum) {
    const int added = childrenCount - static_cast<int>(_areas.size());
    double newWeight = 0;
    if (weightSum < 1) {
        newWeight = (1 - weightSum) / added;
    } else {
        // A full set gives up 1/n of every weight to the new panes.
        for (std::size_t i = 0; i < _areas.size(); ++i) {
            const double weight = *_areas[i].weight();
            const double given = weight / childrenCount;
            _replaceWeight(i, weight - given);
            newWeight = newWeight + given / added;
        }
    }
    for (int i = 0; i < added; ++i) {
        _areas.push_back(Area({.weight = newWeight}));
    }
}

void MultiSplitViewController::_removeAreas(int childrenCount) {
    double removed = 0;
    while (static_cast<int>(_areas.size()) > childrenCount) {
        removed = removed + *_areas.back().weight();
        _areas.pop_back();
    }
    for (std::size_t i = 0; i < _areas.size(); ++i) {
        _replaceWeight(i, *_areas[i].weight() + removed / childrenCount);
    }
}

std::size_t MultiSplitViewController::weightsHashCode() const {
    std::size_t hash = 17;
    for (const Area& area : _areas) {
        hash = hash * 31 + std::hash<std::optional<double>>{}(area.weight());
    }
    return hash;
}

std::size_t MultiSplitViewController::hashCode() const {
    return std::hash<const void*>{}(&_areas);
}

void MultiSplitViewController::_replaceWeight(std::size_t index, double weight) {
    _areas[index] = Area({.weight = weight});
}

double MultiSplitViewController::_weightSum() const {
    double sum = 0;
    for (const Area& area : _areas) {
        sum = sum + area.weight().value_or(0);
    }
    return sum;
}

void MultiSplitViewController::_fillWeightsEqually(int childrenCount, double weightSum) {
    const double rest = 1 - weightSum;
    if (weightSum < 1 && rest > 0) {
        for (std::size_t i = 0; i < _areas.size(); ++i) {
            _replaceWeight(i, *_areas[i].weight() + rest / childrenCount);
        }
    }
}

}  // namespace split
