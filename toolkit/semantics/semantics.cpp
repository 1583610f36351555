/*
 * Creates the element behind a Semantics widget, numbering it from one shared counter, and turns
 * roles into names.
 */
#include "toolkit/semantics/semantics.h"

#include <array>
#include <string_view>

#include "toolkit/core/errors.h"

namespace tk {

std::string toString(SemanticsRole role) {
    // Indexed by the enumerator's value, so the order must follow SemanticsRole; at() throws
    // std::out_of_range for a value beyond the table.
    static constexpr std::array<std::string_view, 9> names = {
        "window",  "label",       "button", "entry",         "pageTabList",
        "pageTab", "progressBar", "dialog", "documentFrame",
    };
    return std::string(names.at(static_cast<size_t>(role)));
}

Semantics::Semantics(Describe describe, WidgetPtr child, KeyPtr key, const void* identity)
    : ProxyWidget(std::move(key), std::move(child)),
      describe(std::move(describe)),
      identity(identity) {
    // The member must be tested: the plain name is the parameter, which was just moved from.
    if (!this->describe) {
        throw ArgumentError("Semantics needs a description");
    }
}

std::unique_ptr<Element> Semantics::createElement() const {
    return std::make_unique<SemanticsElement>(*this);
}

SemanticsElement::SemanticsElement(const Semantics& widget) : ProxyElement(widget), _id(_newId()) {}

// Ids start above the window's node (SemanticsTree::kWindowId).
int SemanticsElement::_newId() {
    static int next = 1;
    return next++;
}

}  // namespace tk
