#include "tabs/tab_button_widget.h"

#include "toolkit/controls/pressable.h"
#include "toolkit/widgets/basic.h"

namespace tabs {

TabButtonWidget::TabButtonWidget(TabbedViewData data, TabButton button, double iconSize,
                                 Options options, bool enabled, Lookup lookup, tk::KeyPtr key)
    : tk::StatelessWidget(std::move(key)),
      data(std::move(data)),
      button(std::move(button)),
      iconSize(iconSize),
      options(std::move(options)),
      enabled(enabled),
      lookup(std::move(lookup)) {}

tk::WidgetPtr TabButtonWidget::build(tk::BuildContext& context) const {
    const auto self = std::static_pointer_cast<const TabButtonWidget>(shared_from_this());
    const bool active = enabled && (button.onPressed || button.menuBuilder);
    std::function<void()> onTap;
    if (active) {
        // This element outlives the taps of the press surface below it.
        onTap = [self, &context] { self->_press(context); };
    }
    // The press surface stays in place while disabled, so the hover state
    // survives until the button is enabled again.
    return std::make_shared<tk::Pressable>(
        std::move(onTap),
        [self, active](bool hovered, bool) { return self->_look(active, hovered); }, nullptr,
        tk::SemanticsProperties{.role = tk::SemanticsRole::button, .name = button.name},
        options.tabStop);
}

tk::WidgetPtr TabButtonWidget::_look(bool active, bool hovering) const {
    const bool hover = active && hovering;
    const tk::Color color =
        !active ? options.disabledColor : (hover ? options.hoverColor : options.normalColor);
    const tk::BoxDecoration background =
        hover ? options.hoverDecoration.value_or(tk::BoxDecoration{}) : tk::BoxDecoration{};
    // The same boxes whether hovered or not, so that only their values change.
    return std::make_shared<tk::DecoratedBox>(
        background, std::make_shared<tk::Padding>(options.padding.value_or(tk::EdgeInsets{}),
                                                  button.icon.buildIcon(color, iconSize)));
}

void TabButtonWidget::_press(tk::BuildContext& context) const {
    const TabButton* pressed = lookup ? lookup(data) : &button;
    if (pressed == nullptr) {
        return;
    }
    if (pressed->menuBuilder) {
        _toggleMenu(*pressed, context);
    } else if (pressed->onPressed) {
        // A copy: the press may rebuild the view, which replaces the button.
        const std::function<void()> onPressed = pressed->onPressed;
        onPressed();
    }
}

// Any menu button closes whatever menu is open, even one another button opened.
void TabButtonWidget::_toggleMenu(const TabButton& pressed, tk::BuildContext& context) const {
    if (data.menuItems().empty()) {
        MenuItemList items = pressed.menuBuilder(context);
        if (!items.empty()) {
            data.updateMenuItems()(std::move(items));
        }
    } else {
        data.updateMenuItems()({});
    }
}

}  // namespace tabs
