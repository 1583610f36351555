#include "app/page_select_list.h"

#include <glib.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/navigator_key.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/controls/navigator.h"
#include "toolkit/controls/pressable.h"
#include "toolkit/core/error_report.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/platform/window.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/pointer_widgets.h"
#include "toolkit/widgets/text.h"

namespace app {
namespace {

using webview::SelectPopupRequest;
using webview::WebviewController;

constexpr double kMinListWidth = 120;
constexpr tk::Color kHighlightColor{0xFFD2E3FC};
constexpr tk::Color kSelectedColor{0xFFE8F0FE};
constexpr tk::Color kEnabledText{0xFF202124};
constexpr tk::Color kDisabledText{0xFF9AA0A6};
constexpr tk::Color kBorderColor{0xFFBDC1C6};

// One row of the list: a group's label, or an option with its index among
// the control's options.
struct Row {
    std::string label;
    std::optional<int64_t> option;
    bool inGroup = false;
    bool disabled = false;
    bool selected = false;
};

// A group's label comes before its first option.
std::vector<Row> rowsOf(const SelectPopupRequest& request) {
    std::vector<Row> rows;
    std::string group;
    for (size_t i = 0; i < request.options.size(); ++i) {
        const webview::SelectOptionItem& option = request.options[i];
        if (!option.group.empty() && option.group != group) {
            rows.push_back({.label = option.group});
        }
        group = option.group;
        rows.push_back({.label = option.label,
                        .option = int64_t(i),
                        .inGroup = !option.group.empty(),
                        .disabled = option.disabled,
                        .selected = option.selected});
    }
    return rows;
}

bool pickable(const Row& row) {
    return row.option && !row.disabled;
}

// The pickable row first met going from begin by step (+1 or -1) up to
// end (exclusive).
std::optional<size_t> firstPickable(const std::vector<Row>& rows, ptrdiff_t begin, ptrdiff_t end,
                                    int step) {
    for (ptrdiff_t i = begin; i != end; i += step) {
        if (pickable(rows[size_t(i)])) {
            return size_t(i);
        }
    }
    return std::nullopt;
}

// Where a move of distance rows from the highlight lands: on the first
// pickable row at or beyond the place it reaches, else on the last one
// before that place; nowhere new when there is none. Without a highlight
// the move starts just outside the list.
std::optional<size_t> moved(const std::vector<Row>& rows, std::optional<size_t> from,
                            ptrdiff_t distance) {
    const auto count = ptrdiff_t(rows.size());
    if (count == 0) {
        return from;
    }
    const int step = distance > 0 ? 1 : -1;
    const ptrdiff_t start = from ? ptrdiff_t(*from) : step > 0 ? -1 : count;
    const ptrdiff_t target = std::clamp(start + distance, ptrdiff_t(0), count - 1);
    const auto beyond = firstPickable(rows, target, step > 0 ? count : -1, step);
    if (beyond) {
        return beyond;
    }
    const auto before = firstPickable(rows, target - step, start, -step);
    return before ? before : from;
}

// The first character of text after its leading spaces, in a form that
// ignores case; empty for none.
std::string foldedInitial(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    if (text.empty() || !g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        return {};
    }
    const char* next = g_utf8_next_char(text.data());
    gchar* folded = g_utf8_casefold(text.data(), next - text.data());
    std::string initial(folded);
    g_free(folded);
    return initial;
}

// The next pickable row after the highlight, going round, whose label
// starts with the typed character.
std::optional<size_t> startingWith(const std::vector<Row>& rows, std::optional<size_t> from,
                                   const std::string& typed) {
    const std::string initial = foldedInitial(typed);
    if (initial.empty()) {
        return from;
    }
    const size_t count = rows.size();
    const size_t first = from ? *from + 1 : 0;
    for (size_t n = 0; n < count; ++n) {
        const Row& row = rows[(first + n) % count];
        if (pickable(row) && foldedInitial(row.label) == initial) {
            return (first + n) % count;
        }
    }
    return from;
}

tk::WidgetPtr rowView(const Row& row, bool highlighted, std::function<void()> pick,
                      std::function<void()> hover) {
    const tk::Color background = highlighted    ? kHighlightColor
                                 : row.selected ? kSelectedColor
                                                : tk::colors::transparent;
    const tk::WidgetPtr text = std::make_shared<tk::DecoratedBox>(
        tk::BoxDecoration{.color = background},
        std::make_shared<tk::Padding>(
            tk::EdgeInsets::fromLTRB(row.inGroup ? 24 : 10, 0, 10, 0),
            std::make_shared<tk::Align>(
                tk::Alignment::centerLeft,
                std::make_shared<tk::Text>(
                    row.label,
                    tk::TextStyle{.color = row.disabled ? kDisabledText : kEnabledText,
                                  .fontWeight = row.option ? std::nullopt
                                                           : std::optional(tk::FontWeight::bold)}))));
    if (!pickable(row)) {
        return text;
    }
    // The highlight follows the mouse as it does the keys.
    return std::make_shared<tk::MouseRegion>(
        tk::MouseRegionHandlers{.onEnter = [hover](const tk::PointerEvent&) { hover(); }},
        std::make_shared<tk::Pressable>(
            std::move(pick), [text](bool, bool) { return text; }, nullptr,
            tk::SemanticsProperties{
                .role = tk::SemanticsRole::button, .name = row.label, .selected = row.selected},
            /*tabStop=*/false));
}

// The rows of an open list and its highlight, which the keys move: Up and
// Down to the next pickable option, Home and End, Page Up and Page Down by
// a list's height, a typed character to the next option starting with it;
// Enter picks the highlighted option. Escape is the route's.
class SelectList : public tk::StatefulWidget {
public:
    SelectList(std::shared_ptr<const std::vector<Row>> rows, std::function<void(int64_t)> pick)
        : rows(std::move(rows)), pick(std::move(pick)) {}
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::shared_ptr<const std::vector<Row>> rows;
    const std::function<void(int64_t option)> pick;
};

class SelectListState : public tk::State<SelectList> {
public:
    void initState() override {
        const std::vector<Row>& rows = *widget().rows;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].selected && pickable(rows[i])) {
                _highlight = _revealed = i;
            }
        }
        _focus.onKey = [this](const tk::KeyEvent& event) { return _onKey(event); };
        _focus.onText = [this](const tk::TextInputEvent& text) {
            _highlightRow(startingWith(*widget().rows, _highlight, text.utf8));
        };
        // The window sends typed letters only while it takes text input.
        _focus.onFocusChange = [this](bool focused) {
            tk::Window& window = context().binding().window();
            if (focused) {
                window.startTextInput(tk::windowRectOf(context()).value_or(tk::Rect()));
            } else {
                window.stopTextInput();
            }
        };
        tk::requestFocus(_focus, context());
    }

    tk::WidgetPtr build(tk::BuildContext&) override {
        const auto rows = widget().rows;
        return tk::ListView::builder(
            int(rows->size()), PageSelectArea::kRowHeight,
            [this, rows](tk::BuildContext&, int index) {
                const auto row = size_t(index);
                return rowView(
                    (*rows)[row], row == _highlight, [this, row] { _pick(row); },
                    [this, row] { setState([&] { _highlight = row; }); });
            },
            _revealed ? std::optional(int(*_revealed)) : std::nullopt);
    }

private:
    bool _onKey(const tk::KeyEvent& event) {
        using Key = tk::KeyEvent::Key;
        if (event.kind == tk::KeyEvent::Kind::up || event.ctrl || event.alt || event.meta) {
            return false;
        }
        const std::vector<Row>& rows = *widget().rows;
        const auto all = ptrdiff_t(rows.size());
        const auto page = ptrdiff_t(PageSelectArea::kMaxListHeight / PageSelectArea::kRowHeight);
        switch (event.key) {
            case Key::up:
                return _highlightRow(moved(rows, _highlight, -1));
            case Key::down:
                return _highlightRow(moved(rows, _highlight, 1));
            case Key::home:
                return _highlightRow(moved(rows, _highlight, -all));
            case Key::end:
                return _highlightRow(moved(rows, _highlight, all));
            case Key::pageUp:
                return _highlightRow(moved(rows, _highlight, -page));
            case Key::pageDown:
                return _highlightRow(moved(rows, _highlight, page));
            case Key::enter:
                if (_highlight) {
                    _pick(*_highlight);
                }
                return true;
            default:
                return false;
        }
    }

    // By the keys: the list scrolls to show it. The mouse moves the
    // highlight only, or a row half in view would scroll away under it.
    bool _highlightRow(std::optional<size_t> row) {
        if (row != _highlight || row != _revealed) {
            setState([&] { _highlight = _revealed = row; });
        }
        return true;
    }

    void _pick(size_t row) {
        // A copy: picking closes the list, and this state with it.
        const std::function<void(int64_t)> pick = widget().pick;
        pick(*(*widget().rows)[row].option);
    }

    std::optional<size_t> _highlight;
    std::optional<size_t> _revealed;
    tk::FocusNode _focus;
};

std::unique_ptr<tk::StateBase> SelectList::createState() const {
    return std::make_unique<SelectListState>();
}

class PageSelectState : public tk::State<PageSelectArea> {
public:
    void initState() override {
        _subscription = widget().controller->selectPopupRequested().listen(
            [this](const SelectPopupRequest& request) {
                tk::guarded("while opening a list of the page", [&] { _open(request); });
            });
    }

    void dispose() override { _subscription.cancel(); }

    tk::WidgetPtr build(tk::BuildContext&) override { return widget().child; }

private:
    void _open(const SelectPopupRequest& request) {
        auto* navigator = navigatorKey()->currentStateAs<tk::NavigatorState>();
        const tk::RenderBox* page = context().findRenderObject();
        if (navigator == nullptr || page == nullptr) {
            return;
        }
        const tk::Offset topLeft = page->localToGlobal(request.box.topLeft());
        const tk::Rect control = tk::Rect::fromLTWH(topLeft.dx, topLeft.dy, request.box.width(),
                                                    request.box.height());
        // The page asks for one list at a time: a newer one replaces it.
        if (const auto open = _shown.lock(); open && open->isActive()) {
            open->navigator()->removeRoute(*open);
        }
        auto rows = std::make_shared<const std::vector<Row>>(rowsOf(request));
        auto list = std::make_shared<std::weak_ptr<tk::Route>>();
        auto route = std::make_shared<tk::ModalRoute>(
            [rows, control, list](tk::BuildContext&) {
                auto view = std::make_shared<SelectList>(rows, [list](int64_t option) {
                    if (const auto route = list->lock(); route && route->isCurrent()) {
                        route->navigator()->pop(option);
                    }
                });
                return listUnder(control, double(rows->size()) * PageSelectArea::kRowHeight,
                                 std::move(view));
            },
            /*barrierDismissible=*/true, tk::colors::transparent);
        *list = _shown = route;
        // The list is its document's: another one (a reload too) closes it.
        const auto leaving = std::make_shared<tk::StreamSubscription>(
            widget().controller->urlChanges().listen([list](const auto&) {
                if (const auto shown = list->lock(); shown && shown->isActive()) {
                    shown->navigator()->removeRoute(*shown);
                }
            }));
        // However the list goes (a pick, Escape, a click outside, the
        // navigator gone), the page waits for its answer until told.
        navigator->push<int64_t>(std::move(route))
            .then([id = request.id, controller = widget().controller,
                   leaving](const std::optional<int64_t>& option) {
                leaving->cancel();
                controller->pickSelectItem(id, option.value_or(-1));
            });
    }

    // Under the control, as wide as it (or wider), above it when the window
    // has no room below.
    static tk::WidgetPtr listUnder(tk::Rect control, double rowsHeight, tk::WidgetPtr rows) {
        const double height = std::min(rowsHeight, PageSelectArea::kMaxListHeight) + 2;
        auto box = std::make_shared<tk::DecoratedBox>(
            tk::BoxDecoration{.color = tk::colors::white,
                              .border = tk::Border::all({.color = kBorderColor})},
            std::make_shared<tk::Padding>(tk::EdgeInsets::all(1), std::move(rows)));
        const double width = std::max(control.width(), kMinListWidth);
        return std::make_shared<tk::LayoutBuilder>(
            [control, height, width, box](tk::BuildContext&, const tk::BoxConstraints& window) {
                const bool below = control.bottom + height <= window.maxHeight ||
                                   control.top < height;
                const double top = below ? control.bottom : control.top - height;
                const double left = std::max(0.0, std::min(control.left, window.maxWidth - width));
                return std::make_shared<tk::Stack>(std::vector<tk::WidgetPtr>{
                    std::make_shared<tk::Positioned>(
                        tk::PositionedEdges{
                            .left = left, .top = top, .width = width, .height = height},
                        box),
                });
            });
    }

    tk::StreamSubscription _subscription;
    std::weak_ptr<tk::Route> _shown;
};

}  // namespace

PageSelectArea::PageSelectArea(std::shared_ptr<WebviewController> controller,
                               tk::WidgetPtr child)
    : controller(std::move(controller)), child(std::move(child)) {}

std::unique_ptr<tk::StateBase> PageSelectArea::createState() const {
    return std::make_unique<PageSelectState>();
}

}  // namespace app
