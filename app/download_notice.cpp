/*
 * Shows a passing notice for the latest download that ended. An event from the controller's
 * downloads stream becomes a line of text, which _show stores and gives a fresh timer. The timer
 * and a tap both end in _hide, which empties _text again, and build draws whatever _text holds.
 */
#include "app/download_notice.h"

#include <optional>
#include <string>
#include <utility>

#include "toolkit/async/event_loop.h"
#include "toolkit/controls/card.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/text.h"

namespace app {
namespace {

using webview::DownloadFinished;

constexpr tk::CardStyle kNoticeStyle{.color = tk::Color(0xF0303134), .radius = 6};
constexpr tk::TextStyle kNoticeText{.color = tk::Color(0xFFFFFFFF), .fontSize = 13};

std::string describe(const DownloadFinished& download) {
    return download.succeeded() ? "Downloaded " + download.fileName
                                : "Download failed: " + download.fileName;
}

class DownloadNoticeState : public tk::State<DownloadNotice> {
public:
    void initState() override {
        _subscription = widget().controller->downloads().listen(
            [this](const DownloadFinished& download) { _show(describe(download)); });
    }

    void dispose() override {
        // Both callbacks hold this, so the stream and the timer have to let go before the state is
        // destroyed.
        _subscription.cancel();
        _cancelTimer();
    }

    tk::WidgetPtr build(tk::BuildContext&) override {
        if (!_text) {
            return tk::SizedBox::shrink();
        }
        return std::make_shared<tk::GestureDetector>(
            tk::GestureHandlers{.onTap = [this] { _hide(); }},
            std::make_shared<tk::Card>(
                std::make_shared<tk::Padding>(tk::EdgeInsets::symmetric(12, 8),
                                              std::make_shared<tk::Text>(*_text, kNoticeText)),
                kNoticeStyle));
    }

private:
    void _show(std::string text) {
        // A timer left from an earlier notice would cut the new one short: a download that ends 5
        // seconds after another would show for 3 seconds instead of 8.
        _cancelTimer();
        _timer = context().binding().loop().startTimer(DownloadNotice::kShownFor, [this] {
            // This timer has just fired, so its id is dropped first and _cancelTimer in _hide
            // finds nothing to cancel.
            _timer.reset();
            _hide();
        });
        setState([&] { _text = std::move(text); });
    }

    void _hide() {
        _cancelTimer();
        setState([&] { _text.reset(); });
    }

    void _cancelTimer() {
        if (_timer) {
            // The exchange empties _timer while handing out its id, so no id is cancelled twice.
            context().binding().loop().cancelTimer(*std::exchange(_timer, std::nullopt));
        }
    }

    std::optional<std::string> _text;
    std::optional<tk::TimerId> _timer;
    tk::StreamSubscription _subscription;
};

}  // namespace

DownloadNotice::DownloadNotice(std::shared_ptr<webview::WebviewController> controller)
    : controller(std::move(controller)) {}

std::unique_ptr<tk::StateBase> DownloadNotice::createState() const {
    return std::make_unique<DownloadNoticeState>();
}

}  // namespace app
