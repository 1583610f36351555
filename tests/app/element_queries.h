#pragma once

#include <functional>
#include <typeinfo>
#include <vector>

#include "toolkit/testing/widget_tester.h"

namespace app {

// The elements below root that match, in depth-first order; the elements
// below a skipped one are not visited.
inline std::vector<tk::Element*> descendants(
    tk::Element& root, const std::function<bool(const tk::Element&)>& matches,
    const std::function<bool(const tk::Element&)>& skip = {}) {
    std::vector<tk::Element*> found;
    std::function<void(tk::Element&)> walk = [&](tk::Element& element) {
        if (matches(element)) {
            found.push_back(&element);
        }
        if (!skip || !skip(element)) {
            element.visitChildren(walk);
        }
    };
    root.visitChildren(walk);
    return found;
}

template <typename W>
bool isA(const tk::Element& element) {
    const tk::Widget& widget = element.widget();
    return typeid(widget) == typeid(W);
}

inline tk::Finder exactly(const tk::Element* element) {
    return tk::Finder("an element", [element](const tk::Element& e) { return &e == element; });
}

}  // namespace app
