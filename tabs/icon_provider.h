#pragma once

#include <functional>
#include <optional>

#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/painting/icon_data.h"
#include "toolkit/painting/path.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

// The icon of a button: either a glyph of an icon font or a path that is built
// for the size of the icon's square and filled in the button's color. Exactly
// one of the two is set.
class IconProvider {
public:
    using PathBuilder = std::function<tk::Path(tk::Size)>;

    // Throws tk::ArgumentError for an empty builder, which could never draw.
    static IconProvider path(PathBuilder pathBuilder);
    static IconProvider data(tk::IconData iconData);

    // Empty for a glyph icon.
    const PathBuilder& pathBuilder() const { return _pathBuilder; }
    // Unset for a path icon.
    const std::optional<tk::IconData>& iconData() const { return _iconData; }

    // The icon in a size x size square, centred in a bigger box: the glyph,
    // or the path built for the square and filled with color. Throws
    // tk::ArgumentError for a size that is negative or not finite.
    tk::WidgetPtr buildIcon(tk::Color color, double size) const;

    // True only when both certainly draw the same: the same glyph, or path
    // builders that are the same plain function. Other builders cannot be
    // compared and never draw the same.
    bool drawsSameAs(const IconProvider& other) const;

private:
    IconProvider(PathBuilder pathBuilder, std::optional<tk::IconData> iconData);

    PathBuilder _pathBuilder;
    std::optional<tk::IconData> _iconData;
};

}  // namespace tabs
