#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "split/area.h"
#include "toolkit/core/change_notifier.h"

namespace split {

// The ordered panes of one split view. Observable so that a split view can
// subscribe, but no operation notifies: weights are replaced silently.
//
// Equality is identity of the areas list, and each controller owns its list,
// so a controller equals only itself: two controllers built from the same
// weights are different controllers. A split view relies on this to tell a
// controller handed to it anew from the one it already shows.
class MultiSplitViewController final : public tk::ChangeNotifier {
public:
    MultiSplitViewController() = default;
    explicit MultiSplitViewController(std::vector<Area> areas) : _areas(std::move(areas)) {}

    // Reflects every later change of the list.
    const std::vector<Area>& areas() const { return _areas; }

    // Makes the list hold exactly childrenCount areas (a negative count counts
    // as 0) whose weights are all set and sum to 1 within the tolerance.
    // Every new weight is validated as it is stored; a step whose result is
    // not a number throws and leaves the areas before it already replaced.
    void fixWeights(int childrenCount);

    // Order-sensitive hash of the weights, unset weights included; equal
    // sequences of weights hash equally.
    std::size_t weightsHashCode() const;

    bool operator==(const MultiSplitViewController& other) const {
        return &_areas == &other._areas;
    }
    std::size_t hashCode() const;

private:
    // The split view state stamps the controller it shows and writes the
    // weights back when a divider drag ends.
    friend class MultiSplitViewState;

    void _replaceWeight(std::size_t index, double weight);
    double _weightSum() const;
    // These replace weights in list order; a rejected weight stops them with
    // the earlier ones already replaced. _fillUnsetWeights reports whether
    // any weight was unset.
    bool _fillUnsetWeights(double weightSum);
    void _scaleDown(double weightSum);
    void _appendAreas(int childrenCount, double weightSum);
    void _removeAreas(int childrenCount);
    void _fillWeightsEqually(int childrenCount, double weightSum);

    std::vector<Area> _areas;
    // Identity hash of the split view state that currently shows this controller.
    std::optional<std::size_t> _stateHashCode;
};

}  // namespace split
