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

TabbedViewData::TabbedViewData(Fields fields) {
    require(fields.controller, "controller");
    require(fields.draggableTabBuilder, "draggableTabBuilder");
    require(fields.menuItems, "menuItems");
    require(fields.updateMenuItems, "updateMenuItems");
    _fields = std::make_shared<const Fields>(std::move(fields));
}

}  // namespace tabs
