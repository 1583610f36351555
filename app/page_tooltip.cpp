/*
 * Shows a page's title text as a small label near the pointer, after a delay. The state object
 * listens to the controller's tooltip stream; each request drops the pending timer and the visible
 * label, and one with text starts a new timer. When that timer fires, the stored request makes the
 * next build lay the label over the child, on the side of the pointer that has more room.
 */
#include "app/page_tooltip.h"

#include <optional>
#include <utility>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/offstage.h"
#include "toolkit/widgets/text.h"

namespace app {
namespace {

using webview::TooltipRequest;

constexpr tk::Color kTooltipColor{0xFF3C4043};
constexpr tk::Color kTooltipText{0xFFFFFFFF};
// Below and right of the pointer's arrow, so that it hides nothing it points at.
constexpr tk::Offset kBesidePointer{12, 20};

tk::WidgetPtr tooltipView(const TooltipRequest& tooltip) {
    auto label = std::make_shared<tk::DecoratedBox>(
        tk::BoxDecoration{.color = kTooltipColor},
        std::make_shared<tk::Padding>(
            tk::EdgeInsets::symmetric(8, 4),
            std::make_shared<tk::Text>(tooltip.text,
                                       tk::TextStyle{.color = kTooltipText, .fontSize = 12})));
    // Copied, as is the label, into the builder below, which can run after this call has returned
    // and the tooltip reference is gone.
    const tk::Offset at = tooltip.position;
    // Towards the middle of the page, so that it never sticks out of it.
    return std::make_shared<tk::IgnorePointer>(std::make_shared<tk::LayoutBuilder>(
        [label, at](tk::BuildContext&, const tk::BoxConstraints& constraints) {
            tk::PositionedEdges edges;
            // One horizontal edge is set. In a width of 1000, a pointer at 400 gives left = 412,
            // while one at 700 gives right = 300, so the label ends at the pointer.
            if (at.dx < constraints.maxWidth / 2) {
                edges.left = at.dx + kBesidePointer.dx;
            } else {
                edges.right = constraints.maxWidth - at.dx;
            }
            // The switch comes at three quarters of the height: of 800, a pointer at 500 gives top
            // = 520, one at 700 gives bottom = 104, which ends the label 4 above the pointer.
            if (at.dy < constraints.maxHeight * 3 / 4) {
                edges.top = at.dy + kBesidePointer.dy;
            } else {
                edges.bottom = constraints.maxHeight - at.dy + 4;
            }
            return std::make_shared<tk::Stack>(
                std::vector<tk::WidgetPtr>{std::make_shared<tk::Positioned>(edges, label)});
        }));
}

class PageTooltipState : public tk::State<PageTooltipArea> {
public:
    void initState() override {
        _subscription = widget().controller->tooltipChanged().listen(
            [this](const TooltipRequest& tooltip) { _follow(tooltip); });
    }

    void dispose() override {
        // The subscription goes first, so that no request can start another wait; the timer must
        // go too, as its callback holds this.
        _subscription.cancel();
        _cancelWait();
    }

    tk::WidgetPtr build(tk::BuildContext&) override {
        std::vector<tk::WidgetPtr> layers = {widget().child};
        if (_shown) {
            layers.push_back(tk::Positioned::fill(tooltipView(*_shown)));
        }
        return std::make_shared<tk::Stack>(std::move(layers));
    }

private:
    // Each new title waits the delay anew; no title hides at once.
    void _follow(const TooltipRequest& tooltip) {
        _cancelWait();
        // Without a visible label nothing changes on screen, so no rebuild is asked for.
        if (_shown) {
            setState([&] { _shown.reset(); });
        }
        if (tooltip.text.empty()) {
            return;
        }
        _wait = context().binding().loop().startTimer(PageTooltipArea::kTooltipDelay,
                                                      [this, tooltip] {
                                                          // The timer has fired, so its id is dropped and a
                                                          // later _cancelWait() does not cancel a spent one.
                                                          _wait.reset();
                                                          setState([&] { _shown = tooltip; });
                                                      });
    }

    void _cancelWait() {
        if (_wait) {
            context().binding().loop().cancelTimer(*_wait);
            _wait.reset();
        }
    }

    std::optional<TooltipRequest> _shown;
    std::optional<tk::TimerId> _wait;
    tk::StreamSubscription _subscription;
};

}  // namespace

PageTooltipArea::PageTooltipArea(std::shared_ptr<webview::WebviewController> controller,
                                 tk::WidgetPtr child)
    : controller(std::move(controller)), child(std::move(child)) {}

std::unique_ptr<tk::StateBase> PageTooltipArea::createState() const {
    return std::make_unique<PageTooltipState>();
}

}  // namespace app
