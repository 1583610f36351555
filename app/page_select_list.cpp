#include "app/page_select_list.h"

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
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/text.h"

namespace app {
namespace {

using webview::SelectPopupRequest;
using webview::WebviewController;

constexpr double kMinListWidth = 120;
constexpr tk::Color kHoverColor{0xFFE8EAED};
constexpr tk::Color kSelectedColor{0xFFD2E3FC};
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

tk::WidgetPtr rowView(const Row& row, std::function<void()> pick) {
    const auto text = [&row](bool hovered) -> tk::WidgetPtr {
        const tk::Color background = row.selected ? kSelectedColor
                                     : hovered    ? kHoverColor
                                                  : tk::colors::transparent;
        return std::make_shared<tk::DecoratedBox>(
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
    };
    if (!row.option || row.disabled) {
        return text(false);
    }
    return std::make_shared<tk::Pressable>(std::move(pick),
                                           [text](bool hovered, bool) { return text(hovered); });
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
        auto rows = std::make_shared<std::vector<Row>>(rowsOf(request));
        auto list = std::make_shared<std::weak_ptr<tk::Route>>();
        auto route = std::make_shared<tk::ModalRoute>(
            [rows, control, list, id = request.id,
             controller = widget().controller](tk::BuildContext&) {
                auto view = tk::ListView::builder(
                    int(rows->size()), PageSelectArea::kRowHeight,
                    [rows, list, id, controller](tk::BuildContext&, int index) {
                        const Row& row = (*rows)[size_t(index)];
                        return rowView(row, [list, id, controller, option = row.option] {
                            if (const auto route = list->lock(); route && route->isCurrent()) {
                                route->navigator()->pop();
                                controller->pickSelectItem(id, *option);
                            }
                        });
                    });
                return listUnder(control, double(rows->size()) * PageSelectArea::kRowHeight,
                                 std::move(view));
            },
            /*barrierDismissible=*/true, tk::colors::transparent);
        *list = route;
        navigator->push(std::move(route));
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
};

}  // namespace

PageSelectArea::PageSelectArea(std::shared_ptr<WebviewController> controller,
                               tk::WidgetPtr child)
    : controller(std::move(controller)), child(std::move(child)) {}

std::unique_ptr<tk::StateBase> PageSelectArea::createState() const {
    return std::make_unique<PageSelectState>();
}

}  // namespace app
