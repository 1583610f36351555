/*
 * Plays the application to the plugin on an event loop of its own. Calls go out on the view's
 * method channel, while the call handler and the event subscription append what comes back to
 * lists that tests read by index. Nothing arrives unless the loop runs, so the waiting methods all
 * go through runUntil(). initialize() must succeed before call() or load(), because it creates the
 * view's channel and learns the texture id.
 */
#include "native/testing/engine_harness.h"

#include <cstdlib>
#include <utility>

#include "toolkit/platform/channel_errors.h"
#include "webview/view_calls.h"

namespace native::testing {

EngineHarness::EngineHarness(std::string executable, double devicePixelRatio)
    : _plugin(std::make_unique<WebviewPlugin>(_messenger, _textures, _loop, devicePixelRatio,
                                              std::move(executable))) {}

// The subscription and the plugin end while the loop, messenger and texture registry they were
// given still exist. The last run then works off tasks that are still posted, before the members
// go.
EngineHarness::~EngineHarness() {
    _subscription.cancel();
    _plugin.reset();
    _loop.runUntilIdle();
}

// Tries done() once after draining the loop, so a condition that already holds costs no wait.
// Otherwise a repeating 5 ms timer polls it. done() is called again after the loop stops, so a
// condition that was met must still hold when asked a second time.
bool EngineHarness::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    _loop.runUntilIdle();
    if (done()) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Checked between the loop's tasks: the engine's messages arrive as
    // posted tasks that wake the loop.
    const tk::TimerId check = _loop.startTimer(
        std::chrono::milliseconds(5),
        [&] {
            if (done() || std::chrono::steady_clock::now() > deadline) {
                _loop.quit();
            }
        },
        true);
    _loop.run();
    _loop.cancelTimer(check);
    return done();
}

EngineHarness::Outcome EngineHarness::initialize() {
    Outcome outcome = _await(tk::MethodChannel(std::string("dev.workspace.webview"), _messenger)
                                 .invokeMethod("initialize"));
    if (!outcome.value) {
        return outcome;
    }
    // The texture id names the view's channels: id 3 gives "dev.workspace.webview/3" for calls and
    // "dev.workspace.webview/3/events" for events.
    _textureId = (*outcome.value)["textureId"].asInt();
    const std::string name = "dev.workspace.webview/" + std::to_string(_textureId);
    _view.emplace(name, _messenger);
    _view->setMethodCallHandler([this](const tk::MethodCall& call) {
        if (call.method == "chooseFiles") {
            _fileRequests.push_back(call.arguments);
            return tk::Future<tk::ChannelValue>::value(_chosenFiles);
        }
        if (call.method == webview::calls::kPageDialog) {
            _pageDialogs.push_back(call.arguments);
            return tk::Future<tk::ChannelValue>::value(_pageDialogAnswer);
        }
        if (call.method != "permissionRequested") {
            throw tk::MissingPluginException("Unknown method " + call.method);
        }
        _permissionRequests.push_back(call.arguments);
        if (!_holdingPermissions) {
            return tk::Future<tk::ChannelValue>::value(_permissionAnswer);
        }
        // The reply stays open until answerHeldPermissions() completes this completer.
        return _heldPermissions.emplace_back().future();
    });
    _subscription =
        tk::EventChannel(name + "/events", _messenger)
            .receiveBroadcastStream()
            .listen([this](const tk::ChannelValue& event) { _events.push_back(event); });
    return outcome;
}

// Holding ends and the list is swapped out before any completer runs, so a request that arrives
// meanwhile gets _permissionAnswer at once and cannot change the list being walked. The final run
// lets the answers take effect.
void EngineHarness::answerHeldPermissions(tk::ChannelValue answer) {
    _holdingPermissions = false;
    for (tk::Completer<tk::ChannelValue>& held : std::exchange(_heldPermissions, {})) {
        held.complete(answer);
    }
    _loop.runUntilIdle();
}

EngineHarness::Outcome EngineHarness::call(const std::string& method, tk::ChannelValue arguments) {
    return _await(_view->invokeMethod(method, std::move(arguments)));
}

// Turns the future into a plain Outcome: a missing value means failure, and error then tells why.
// The exception is rethrown only to learn its type, since a PlatformException also carries a code.
EngineHarness::Outcome EngineHarness::_await(tk::Future<tk::ChannelValue> reply) {
    std::optional<Outcome> result;
    reply.then([&result](const tk::ChannelValue& value) {
             result = Outcome{value, {}};
         })
        .catchError([&result](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const tk::PlatformException& e) {
                result = Outcome{std::nullopt, "error " + e.code() + ": " + e.message()};
            } catch (const std::exception& e) {
                result = Outcome{std::nullopt, std::string("error: ") + e.what()};
            }
        });
    runUntil([&] { return result.has_value(); });
    return result.value_or(Outcome{std::nullopt, "timed out"});
}

bool EngineHarness::waitForEvent(const std::string& type, size_t from,
                                 const std::function<bool(const tk::ChannelValue&)>& matches) {
    // Kept across polls, so events already rejected are not matched again. It stays on the
    // matching event, which lets runUntil()'s last check find the same one; load() relies on this
    // order because its condition remembers what it saw.
    size_t checked = from;
    return runUntil([&] {
        for (; checked < _events.size(); ++checked) {
            const tk::ChannelValue& event = _events[checked];
            if (event["type"].asString() == type && (!matches || matches(event["value"]))) {
                return true;
            }
        }
        return false;
    });
}

std::string EngineHarness::describeEvents(size_t from) const {
    std::string lines;
    for (size_t i = from; i < _events.size(); ++i) {
        lines += _events[i].toString() + "\n";
    }
    return lines;
}

bool EngineHarness::load(const std::string& url) {
    // Taken before the call, because the loop runs while the reply is awaited and events of this
    // load may arrive by then.
    const size_t from = _events.size();
    if (!call("loadUrl", url).value) {
        return false;
    }
    // The previous page may still finish loading after the call: its end
    // must not count as this load's, so the end must follow a start.
    bool started = false;
    // State 1 counts as the start and 2 as the end. For the states 2, 1, 2 the first is skipped as
    // the previous page's end, and the wait finishes on the third.
    return waitForEvent("loadingStateChanged", from, [&](const tk::ChannelValue& state) {
        started = started || state.asInt() == 1;
        return started && state.asInt() == 2;
    });
}

std::optional<std::string> EngineHarness::captureScreenshot() {
    Engine* engine = _plugin->runningEngine();
    if (!engine) {
        return std::nullopt;
    }
    std::optional<EngineReply> reply;
    // Goes straight to the engine in this view's session, not through the view's channel.
    engine->call("Page.captureScreenshot", {{"format", "png"}}, _plugin->sessionOf(_textureId),
                 [&reply](const EngineReply& captured) { reply = captured; });
    // The order matters: reply is dereferenced only once the wait has shown that it holds a value.
    if (!runUntil([&] { return reply.has_value(); }) || reply->error) {
        return std::nullopt;
    }
    return readStringField(reply->result, "data");
}

std::optional<uint32_t> EngineHarness::pixel(int x, int y) const {
    const tk::Image frame = _textures.frame(_textureId);
    if (frame.isEmpty() || x >= frame.width || y >= frame.height) {
        return std::nullopt;
    }
    // The stride counts pixels, not bytes: with a stride of 100, (3, 2) is element 203. The mask
    // drops the top byte and leaves 0xRRGGBB.
    return (*frame.pixels)[size_t(y) * size_t(frame.stride) + size_t(x)] & 0xFFFFFF;
}

// Reads the newest frame at each poll; having no frame yet counts as not matching, so this may be
// called before the first one is drawn.
bool EngineHarness::waitForPixel(int x, int y, uint32_t rgb) {
    return runUntil([&] {
        const auto found = pixel(x, y);
        return found && closeColor(*found, rgb);
    });
}

bool closeColor(uint32_t a, uint32_t b, int tolerance) {
    // The shifts take blue, green and red in turn, and the bytes become int so that the difference
    // may be negative. With a tolerance of 40, 0x000000 matches 0x282828 but not 0x290000, whose
    // red is 41 away.
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace native::testing
