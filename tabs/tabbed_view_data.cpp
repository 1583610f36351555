/*
 * Holds the bundle passed to the parts of a tabbed view and rejects one that lacks a required
 * field. The optional callbacks go unchecked, so their users test them before calling.
 */
#include "tabs/tabbed_view_data.h"

#include "toolkit/core/errors.h"

namespace tabs {
namespace {

template <typename T>
void require(const T& value, const char* name) {
    if (!value) {
        throw tk::ArgumentError(std::string(name) + " must not be null");
    }
}

}  // namespace

TabbedViewData::TabbedViewData(Fields fields) : _fields(std::move(fields)) {
    require(_fields.controller, "controller");
    require(_fields.draggableTabBuilder, "draggableTabBuilder");
    require(_fields.menuItems, "menuItems");
    require(_fields.updateMenuItems, "updateMenuItems");
}

}  // namespace tabs
