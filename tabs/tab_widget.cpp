/*
 * Builds one tab of the strip and carries out its selecting, closing and button presses. The build
 * lines up the label and buttons and wraps the row from the inside out: clip, focus ring, bordered
 * box, tap, hover, semantics and last the caller's tab wrapper. The callbacks hold a copy of the
 * shared data and an index, and ask for the controller when they run, so a tab kept through
 * rebuilds acts on the latest fields. The close button and the semantic close action both go
 * through closeTab, so the interceptor is asked either way.
 */
#include "tabs/tab_widget.h"

#include <algorithm>
#include <cctype>

#include "tabs/bordered_box.h"
#include "tabs/flow_layout.h"
#include "tabs/tab_button_widget.h"
#include "tabs/theme/tabbed_view_theme.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/pointer_widgets.h"
#include "toolkit/widgets/text.h"

namespace tabs {
namespace {

// The label, the tab's buttons and the close button, in that order.
std::vector<tk::WidgetPtr> textAndButtons(const TabbedViewData& data, int index, bool selected,
                                          const TabThemeData& theme) {
    // The index must still lie in the controller's list: at() throws std::out_of_range otherwise.
    const TabData& tab = *data.controller()->tabs().at(static_cast<size_t>(index));
    const bool hasButtons = tab.buttons() && !tab.buttons()->empty();
    tk::WidgetPtr label = std::make_shared<tk::Text>(tab.text(), theme.textStyle());
    // The gap separates the label from what follows it, so a label that stands alone gets none.
    if (tab.closable() || (hasButtons && theme.buttonsOffset() > 0)) {
        label = std::make_shared<tk::Padding>(
            tk::EdgeInsets::fromLTRB(0, 0, theme.buttonsOffset(), 0), std::move(label));
    }
    std::vector<tk::WidgetPtr> children{std::move(label)};
    const TabButtonWidget::Options look{
        .normalColor = theme.normalButtonColor(),
        .hoverColor = theme.hoverButtonColor(),
        .disabledColor = theme.disabledButtonColor(),
        .padding = theme.buttonPadding(),
        .hoverDecoration = theme.hoverButtonBackground(),
        .tabStop = false,
    };
    // The lookup lets a button be found again by its position in the tab. The close button passes
    // none, as it is made here and is not in the tab's list.
    const auto addButton = [&](TabButton button, TabButtonWidget::Lookup lookup) {
        children.push_back(std::make_shared<TabButtonWidget>(
            data, std::move(button), theme.buttonIconSize(), look, selected, std::move(lookup)));
    };
    if (hasButtons) {
        for (int at = 0; at < int(tab.buttons()->size()); ++at) {
            addButton((*tab.buttons())[size_t(at)],
                      [index, at](const TabbedViewData& now) { return now.tabButton(index, at); });
        }
    }
    if (tab.closable()) {
        addButton({.icon = theme.closeIcon(),
                   .onPressed = [data, index] { closeTab(data, index); },
                   .name = "Close"},
                  nullptr);
    }
    return children;
}

// As the tab holds the button now: a tab kept through rebuilds of its view
// acts as the latest build gave it.
void pressTabButton(const TabbedViewData& data, int index, int at) {
    // The lookup answers null once the tab or the button is gone, and the press then does nothing.
    const TabButton* button = data.tabButton(index, at);
    if (button != nullptr && button->onPressed) {
        // A copy: the press may rebuild the view, which replaces the button.
        const std::function<void()> onPressed = button->onPressed;
        onPressed();
    }
}

// A page tab that can be selected, closed when closable, and pressed through
// its named buttons (maximize, restore) as a click would.
tk::SemanticsProperties semanticsOf(const TabbedViewData& data, int index, bool selected,
                                    bool focused, const TabWidget::FocusTab& focusTab) {
    const TabData& tab = *data.controller()->tabs().at(static_cast<size_t>(index));
    tk::SemanticsProperties semantics{.role = tk::SemanticsRole::pageTab,
                                      .name = tab.semanticLabel(),
                                      .selected = selected,
                                      .focused = focused};
    // Calling an empty std::function would throw, so without focusTab the tab offers no focus
    // request.
    if (focusTab) {
        semantics.focus.request = [focusTab, index] { focusTab(index); };
    }
    semantics.actions.push_back(
        {"select", [data, index] { data.controller()->setSelectedIndex(index); }});
    if (tab.closable()) {
        semantics.actions.push_back({"close", [data, index] { closeTab(data, index); }});
    }
    if (tab.buttons()) {
        for (int at = 0; at < int(tab.buttons()->size()); ++at) {
            // The reference serves this loop only. The action keeps the position instead and looks
            // the button up when it runs. A button without a name or without a handler gets no
            // action, but still counts in the positions.
            const TabButton& button = (*tab.buttons())[size_t(at)];
            if (!button.name.empty() && button.onPressed) {
                std::string name = button.name;
                // The parameter is unsigned because std::tolower is undefined for negative char
                // values, which bytes beyond ASCII can have. "Maximize" gives the action
                // "maximize".
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                semantics.actions.push_back(
                    {std::move(name), [data, index, at] { pressTabButton(data, index, at); }});
            }
        }
    }
    return semantics;
}

}  // namespace

// Only an answer of true lets the close proceed.
void closeTab(const TabbedViewData& data, int index) {
    if (data.tabCloseInterceptor() && !data.tabCloseInterceptor()(index)) {
        return;
    }
    // The controller notifies its listeners inside removeTab, so they have seen the shorter list
    // before onTabClose is told. The index passed on is the one the tab had: after closing tab 1
    // of 0 to 2, the callback gets 1, where the former tab 2 now stands.
    const std::shared_ptr<TabData> removed = data.controller()->removeTab(index);
    if (data.onTabClose()) {
        data.onTabClose()(index, removed);
    }
}

// The members are const, so a new status or focus takes a new widget. Copying data is cheap, since
// copies share the fields.
TabWidget::TabWidget(int index, TabStatus status, TabbedViewData data,
                     UpdateHighlightedIndex updateHighlightedIndex, bool focused, FocusTab focusTab,
                     tk::KeyPtr key)
    : tk::StatelessWidget(std::move(key)),
      index(index),
      status(status),
      data(std::move(data)),
      updateHighlightedIndex(std::move(updateHighlightedIndex)),
      focused(focused),
      focusTab(std::move(focusTab)) {}

tk::WidgetPtr TabWidget::build(tk::BuildContext& context) const {
    const TabThemeData& theme = TabbedViewTheme::of(context)->tab;
    const bool selected = status == TabStatus::selected;
    std::vector<tk::WidgetPtr> children = textAndButtons(data, index, selected, theme);
    // The label is always the first child and each button adds one, so a size of 1 means a tab
    // with neither buttons nor a close button. A closable tab with two buttons has 4.
    const TabAppearance look = resolveTabAppearance(theme, status, children.size() == 1);
    const tk::WidgetPtr row = std::make_shared<tk::ClipRect>(
        std::make_shared<FlowLayout>(std::move(children), true, VerticalAlignment::center));
    // The ring inside the tab's border: the tab's own background would
    // cover a ring drawn beneath it.
    const tk::WidgetPtr box =
        borderedBox(look.decoration, std::make_shared<tk::FocusRing>(focused, row, look.padding));
    // The captures copy the members: naming data alone would capture this, and the handler would
    // depend on a widget that a rebuild may replace.
    const tk::WidgetPtr tapped = std::make_shared<tk::GestureDetector>(
        tk::GestureHandlers{
            .onTap = [data = data, index = index] { data.controller()->setSelectedIndex(index); }},
        box, tk::HitTestBehavior::opaque);
    // Runs on entering and again on each move, so update must put up with the same index many
    // times in a row. Leaving reports none.
    const auto highlight = [update = updateHighlightedIndex,
                            index = index](const tk::PointerEvent&) { update(index); };
    // Over the selected tab the cursor of what lies beneath applies.
    const tk::WidgetPtr hovered = std::make_shared<tk::MouseRegion>(
        tk::MouseRegionHandlers{
            .onEnter = highlight,
            .onHover = highlight,
            .onExit = [update = updateHighlightedIndex](
                          const tk::PointerEvent&) { update(std::nullopt); },
            .cursor = selected ? std::nullopt : std::optional(tk::MouseCursor::click),
        },
        tapped);
    const std::shared_ptr<TabData>& tab = data.controller()->tabs().at(size_t(index));
    // The wrapper is the outermost layer, and what it answers is what the strip gets for this tab.
    // It can be called unchecked because TabbedViewData refuses to hold an empty one.
    return data.draggableTabBuilder()(
        index, tab,
        std::make_shared<tk::Semantics>(
            [data = data, index = index, selected, focused = focused, focusTab = focusTab] {
                // The tab's name, buttons and closability are read when this runs, while selected
                // and focused stay as they were at this build.
                return semanticsOf(data, index, selected, focused, focusTab);
            },
            hovered, nullptr, tab->content().get()));
}

}  // namespace tabs
