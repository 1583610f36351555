#include "tabs/content_area.h"

#include <algorithm>

#include "tabs/bordered_box.h"
#include "tabs/tabbed_view_menu_widget.h"
#include "tabs/theme/tabbed_view_theme.h"
#include "toolkit/async/event_loop.h"
#include "toolkit/widgets/backdrop_blur.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/notification.h"
#include "toolkit/widgets/offstage.h"

namespace tabs {
namespace {

constexpr double kGlassBlurSigma = 1.0;

// Covers the contents while the menu is open: they show blurred and receive
// no pointer event; a tap closes the menu.
tk::WidgetPtr glass(const TabbedViewData& data) {
    return std::make_shared<tk::ClipRect>(std::make_shared<tk::BackdropBlur>(
        kGlassBlurSigma,
        std::make_shared<tk::GestureDetector>(
            tk::GestureHandlers{.onTap = [update = data.updateMenuItems()] { update({}); }},
            tk::SizedBox::expand(), tk::HitTestBehavior::opaque)));
}

// Keyed by the tab's identity, so that a content keeps its state while its
// tab stays in the controller, wherever the tab moves.
std::vector<tk::WidgetPtr> contentLayers(const TabbedViewController& controller) {
    std::vector<tk::WidgetPtr> layers;
    const TabList& tabs = controller.tabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        const TabData& tab = *tabs[i];
        const bool selected = controller.selectedIndex() == static_cast<int>(i);
        if (!tab.content() || !(selected || tab.keepAlive())) {
            continue;
        }
        tk::WidgetPtr content = tab.content();
        if (tab.keepAlive()) {
            content = std::make_shared<tk::Offstage>(!selected, std::move(content));
        }
        layers.push_back(tk::Positioned::fill(std::move(content), tab.uniqueKey()));
    }
    return layers;
}

tk::WidgetPtr stackOfLayers(const TabbedViewData& data, const TabbedViewMenuThemeData& menu,
                            const tk::BoxConstraints& constraints) {
    std::vector<tk::WidgetPtr> layers = contentLayers(*data.controller());
    if (!data.menuItems().empty()) {
        layers.push_back(tk::Positioned::fill(glass(data)));
        const double width = std::min(menu.maxWidth(), constraints.maxWidth);
        layers.push_back(std::make_shared<tk::Positioned>(
            tk::PositionedEdges{.top = 0, .right = 0, .bottom = 0},
            std::make_shared<tk::ConstrainedBox>(tk::BoxConstraints(0, width, 0, tk::kInfinity),
                                                 std::make_shared<TabbedViewMenuWidget>(data))));
    }
    return std::make_shared<tk::Stack>(std::move(layers));
}

// The report comes during layout, when the tree cannot be rebuilt: the menu
// closes from a task of its own. With the menu closed the report travels on.
tk::WidgetPtr closingMenuOnResize(const TabbedViewData& data, tk::WidgetPtr child) {
    return std::make_shared<tk::NotificationListener<tk::SizeChangedLayoutNotification>>(
        [data](const tk::SizeChangedLayoutNotification&) {
            // The list is the tabbed view's own, so this sees the menu as it is now.
            if (data.menuItems().empty()) {
                return false;
            }
            tk::EventLoop::current().postTask([update = data.updateMenuItems()] { update({}); });
            return true;
        },
        std::make_shared<tk::SizeChangedLayoutNotifier>(std::move(child)));
}

}  // namespace

ContentArea::ContentArea(TabbedViewData data, tk::KeyPtr key)
    : tk::StatelessWidget(std::move(key)), data(std::move(data)) {}

tk::WidgetPtr ContentArea::build(tk::BuildContext& context) const {
    const std::shared_ptr<const TabbedViewThemeData> theme = TabbedViewTheme::of(context);
    const tk::WidgetPtr body = std::make_shared<tk::LayoutBuilder>(
        [data = data, theme](tk::BuildContext&, const tk::BoxConstraints& constraints) {
            return closingMenuOnResize(data, stackOfLayers(data, theme->menu, constraints));
        });
    return borderedBox(theme->contentArea.decoration, std::make_shared<tk::ClipRect>(body));
}

}  // namespace tabs
