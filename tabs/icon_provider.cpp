#include "tabs/icon_provider.h"

#include "toolkit/core/errors.h"

namespace tabs {

IconProvider::IconProvider(PathBuilder pathBuilder, std::optional<tk::IconData> iconData)
    : _pathBuilder(std::move(pathBuilder)), _iconData(std::move(iconData)) {}

IconProvider IconProvider::path(PathBuilder pathBuilder) {
    if (!pathBuilder) {
        throw tk::ArgumentError("pathBuilder must not be empty");
    }
    return IconProvider(std::move(pathBuilder), std::nullopt);
}

IconProvider IconProvider::data(tk::IconData iconData) {
    return IconProvider(nullptr, std::move(iconData));
}

}  // namespace tabs
