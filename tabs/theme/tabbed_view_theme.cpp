/*
 * Hands one shared, immutable theme down the widget tree. The constructor refuses null, so of()
 * passes on the nearest theme unchecked and needs the classic one only when no ancestor exists.
 */
#include "tabs/theme/tabbed_view_theme.h"

#include "toolkit/core/errors.h"

namespace tabs {
namespace {

std::shared_ptr<const TabbedViewThemeData> checked(
    std::shared_ptr<const TabbedViewThemeData> data) {
    if (!data) {
        throw tk::ArgumentError("data must not be null");
    }
    return data;
}

}  // namespace

TabbedViewTheme::TabbedViewTheme(std::shared_ptr<const TabbedViewThemeData> data,
                                 tk::WidgetPtr child, tk::KeyPtr key)
    : tk::InheritedWidget(std::move(key), std::move(child)), data(checked(std::move(data))) {}

std::shared_ptr<const TabbedViewThemeData> TabbedViewTheme::of(tk::BuildContext& context) {
    // This lookup also registers context as a dependent, which updateShouldNotify later decides
    // whether to rebuild.
    const auto* theme = context.dependOnInheritedWidgetOfExactType<TabbedViewTheme>();
    return theme != nullptr ? theme->data : TabbedViewThemeData::classic();
}

bool TabbedViewTheme::updateShouldNotify(const tk::InheritedWidget& oldWidget) const {
    // Themes are shared and never change, so the same object means the same look.
    return static_cast<const TabbedViewTheme&>(oldWidget).data != data;
}

}  // namespace tabs
