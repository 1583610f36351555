/*
 * Shows the open menu of a tabbed view as a bordered list of entries that can be clicked or walked
 * through with the arrow keys. The build copies the entries into a row source, from which the list
 * view asks for rows by number, and puts a focus scope around the list. Choosing an entry first
 * closes the menu through the shared update callback and then runs the entry's own callback. The
 * focus state moves the focus among the entries and may place it on the first one after the frame
 * that opened the menu.
 */
#include "tabs/tabbed_view_menu_widget.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "tabs/bordered_box.h"
#include "tabs/theme/tabbed_view_theme.h"
#include "toolkit/controls/buttons.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/controls/pressable.h"
#include "toolkit/focus/focus_manager.h"
#include "toolkit/focus/traversal.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/text.h"

namespace tabs {
namespace {

std::optional<tk::Color> fillIf(bool shown, tk::Color color) {
    return shown ? std::optional(color) : std::nullopt;
}

// One entry of the menu: its label in the theme's padding, the hover fill
// while the mouse is over it and, over that, the press shade of the
// toolkit's icon buttons while it is held, both filling the whole row.
tk::WidgetPtr menuEntry(const std::string& text, tk::EdgeInsets padding, tk::Color hoverColor,
                        std::function<void()> onTap) {
    // Built once and captured, so a change of hover or press reuses the same label and makes only
    // the two boxes anew.
    const tk::WidgetPtr label =
        std::make_shared<tk::Padding>(padding, std::make_shared<tk::Text>(text));
    return std::make_shared<tk::Pressable>(
        std::move(onTap), [label, hoverColor](bool hovered, bool pressed) {
            const tk::Color pressShade = tk::IconButton::defaultStyle().pressedColor;
            return std::make_shared<tk::DecoratedBox>(
                tk::BoxDecoration{.color = fillIf(hovered, hoverColor)},
                std::make_shared<tk::DecoratedBox>(
                    tk::BoxDecoration{.color = fillIf(pressed, pressShade)}, label));
        });
}

// Builds the rows of the list on demand: the entries, with a line between
// each two when the theme draws lines.
class MenuRows {
public:
    MenuRows(const TabbedViewData& data, std::shared_ptr<const TabbedViewThemeData> theme)
        // The entries are copied: the tabbed view empties its list in place
        // when it closes the menu, while rows may still be built.
        : _items(std::make_shared<const MenuItemList>(data.menuItems())),
          _updateMenuItems(data.updateMenuItems()),
          _theme(std::move(theme)) {}

    // Lines go between entries and not after the last: 3 entries give 5 rows. The test for entries
    // keeps an empty menu at 0 rows instead of -1.
    int count() const {
        const int entries = int(_items->size());
        return _hasLines() && entries > 0 ? 2 * entries - 1 : entries;
    }

    // With lines, even rows are entries and odd rows are lines: row 0 is entry 0, row 1 a line,
    // row 4 entry 2. The row must be below count(), as the entry is fetched without a range check.
    tk::WidgetPtr build(int row) const {
        if (!_hasLines()) {
            return _entry(row);
        }
        return row % 2 == 0 ? _entry(row / 2) : _line();
    }

private:
    const TabbedViewMenuThemeData& _menu() const { return _theme->menu; }

    // Both count and build go by this answer, and they must agree, or row numbers would be taken
    // for the wrong entries. A thickness above 0 without a colour draws no lines.
    bool _hasLines() const {
        return _menu().dividerThickness() > 0 && _menu().dividerColor().has_value();
    }

    tk::WidgetPtr _line() const {
        return std::make_shared<tk::SizedBox>(
            std::nullopt, _menu().dividerThickness(),
            std::make_shared<tk::DecoratedBox>(tk::BoxDecoration{.color = _menu().dividerColor()}));
    }

    tk::WidgetPtr _entry(int position) const {
        const TabbedViewMenuItem& item = (*_items)[size_t(position)];
        return menuEntry(item.text, _menu().menuItemPadding(), _menu().hoverColor(),
                         [updateMenuItems = _updateMenuItems, onSelection = item.onSelection] {
                             // Closing comes first, so that a menu opened by the entry's callback
                             // is not closed again, and one that throws still leaves the menu
                             // closed. Both functions are copies held by the handler, since
                             // closing rebuilds the view that showed this row.
                             updateMenuItems({});
                             if (onSelection) {
                                 onSelection();
                             }
                         });
    }

    std::shared_ptr<const MenuItemList> _items;
    TabbedViewData::UpdateMenuItems _updateMenuItems;
    // Shared, because rows are built after the menu's build has returned and still read the theme.
    std::shared_ptr<const TabbedViewThemeData> _theme;
};

// The entries are one group of Tab stops, which Up and Down walk through.
// A menu opened while the focus is in its tabbed view (from the keyboard)
// gives its first entry the focus.
class MenuFocus : public tk::StatefulWidget {
public:
    explicit MenuFocus(tk::WidgetPtr child) : child(std::move(child)) {}
    std::unique_ptr<tk::StateBase> createState() const override;

    const tk::WidgetPtr child;
};

// Owns the focus scope around the entries and handles the arrow keys in it. Both the keys and the
// first focus go through _step.
class MenuFocusState : public tk::State<MenuFocus> {
public:
    void initState() override {
        _scope->onKey = [this](const tk::KeyEvent& event) { return _onKey(event); };
        // Looked up from above this widget's own scope, which build places below it. When the
        // focus is outside the surrounding scope, or nowhere, the menu does not take it.
        const tk::FocusScopeNode& around = tk::nearestFocusScope(context());
        const tk::FocusManager* manager = around.manager();
        if (manager != nullptr && manager->primaryFocus() != nullptr &&
            around.contains(*manager->primaryFocus())) {
            // The entries do not exist yet while the state is being set up, so there is nothing to
            // focus until the frame is done. The menu may be gone by then, hence the weak pointer,
            // tested before this is touched.
            context().binding().addPostFrameCallback([this, alive = std::weak_ptr<bool>(_alive)] {
                if (!alive.expired()) {
                    _step(1);
                }
            });
        }
    }

    tk::WidgetPtr build(tk::BuildContext&) override {
        return std::make_shared<tk::FocusScope>(_scope, widget().child);
    }

private:
    // Releases and arrows pressed with Ctrl, Alt or Meta are left unhandled. Up and Down are
    // answered as handled even at either end of the list, where the focus stays put.
    bool _onKey(const tk::KeyEvent& event) {
        if (event.kind == tk::KeyEvent::Kind::up || event.ctrl || event.alt || event.meta ||
            (event.key != tk::KeyEvent::Key::up && event.key != tk::KeyEvent::Key::down)) {
            return false;
        }
        _step(event.key == tk::KeyEvent::Key::down ? 1 : -1);
        return true;
    }

    // Asks for the order anew at each step, as the focusable entries can change. The ends do not
    // wrap: with 3 entries, Down from 2 gives 3, clamped back to 2. When no entry has the focus,
    // Down goes to the first and Up to the last.
    void _step(int step) {
        const std::vector<tk::FocusNode*> entries = tk::traversalOrder(*_scope);
        if (entries.empty()) {
            return;
        }
        const tk::FocusManager* manager = _scope->manager();
        // Without a manager the search is for null, which is taken as no entry having the focus.
        const auto at = std::find(entries.begin(), entries.end(),
                                  manager == nullptr ? nullptr : manager->primaryFocus());
        const int count = int(entries.size());
        const int next = at == entries.end()
                             ? (step > 0 ? 0 : count - 1)
                             : std::clamp(int(at - entries.begin()) + step, 0, count - 1);
        entries[size_t(next)]->requestFocus();
    }

    // Made once for the state and handed to each build, so a rebuild keeps the same scope.
    const std::shared_ptr<tk::FocusScopeNode> _scope = std::make_shared<tk::FocusScopeNode>();
    // The state holds the one strong reference, so weak copies expire with it.
    const std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

std::unique_ptr<tk::StateBase> MenuFocus::createState() const {
    return std::make_unique<MenuFocusState>();
}

}  // namespace

TabbedViewMenuWidget::TabbedViewMenuWidget(TabbedViewData data, tk::KeyPtr key)
    : tk::StatelessWidget(std::move(key)), data(std::move(data)) {}

tk::WidgetPtr TabbedViewMenuWidget::build(tk::BuildContext& context) const {
    const std::shared_ptr<const TabbedViewThemeData> theme = TabbedViewTheme::of(context);
    const TabbedViewMenuThemeData& menu = theme->menu;
    // Shared with the list's row builder, which needs it after this build returns.
    const auto rows = std::make_shared<const MenuRows>(data, theme);
    const tk::WidgetPtr list =
        tk::ListView::builder(rows->count(), std::nullopt,
                              [rows](tk::BuildContext&, int row) { return rows->build(row); });
    // The margin lies outside the border. The text style is set around the list because the
    // entries' labels name none of their own.
    return std::make_shared<tk::Padding>(
        menu.margin(),
        borderedBox(tk::BoxDecoration{.color = menu.color(), .border = menu.border()},
                    std::make_shared<MenuFocus>(
                        std::make_shared<tk::DefaultTextStyle>(menu.textStyle(), list))));
}

}  // namespace tabs
