#include "toolkit/focus/traversal.h"

#include <algorithm>

namespace tk {
namespace {

struct Stop {
    FocusNode* node;
    Rect rect;
};

void collectStops(const FocusScopeNode& scope, std::vector<Stop>& stops) {
    for (FocusNode* node : scope.nodes()) {
        if (const auto* inner = dynamic_cast<const FocusScopeNode*>(node)) {
            collectStops(*inner, stops);
            continue;
        }
        if (!node->traversalRect) {
            continue;
        }
        if (const std::optional<Rect> rect = node->traversalRect()) {
            stops.push_back({node, *rect});
        }
    }
}

}  // namespace

std::vector<FocusNode*> traversalOrder(const FocusScopeNode& scope) {
    std::vector<Stop> stops;
    collectStops(scope, stops);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.rect.top < b.rect.top; });
    std::vector<FocusNode*> order;
    order.reserve(stops.size());
    auto rest = stops.begin();
    while (rest != stops.end()) {
        const Rect first = rest->rect;
        const auto rowEnd = std::stable_partition(rest, stops.end(), [&](const Stop& stop) {
            const double centre = (stop.rect.top + stop.rect.bottom) / 2;
            return centre >= first.top && centre <= first.bottom;
        });
        std::stable_sort(rest, rowEnd,
                         [](const Stop& a, const Stop& b) { return a.rect.left < b.rect.left; });
        for (auto it = rest; it != rowEnd; ++it) {
            order.push_back(it->node);
        }
        rest = rowEnd;
    }
    return order;
}

}  // namespace tk
