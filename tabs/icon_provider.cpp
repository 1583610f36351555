/*
 * Holds an icon as either a font glyph or a path builder and turns it into a widget on request.
 * The two factories settle the kind; buildIcon and drawsSameAs then branch on whether the glyph is
 * set. A path icon runs its builder at each paint, not when the widget is built.
 */
#include "tabs/icon_provider.h"

#include <cmath>

#include "toolkit/controls/icon.h"
#include "toolkit/core/errors.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/widgets/basic.h"

namespace tabs {
namespace {

class IconPathPainter : public tk::CustomPainter {
public:
    IconPathPainter(IconProvider::PathBuilder pathBuilder, tk::Color color)
        : _pathBuilder(std::move(pathBuilder)), _color(color) {}

    void paint(tk::Canvas& canvas, tk::Size size) const override {
        canvas.fillPath(_pathBuilder(size), _color);
    }

    // Builders cannot be compared, and an icon is cheap to paint again.
    bool shouldRepaint(const tk::CustomPainter&) const override { return true; }

private:
    IconProvider::PathBuilder _pathBuilder;
    tk::Color _color;
};

}  // namespace

IconProvider::IconProvider(PathBuilder pathBuilder, std::optional<tk::IconData> iconData)
    : _pathBuilder(std::move(pathBuilder)), _iconData(std::move(iconData)) {}

IconProvider IconProvider::path(PathBuilder pathBuilder) {
    if (!pathBuilder) {
        throw tk::ArgumentError("pathBuilder must not be empty");
    }
    return IconProvider(std::move(pathBuilder), std::nullopt);
}

IconProvider IconProvider::data(tk::IconData iconData) {
    // The null builder leaves the path side empty; buildIcon tests the glyph first, so it never
    // hands this one to a painter.
    return IconProvider(nullptr, std::move(iconData));
}

tk::WidgetPtr IconProvider::buildIcon(tk::Color color, double size) const {
    if (_iconData) {
        return std::make_shared<tk::Icon>(*_iconData, size, color);
    }
    // The same check as the glyph's, so both kinds fail alike.
    if (!std::isfinite(size) || size < 0) {
        throw tk::ArgumentError("Icon size must be a finite number not less than 0");
    }
    // Centred at its own size in a bigger box, like a glyph.
    return std::make_shared<tk::Center>(
        std::make_shared<tk::CustomPaint>(std::make_shared<IconPathPainter>(_pathBuilder, color),
                                          nullptr, tk::Size{size, size}),
        1.0, 1.0);
}

bool IconProvider::drawsSameAs(const IconProvider& other) const {
    if (_iconData || other._iconData) {
        // A glyph against a path compares a set optional with an unset one, which is false.
        return _iconData == other._iconData;
    }
    using PlainBuilder = tk::Path (*)(tk::Size);
    // target answers a pointer only if the builder is stored as exactly this function pointer
    // type. A lambda, even one without captures, is stored as its own type and gives null, so an
    // icon made from one does not even match itself.
    const PlainBuilder* mine = _pathBuilder.target<PlainBuilder>();
    const PlainBuilder* theirs = other._pathBuilder.target<PlainBuilder>();
    return mine != nullptr && theirs != nullptr && *mine == *theirs;
}

}  // namespace tabs
