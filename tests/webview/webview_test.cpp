/*
 * Tests the controller without any widget, against native channel halves that the fixture plays on
 * the same messenger. Requests run from a controller method over the view's channel into
 * viewCalls; events run from nativeEvents through the controller's streams into received;
 * questions from the native side run through a callback and come back as a reply. A test acts,
 * lets loop.runUntilIdle() deliver the messages, and then reads an Outcome or one of the logs.
 * Errors are expected on the future, stream or reply they belong to, so the inherited reports list
 * must stay empty, except for events that cannot be read.
 */
#include "webview/webview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "tests/toolkit/async/async_fixture.h"
#include "toolkit/platform/native_channels.h"

namespace webview {
namespace {

using Log = std::vector<std::string>;
using List = tk::ChannelValue::List;
using Map = tk::ChannelValue::Map;
using Decision = WebviewPermissionDecision;

// The 7 is the texture id that the fixture's plugin answers; the controller derives the view's
// channel name from it.
const std::string kViewChannel = std::string(kPluginChannelName) + "/7";
// The tests compare whole messages, so this must match the controller's text exactly, as must the
// next one.
const std::string kDisposed = "StateError: A WebviewController was used after being disposed.";
const std::string kNoViewYet = "StateError: Field '_methodChannel' has not been initialized.";

// One line per failure, so that tables can name what they expect.
std::string describeError(const std::exception_ptr& error) {
    // Rethrowing is the way to learn the type behind an exception_ptr. The pointer must not be
    // null, so callers check for an error first.
    try {
        std::rethrow_exception(error);
    } catch (const tk::PlatformException& e) {
        return "PlatformException " + e.code() + ": " + e.message();
    } catch (const tk::MissingPluginException& e) {
        return "MissingPluginException: " + e.message();
    } catch (const tk::ArgumentError& e) {
        return "ArgumentError: " + e.message();
    } catch (const tk::StateError& e) {
        return "StateError: " + e.message();
    } catch (const std::exception& e) {
        // Handlers are tried in order, so the general one has to stay last or it would take types
        // derived from it. JSON parse errors end up here.
        return std::string("other: ") + e.what();
    }
}

// The outcome of an operation once it has one: "done" or its error.
class Outcome {
public:
    // The callbacks hold their own share of the text, so they can still run after this object was
    // moved or destroyed, for instance when a vector of outcomes grows.
    explicit Outcome(const tk::Future<void>& future) {
        // The error handler hangs on the result of then(), so a failed future skips "done" and
        // ends as the description of its error.
        future.then([text = _text] { *text = "done"; })
            .catchError([text = _text](std::exception_ptr e) { *text = describeError(e); });
    }
    // An operation without a result reads as "pending", which lets tests assert that something has
    // not finished yet.
    std::string operator*() const { return _text->value_or("pending"); }

private:
    // Initialized before the constructor body runs, which is what lets the body capture it.
    std::shared_ptr<std::optional<std::string>> _text =
        std::make_shared<std::optional<std::string>>();
};

// Builds the envelope that the controller expects of an event: a map with the stream's type and
// its value.
tk::ChannelValue event(const char* type, tk::ChannelValue value) {
    return Map{{"type", type}, {"value", std::move(value)}};
}

std::string flag(bool value) {
    return value ? "1" : "0";
}

}  // namespace

// Plays the native plugin on the controller's messenger: the plugin channel
// makes view 7, the view's channel records and answers every call, and the
// view's event channel pushes events.
class WebviewControllerTest : public tk::AsyncTest {
protected:
    // Sets up a native side on which everything succeeds; tests replace single handlers to make it
    // fail, wait or answer with another view.
    WebviewControllerTest() {
        plugin.setMethodCallHandler(
            [](const tk::MethodCall&, const tk::MethodResponder& responder) {
                responder.success(Map{{"textureId", 7}});
            });
        nativeView.setMethodCallHandler(
            [this](const tk::MethodCall& call, const tk::MethodResponder& responder) {
                viewCalls.push_back(call);
                // A reply with a value rather than null: requests without a result must finish
                // normally whatever comes back.
                responder.success("ignored");
            });
        // Logs when the controller starts and stops listening, which is how tests see it attach to
        // a view and let go of it.
        nativeEvents.setStreamHandler(
            [this](const tk::ChannelValue&) { nativeEventLog.push_back("listen"); },
            [this](const tk::ChannelValue&) { nativeEventLog.push_back("cancel"); });
    }

    void initialize() {
        // Must run the loop before looking at the outcome, because the view's id arrives as a
        // reply. A failed ASSERT leaves just this helper, not the test that called it.
        const Outcome initialized(controller->initialize());
        loop.runUntilIdle();
        ASSERT_EQ(*initialized, "done");
    }

    // The native side calls the controller; its answer, described.
    std::string askFromNative(const std::string& method, const tk::ChannelValue& arguments) {
        // The reply is written into this local by reference, so it has to come during the run of
        // the loop below. A question that is answered later needs a variable of the test's own.
        std::optional<std::string> answer;
        nativeView.invokeMethod(
            method, arguments, [&](const tk::ChannelValue& result, std::exception_ptr error) {
                // The prefix keeps a null reply, "value null", apart from an error and from "no
                // answer", where the reply has not come at all.
                answer = error ? describeError(error) : "value " + result.toString();
            });
        loop.runUntilIdle();
        return answer.value_or("no answer");
    }

    // Every stream of the controller, written into received.
    void listenToEveryStream() {
        // All listeners append to the one log, so it shows the order across streams as well. Call
        // this once per controller: some streams, such as url(), refuse a second listener.
        const auto add = [this](std::string line) { received.push_back(std::move(line)); };
        controller->url().listen([add](const std::string& url) { add("url " + url); });
        controller->loadingState().listen(
            [add](LoadingState state) { add("loading " + toString(state)); });
        controller->onLoadError().listen(
            [add](WebErrorStatus status) { add("loadError " + toString(status)); });
        controller->historyChanged().listen([add](const HistoryChanged& history) {
            add("history back=" + flag(history.canGoBack) +
                " forward=" + flag(history.canGoForward));
        });
        controller->securityStateChanged().listen(
            [add](const std::string& state) { add("security " + state); });
        controller->title().listen([add](const std::string& title) { add("title " + title); });
        cursor().listen([add](tk::MouseCursor cursor) { add("cursor " + tk::toString(cursor)); });
        // This stream needs an error handler, because a message that cannot be parsed arrives as
        // an error on it.
        controller->webMessage().listen(
            [add](const nlohmann::json& message) { add("message " + message.dump()); },
            [add](std::exception_ptr error) { add("message error " + describeError(error)); });
        controller->downloads().listen([add](const DownloadFinished& download) {
            add("download " + download.fileName + " at " + download.path);
        });
        controller->contextMenuRequested().listen([add](const ContextMenuRequest& menu) {
            std::ostringstream line;
            // The stream prints numbers in their short form, so a position of 40.0 appears as 40
            // in the expected lines.
            line << "menu at " << menu.position.dx << "," << menu.position.dy
                 << " link=" << menu.link << " editable=" << flag(menu.editable)
                 << " selection=" << flag(menu.hasSelection) << " back=" << flag(menu.canGoBack)
                 << " forward=" << flag(menu.canGoForward);
            add(line.str());
        });
        controller->fullscreen().listen(
            [add](bool fullscreen) { add(std::string("fullscreen ") + flag(fullscreen)); });
        controller->selectPopupRequested().listen([add](const SelectPopupRequest& select) {
            std::ostringstream line;
            // Width and height come from the finished box: left 1, top 2, width 30 and height 8
            // read back as "1,2 30x8", which would show a mix-up of size and right or bottom edge.
            line << "select " << select.id << " at " << select.box.left << "," << select.box.top
                 << " " << select.box.width() << "x" << select.box.height() << ":";
            for (const SelectOptionItem& option : select.options) {
                line << " " << option.label << " in " << option.group
                     << " selected=" << flag(option.selected)
                     << " disabled=" << flag(option.disabled);
            }
            add(line.str());
        });
        controller->tooltipChanged().listen([add](const TooltipRequest& tooltip) {
            std::ostringstream line;
            line << "tooltip " << tooltip.text << " at " << tooltip.position.dx << ","
                 << tooltip.position.dy;
            add(line.str());
        });
    }

    // Every request to the view, with the call that the native side must see.
    struct Request {
        // A function instead of a future, so that building the table sends nothing and the test
        // chooses when each request goes out.
        std::function<tk::Future<void>()> send;
        tk::MethodCall expected;
    };
    std::vector<Request> everyRequest() {
        // The functions keep this reference, so a table must be used up before the fixture's
        // controller is replaced or reset.
        WebviewController& c = *controller;
        // The order of the entries is the order in which the calls must arrive. Copy, cut and
        // selectedText return a value, so an empty then() turns them into the Future<void> that
        // the table needs.
        return {
            {[&c] { return c.loadUrl("https://example.org/chart/"); },
             {"loadUrl", "https://example.org/chart/"}},
            {[&c] { return c.loadUrl(""); }, {"loadUrl", ""}},
            {[&c] { return c.reload(); }, {"reload", nullptr}},
            {[&c] {
                 // Sizes and positions travel as real numbers even when they are whole, so 1024 is
                 // expected as 1024.0.
                 return c._setSize({1024, 768});
             },
             {"setSize", List{1024.0, 768.0}}},
            {[&c] {
                 return c._setCursorPos({12.5, 0});
             },
             {"setCursorPos", List{12.5, 0.0}}},
            {[&c] {
                 // A second position right after the first: both must go out, so the controller
                 // may not merge them.
                 return c._setCursorPos({13.5, 0});
             },
             {"setCursorPos", List{13.5, 0.0}}},
            {[&c] {
                 // The list holds the pointer's id, the kind, x, y, the contact's size and its
                 // pressure. Id and kind stay integers; the kinds are sent as 1 for down, 5 for
                 // update and 4 for up.
                 return c._setPointerUpdate(WebviewPointerEventKind::down, 3, {10.5, 20.25}, 1.0,
                                            0.5);
             },
             {"setPointerUpdate", List{3, 1, 10.5, 20.25, 1.0, 0.5}}},
            {[&c] {
                 return c._setPointerUpdate(WebviewPointerEventKind::update, 3, {11, 21}, 2.0,
                                            0.75);
             },
             {"setPointerUpdate", List{3, 5, 11.0, 21.0, 2.0, 0.75}}},
            {[&c] {
                 return c._setPointerUpdate(WebviewPointerEventKind::up, 3, {11, 21}, 2.0, 0.0);
             },
             {"setPointerUpdate", List{3, 4, 11.0, 21.0, 2.0, 0.0}}},
            {[&c] { return c._setScrollDelta(-0.5, -120); },
             {"setScrollDelta", List{-0.5, -120.0}}},
            {[&c] { return c._setPointerButtonState(PointerButton::tertiary, true); },
             {"setPointerButton", Map{{"button", 3}, {"isDown", true}}}},
            {[&c] { return c._setPointerButtonState(PointerButton::none, false); },
             {"setPointerButton", Map{{"button", 0}, {"isDown", false}}}},
            {[&c] {
                 // The modifiers are added up as bits: Ctrl is 2 and Shift is 8, which gives the
                 // expected 10. isDown is left out, so its default makes this a "keyDown".
                 return c._sendKeyEvent({.key = "A",
                                         .code = "KeyA",
                                         .windowsVirtualKeyCode = 65,
                                         .modifiers = DomKeyEvent::kCtrl | DomKeyEvent::kShift});
             },
             {"sendKeyEvent", Map{{"type", "keyDown"},
                                  {"key", "A"},
                                  {"code", "KeyA"},
                                  {"windowsVirtualKeyCode", 65},
                                  {"modifiers", 10}}}},
            {[&c] {
                 // With isDown false the type becomes "keyUp", and modifiers that are not given
                 // are sent as 0 rather than left out.
                 return c._sendKeyEvent({.isDown = false,
                                         .key = "Enter",
                                         .code = "Enter",
                                         .windowsVirtualKeyCode = 13});
             },
             {"sendKeyEvent", Map{{"type", "keyUp"},
                                  {"key", "Enter"},
                                  {"code", "Enter"},
                                  {"windowsVirtualKeyCode", 13},
                                  {"modifiers", 0}}}},
            {[&c] { return c._insertText("\u00E9\u20AC"); },
             {"insertText", Map{{"text", "\u00E9\u20AC"}}}},
            {[&c] { return c.copySelection().then([](const auto&) {}); }, {"copy", nullptr}},
            {[&c] { return c.cutSelection().then([](const auto&) {}); }, {"cut", nullptr}},
            {[&c] { return c.paste("\u00E9 t"); }, {"paste", Map{{"text", "\u00E9 t"}}}},
            {[&c] { return c.pasteAt("p", {3, 4.5}); },
             {"pasteAt", Map{{"text", "p"}, {"x", 3.0}, {"y", 4.5}}}},
            {[&c] { return c.selectAll(); }, {"selectAll", nullptr}},
            {[&c] { return c.selectedText().then([](const auto&) {}); },
             {"selectedText", nullptr}},
            {[&c] { return c.goBack(); }, {"goBack", nullptr}},
            {[&c] { return c.goForward(); }, {"goForward", nullptr}},
        };
    }

    // Sends every request while the view cannot take them: each must fail
    // with message and reach nothing.
    void expectEveryRequestRefused(const std::string& message) {
        // Sends the requests one at a time and runs the loop after each, so a refusal is matched
        // with the request that caused it.
        for (const Request& request : everyRequest()) {
            const Outcome outcome(request.send());
            loop.runUntilIdle();
            EXPECT_EQ(*outcome, message) << request.expected.method;
        }
        // viewCalls is not cleared here, so this helper fits only where no call has reached the
        // view yet.
        EXPECT_TRUE(viewCalls.empty());
    }

    // The tests below reach the controller's underscore members through fixture helpers like this
    // one instead of calling them directly.
    tk::Stream<tk::MouseCursor> cursor() const { return controller->_cursor(); }
    void setPermissionRequested(PermissionRequestedCallback callback) {
        controller->_permissionRequested = std::move(callback);
    }

    // Runs on the loop that the base class provides. The channels below refer to this messenger,
    // so it has to be declared before them.
    tk::BinaryMessenger messenger{loop};
    tk::NativeMethodChannel plugin{std::string(kPluginChannelName), messenger};
    tk::NativeMethodChannel nativeView{kViewChannel, messenger};
    tk::NativeEventChannel nativeEvents{kViewChannel + "/events", messenger};
    std::vector<tk::MethodCall> viewCalls;
    Log nativeEventLog;
    Log received;
    // Last, so that it goes first: it still tells the native side goodbye.
    std::unique_ptr<WebviewController> controller = std::make_unique<WebviewController>(messenger);
};

namespace {

TEST_F(WebviewControllerTest, InitializeMakesTheViewAndSetsUpItsChannels) {
    Log notifications;
    // Reads the value inside the notification, which proves that the state is already changed when
    // listeners hear of it.
    controller->addListener([&] {
        notifications.push_back("isInitialized=" + flag(controller->value().isInitialized));
    });
    EXPECT_FALSE(controller->value().isInitialized);
    EXPECT_EQ(controller->textureId(), 0);

    const Outcome initialized(controller->initialize());
    // ready() may be called as soon as initialize() has been called; before that it throws.
    const Outcome ready(controller->ready());
    EXPECT_EQ(*ready, "pending") << "ready before the native side answered";
    loop.runUntilIdle();

    EXPECT_EQ(*initialized, "done");
    EXPECT_EQ(*ready, "done");
    EXPECT_TRUE(controller->value().isInitialized);
    // One notification for the whole setup, not one per step.
    EXPECT_EQ(notifications, (Log{"isInitialized=1"}));
    EXPECT_EQ(controller->textureId(), 7);
    // The native halves listen on "<base>/7" and "<base>/7/events" only.
    EXPECT_EQ(nativeEventLog, (Log{"listen"}));
    // A request after the setup shows that the controller joined the channel of view 7, where the
    // fixture records it.
    const Outcome loaded(controller->loadUrl("https://example.org/chart/"));
    loop.runUntilIdle();
    EXPECT_EQ(*loaded, "done");
    EXPECT_EQ(viewCalls.size(), 1u);
    EXPECT_TRUE(reports.empty());
}

// An error reply fails both initialize() and ready(). The other failures, a missing implementation
// or an unusable reply, fail initialize() alone and leave ready() pending.
TEST_F(WebviewControllerTest, InitializeFailsByTheRuleOfEachFailure) {
    struct Case {
        const char* name;
        tk::NativeMethodChannel::Handler plugin;
        std::string initialize;
        std::string ready;
    };
    // A handler that declines and a channel without a handler look the same from the controller's
    // side, so both cases share this text.
    const std::string notImplemented =
        "MissingPluginException: No implementation found for method initialize on channel " +
        std::string(kPluginChannelName);
    // The id is not converted: 7.0 is refused as a double, and a map without "textureId" is
    // refused because the lookup yields null.
    const Case cases[] = {
        {"error reply",
         [](auto&, auto responder) {
             responder.error(tk::PlatformException("no-view", "Cannot create a view"));
         },
         "PlatformException no-view: Cannot create a view",
         "PlatformException no-view: Cannot create a view"},
        {"not implemented", [](auto&, auto responder) { responder.notImplemented(); },
         notImplemented, "pending"},
        {"no native handler", nullptr, notImplemented, "pending"},
        {"no reply map", [](auto&, auto responder) { responder.success(); },
         "ArgumentError: Expected a channel value of kind map, got null: null", "pending"},
        {"real texture id",
         [](auto&, auto responder) {
             responder.success(Map{{"textureId", 7.0}});
         },
         "ArgumentError: Expected a channel value of kind int, got double: 7.0", "pending"},
        {"no texture id",
         [](auto&, auto responder) {
             responder.success(Map{{"id", 7}});
         },
         "ArgumentError: Expected a channel value of kind int, got null: null", "pending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A controller per case, so that no case starts from the failed attempt before it.
        controller = std::make_unique<WebviewController>(messenger);
        int notifications = 0;
        controller->addListener([&] { ++notifications; });
        // A null handler takes the fixture's one away, which is the "no native handler" case.
        plugin.setMethodCallHandler(c.plugin);

        const Outcome initialized(controller->initialize());
        const Outcome ready(controller->ready());
        loop.runUntilIdle();

        EXPECT_EQ(*initialized, c.initialize);
        EXPECT_EQ(*ready, c.ready);
        // A failed attempt must leave the controller as it was: not initialized, no notification,
        // no texture and no event subscription.
        EXPECT_FALSE(controller->value().isInitialized);
        EXPECT_EQ(notifications, 0);
        EXPECT_EQ(controller->textureId(), 0);
        EXPECT_TRUE(nativeEventLog.empty());
        // After the failure, requests are refused just as if initialize() had not been called.
        expectEveryRequestRefused(kNoViewYet);
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, ReadyAndRequestsWaitForTheView) {
    // This is a throw at the call itself, not a failed future.
    EXPECT_THROW(controller->ready(), tk::StateError);
    expectEveryRequestRefused(kNoViewYet);

    // Keeps the responder so that the test can answer long after the native side was asked.
    std::optional<tk::MethodResponder> create;
    plugin.setMethodCallHandler(
        [&](const tk::MethodCall&, const tk::MethodResponder& responder) { create = responder; });
    const Outcome initialized(controller->initialize());
    const Outcome ready(controller->ready());
    loop.runUntilIdle();
    EXPECT_EQ(*ready, "pending");
    // While the view is being made, requests are refused and not stored for later. The refused
    // ones must not turn up once the view arrives.
    expectEveryRequestRefused(kNoViewYet);

    // Stops the test here if the native side was not asked, because the next line would otherwise
    // read an empty optional.
    ASSERT_TRUE(create.has_value());
    create->success(Map{{"textureId", 7}});
    loop.runUntilIdle();
    EXPECT_EQ(*initialized, "done");
    EXPECT_EQ(*ready, "done");
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, EveryRequestSendsOneCallInTheOrderMade) {
    initialize();
    std::vector<tk::MethodCall> expected;
    std::vector<Outcome> outcomes;
    // The loop does not run between the sends, so all requests are under way together and the
    // order of arrival is really put to the test.
    for (const Request& request : everyRequest()) {
        outcomes.emplace_back(request.send());
        expected.push_back(request.expected);
    }
    loop.runUntilIdle();
    // Compares methods and arguments in one step; a lost, doubled or swapped call fails here.
    EXPECT_EQ(viewCalls, expected);
    for (const Outcome& outcome : outcomes) {
        EXPECT_EQ(*outcome, "done");
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, AFailedRequestFailsOnlyItself) {
    initialize();
    struct Case {
        const char* name;
        tk::NativeMethodChannel::Handler view;
        std::string outcome;
    };
    // The two ways in which a native side can refuse, each with the error that the caller's future
    // must carry.
    const Case cases[] = {
        {"error reply",
         [](auto&, auto responder) {
             responder.error(tk::PlatformException("net", "Host unreachable"));
         },
         "PlatformException net: Host unreachable"},
        {"not implemented", [](auto&, auto responder) { responder.notImplemented(); },
         "MissingPluginException: No implementation found for method loadUrl on channel " +
             kViewChannel},
    };
    for (const Case& c : cases) {
        // Exchanges the handler on the channel that the controller already uses; the controller is
        // not set up again between the cases.
        nativeView.setMethodCallHandler(c.view);
        const Outcome failed(controller->loadUrl("https://unreachable.test/"));
        loop.runUntilIdle();
        EXPECT_EQ(*failed, c.outcome) << c.name;
    }
    // A refused request says nothing about the view, so the controller stays initialized and the
    // next request works as before.
    EXPECT_TRUE(controller->value().isInitialized);

    nativeView.setMethodCallHandler([](auto&, auto responder) { responder.success(); });
    const Outcome reloaded(controller->reload());
    loop.runUntilIdle();
    EXPECT_EQ(*reloaded, "done");
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, EachEventReachesItsStream) {
    initialize();
    listenToEveryStream();
    struct Case {
        tk::ChannelValue event;
        Log expected;
    };
    // Numbers select a value of an enum, so loading state 2 becomes navigationCompleted. A cursor
    // name that is not known, such as "hand", becomes the basic cursor. An event type that is not
    // known is dropped without a report, and the match is case-sensitive, so "UrlChanged" counts
    // as unknown. A failed download comes over the same stream as a finished one, with an empty
    // path. The JSON object is printed with its keys sorted, hence "bars" before "symbol".
    const Case cases[] = {
        {event("urlChanged", "https://example.org/chart/"), {"url https://example.org/chart/"}},
        {event("onLoadError", 13), {"loadError WebErrorStatus.WebErrorStatusHostNameNotResolved"}},
        {event("onLoadError", 0), {"loadError WebErrorStatus.WebErrorStatusUnknown"}},
        {event("loadingStateChanged", 1), {"loading LoadingState.loading"}},
        {event("loadingStateChanged", 2), {"loading LoadingState.navigationCompleted"}},
        {event("historyChanged", Map{{"canGoBack", true}, {"canGoForward", false}}),
         {"history back=1 forward=0"}},
        {event("securityStateChanged", "secure"), {"security secure"}},
        {event("titleChanged", "Chart"), {"title Chart"}},
        {event("cursorChanged", "resizeColumn"), {"cursor MouseCursor.resizeColumn"}},
        {event("cursorChanged", "none"), {"cursor MouseCursor.none"}},
        {event("cursorChanged", "hand"), {"cursor MouseCursor.basic"}},
        {event("webMessageReceived", R"({"symbol":"EURUSD","bars":[1,2.5,null]})"),
         {R"(message {"bars":[1,2.5,null],"symbol":"EURUSD"})"}},
        {event("webMessageReceived", "42"), {"message 42"}},
        {event("downloadCompleted", Map{{"fileName", "a (1).txt"}, {"path", "/d/a (1).txt"}}),
         {"download a (1).txt at /d/a (1).txt"}},
        {event("downloadFailed", Map{{"fileName", "a.txt"}}), {"download a.txt at "}},
        {event("contextMenuRequested", Map{{"x", 12.5},
                                           {"y", 40.0},
                                           {"link", "https://example.org/a"},
                                           {"editable", false},
                                           {"hasSelection", true},
                                           {"canGoBack", true},
                                           {"canGoForward", false}}),
         {"menu at 12.5,40 link=https://example.org/a editable=0 selection=1 back=1 forward=0"}},
        {event("tooltipChanged", Map{{"text", "Saves the page"}, {"x", 3.0}, {"y", 4.5}}),
         {"tooltip Saves the page at 3,4.5"}},
        {event("selectPopupRequested",
               Map{{"id", 4},
                   {"left", 1.0},
                   {"top", 2.0},
                   {"width", 30.0},
                   {"height", 8.0},
                   {"items", List{Map{{"label", "A"},
                                      {"group", "G"},
                                      {"disabled", false},
                                      {"selected", true}}}}}),
         {"select 4 at 1,2 30x8: A in G selected=1 disabled=0"}},
        {event("popupOpened", "x"), {}},
        {event("fullscreenChanged", true), {"fullscreen 1"}},
        {event("fullscreenChanged", false), {"fullscreen 0"}},
        {event("UrlChanged", "https://example.org/"), {}},
    };
    for (const Case& c : cases) {
        nativeEvents.success(c.event);
        loop.runUntilIdle();
        // All streams are being listened to, so an event that also reached a wrong stream would
        // leave an extra line here.
        EXPECT_EQ(received, c.expected) << c.event.toString();
        received.clear();
    }
    EXPECT_TRUE(reports.empty());
}

// A broken event costs one report and nothing more: the subscription lives on and delivers what
// follows.
TEST_F(WebviewControllerTest, AnUnreadableEventIsReportedAndTheNextOneHandled) {
    initialize();
    listenToEveryStream();
    struct Case {
        std::function<void()> send;
        std::string report;
    };
    // Returns a function holding its own copy of the value, so that malformed events and the
    // channel error can stand in one table.
    const auto send = [this](tk::ChannelValue value) {
        return [this, value] { nativeEvents.success(value); };
    };
    // Enum numbers are checked at both ends: loading states run from 0 to 2, so 3 is refused, and
    // error statuses from 0 to 18, so 19 and -1 are. A missing field reads as null and fails the
    // check of its kind.
    const Case cases[] = {
        {send(42), "Expected a channel value of kind map, got int: 42"},
        {send(Map{{"value", "https://example.org/"}}),
         "Expected a channel value of kind string, got null: null"},
        {send(event("urlChanged", 5)), "Expected a channel value of kind string, got int: 5"},
        {send(event("loadingStateChanged", 3)),
         "RangeError (LoadingState): Index out of range: index must be in 0..2: 3"},
        {send(event("loadingStateChanged", "loading")),
         "Expected a channel value of kind int, got string: \"loading\""},
        {send(event("onLoadError", 19)),
         "RangeError (WebErrorStatus): Index out of range: index must be in 0..18: 19"},
        {send(event("onLoadError", -1)),
         "RangeError (WebErrorStatus): Index out of range: index must be in 0..18: -1"},
        {send(event("historyChanged", true)),
         "Expected a channel value of kind map, got bool: true"},
        {send(event("historyChanged", Map{{"canGoBack", true}})),
         "Expected a channel value of kind bool, got null: null"},
        {send(event("cursorChanged", 2)), "Expected a channel value of kind string, got int: 2"},
        {[this] { nativeEvents.error(tk::PlatformException("engine", "Renderer crashed")); },
         "Renderer crashed"},
    };
    for (const Case& c : cases) {
        c.send();
        // Sent before the loop runs, so the good event is already waiting behind the broken one
        // when that one fails.
        nativeEvents.success(event("titleChanged", "after"));
        loop.runUntilIdle();
        EXPECT_EQ(reports, (Log{c.report}));
        EXPECT_EQ(received, (Log{"title after"})) << c.report;
        reports.clear();
        received.clear();
    }
}

TEST_F(WebviewControllerTest, AWebMessageThatIsNotJsonIsAnErrorOnItsStream) {
    initialize();
    listenToEveryStream();
    // Text that is not JSON, a value that is not text, and a good message. The first two become
    // errors on the stream, which must stay open for the third.
    nativeEvents.success(event("webMessageReceived", "{oops"));
    nativeEvents.success(event("webMessageReceived", 5));
    nativeEvents.success(event("webMessageReceived", R"({"ok":true})"));
    loop.runUntilIdle();
    EXPECT_THAT(received,
                testing::ElementsAre(
                    testing::StartsWith("message error other: [json.exception.parse_error"),
                    "message error ArgumentError: Expected a channel value of kind string, got "
                    "int: 5",
                    R"(message {"ok":true})"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, SingleSubscriberStreamsKeepEventsForTheirNextListener) {
    initialize();
    // Nobody listens yet, so these events have to be kept until someone does.
    nativeEvents.success(event("urlChanged", "https://a.test/"));
    nativeEvents.success(event("urlChanged", "https://b.test/"));
    nativeEvents.success(event("loadingStateChanged", 1));
    loop.runUntilIdle();

    Log urls;
    // The returned subscription is dropped, yet the listener still gets the third address below:
    // letting go of the handle does not cancel it.
    controller->url().listen([&](const std::string& url) { urls.push_back(url); });
    nativeEvents.success(event("urlChanged", "https://c.test/"));
    loop.runUntilIdle();
    EXPECT_EQ(urls, (Log{"https://a.test/", "https://b.test/", "https://c.test/"}));
    // The first listener is still subscribed, and this stream takes a single one.
    EXPECT_THROW(controller->url().listen([](const std::string&) {}), tk::StateError);

    // The loading bar listens anew each time its panel is made again.
    Log states;
    const auto listenToStates = [&] {
        return controller->loadingState().listen(
            [&](LoadingState state) { states.push_back(toString(state)); });
    };
    tk::StreamSubscription bar = listenToStates();
    loop.runUntilIdle();
    // From here to the next listenToStates() nobody listens; state 2 falls into that gap and must
    // be kept for the newcomer.
    bar.cancel();
    nativeEvents.success(event("loadingStateChanged", 2));
    loop.runUntilIdle();
    listenToStates();
    nativeEvents.success(event("loadingStateChanged", 0));
    loop.runUntilIdle();
    // The one log collects both subscriptions: loading reached the first, the other two states the
    // second.
    EXPECT_EQ(states, (Log{"LoadingState.loading", "LoadingState.navigationCompleted",
                           "LoadingState.none"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, EveryLaterLoadingStateListenerStartsFromTheCurrentState) {
    initialize();
    std::map<std::string, Log> seen;
    const auto listen = [&](const std::string& who) {
        // who is copied into the listener because the parameter is gone when events arrive; seen
        // outlives the subscriptions' use and is taken by reference.
        return controller->loadingState().listen(
            [&seen, who](LoadingState state) { seen[who].push_back(toString(state)); });
    };
    // Runs the loop after each state, so that listeners are compared at settled points and not in
    // the middle of a delivery.
    const auto push = [&](int state) {
        nativeEvents.success(event("loadingStateChanged", state));
        loop.runUntilIdle();
    };
    push(1);
    tk::StreamSubscription first = listen("first");
    loop.runUntilIdle();
    // A panel made anew may listen before its old self has cancelled.
    tk::StreamSubscription second = listen("second");
    // Two listeners at once are allowed on this stream, unlike on url(), and both receive this
    // state.
    push(2);
    first.cancel();
    // Reaches the second listener alone, as the first has cancelled.
    push(1);
    second.cancel();
    // Nothing happened in between: the newcomer still learns that it loads.
    listen("third");
    push(0);
    EXPECT_EQ(seen["first"], (Log{"LoadingState.loading", "LoadingState.navigationCompleted"}));
    // The second listener began after loading was sent and still starts with it, since it was the
    // current state. The same holds for the third, which joined when state 1 was the last one
    // sent.
    EXPECT_EQ(seen["second"], (Log{"LoadingState.loading", "LoadingState.navigationCompleted",
                                   "LoadingState.loading"}));
    EXPECT_EQ(seen["third"], (Log{"LoadingState.loading", "LoadingState.none"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, TheCursorGoesToEveryListenerOfTheMomentOnly) {
    initialize();
    // There is no listener yet, so this cursor is lost; the stream keeps nothing for later.
    nativeEvents.success(event("cursorChanged", "text"));
    loop.runUntilIdle();

    Log first, second;
    cursor().listen([&](tk::MouseCursor c) { first.push_back(tk::toString(c)); });
    cursor().listen([&](tk::MouseCursor c) { second.push_back(tk::toString(c)); });
    nativeEvents.success(event("cursorChanged", "wait"));
    loop.runUntilIdle();
    // "text" is missing on purpose: a new listener learns of changes from now on, not of the
    // current cursor.
    EXPECT_EQ(first, (Log{"MouseCursor.wait"}));
    EXPECT_EQ(second, (Log{"MouseCursor.wait"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, APermissionRequestIsAnsweredThroughTheCallback) {
    initialize();
    const Map full = {{"url", "https://a.test/"}, {"permissionKind", 2}, {"isUserInitiated", true}};
    // Works on a copy, so the complete arguments stay available to the other cases.
    const auto without = [&](const char* key) {
        Map arguments = full;
        arguments.erase(key);
        return arguments;
    };
    // Yields a callback whose future already has its decision, so one run of the loop is enough to
    // bring the answer.
    const auto decide = [](Decision decision) {
        return [decision] { return tk::Future<Decision>::value(decision); };
    };
    const std::string asked = "https://a.test/ WebviewPermissionKind.camera user=1";
    struct Case {
        const char* name;
        tk::ChannelValue arguments;
        std::function<tk::Future<Decision>()> decide;  // empty: no callback
        std::string answer;
        Log asks;
    };
    // Allow, deny and no decision are answered with true, false and null. A missing field also
    // gives null, and the callback is not asked. Arguments that are no map, or a kind outside 0 to
    // 6, give an error reply instead. A callback that throws looks the same to the native side as
    // one whose future fails.
    const Case cases[] = {
        {"allow", full, decide(Decision::allow), "value true", {asked}},
        {"deny", full, decide(Decision::deny), "value false", {asked}},
        {"no decision", full, decide(Decision::none), "value null", {asked}},
        {"no callback", full, nullptr, "value null", {}},
        {"isUserInitiated absent",
         without("isUserInitiated"),
         decide(Decision::allow),
         "value null",
         {}},
        {"url absent", without("url"), decide(Decision::allow), "value null", {}},
        {"permissionKind absent",
         without("permissionKind"),
         decide(Decision::allow),
         "value null",
         {}},
        {"unknown kind, not by the user",
         Map{{"url", "https://b.test/"}, {"permissionKind", 0}, {"isUserInitiated", false}},
         decide(Decision::allow),
         "value true",
         {"https://b.test/ WebviewPermissionKind.unknown user=0"}},
        {"callback fails",
         full,
         [] { return tk::Future<Decision>::error(tk::StateError("No navigator yet")); },
         "PlatformException error: No navigator yet",
         {asked}},
        {"callback throws",
         full,
         []() -> tk::Future<Decision> { throw std::runtime_error("Dialog broke"); },
         "PlatformException error: Dialog broke",
         {asked}},
        {"not a map",
         "camera",
         decide(Decision::allow),
         "PlatformException error: Expected a channel value of kind map, got string: \"camera\"",
         {}},
        {"kind out of range",
         Map{{"url", "https://a.test/"}, {"permissionKind", 7}, {"isUserInitiated", true}},
         decide(Decision::allow),
         "PlatformException error: RangeError (WebviewPermissionKind): Index out of range: index "
         "must be in 0..6: 7",
         {}},
    };
    for (const Case& c : cases) {
        Log asks;
        // Removes the callback of the previous case first, because that one refers to a list which
        // no longer exists.
        setPermissionRequested(nullptr);
        // An empty function in the table stands for a surface without a callback, so nothing is
        // installed.
        if (c.decide) {
            setPermissionRequested([&asks, decide = c.decide](const std::string& url,
                                                              WebviewPermissionKind kind,
                                                              bool isUserInitiated) {
                asks.push_back(url + " " + toString(kind) + " user=" + flag(isUserInitiated));
                return decide();
            });
        }
        EXPECT_EQ(askFromNative("permissionRequested", c.arguments), c.answer) << c.name;
        // Tells a question that was answered by the callback from one that was settled before
        // reaching it.
        EXPECT_EQ(asks, c.asks) << c.name;
    }
    // A method the controller does not know is declined as not implemented, not answered with
    // null.
    EXPECT_EQ(askFromNative("getCookies", Map{}),
              "MissingPluginException: No implementation found for method getCookies on "
              "channel " +
                  kViewChannel);
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, APageDialogIsAnsweredThroughTheCallback) {
    initialize();
    // Kind 2 is the prompt, the dialog whose default text matters, so each field of the request
    // carries something to compare.
    const Map prompt = {
        {"kind", 2}, {"origin", "127.0.0.1:8123"}, {"message", "Name?"}, {"defaultText", "Bob"}};
    const auto answering = [](PageDialogAnswer answer) {
        return [answer] { return tk::Future<PageDialogAnswer>::value(answer); };
    };
    // Built from a channel value instead of written out, so the expected text follows the same
    // formatting as the real reply.
    const auto reply = [](bool accepted, const char* text) {
        return "value " + tk::ChannelValue(Map{{"accepted", accepted}, {"text", text}}).toString();
    };
    struct Case {
        const char* name;
        tk::ChannelValue arguments;
        std::function<tk::Future<PageDialogAnswer>()> answer;  // empty: no callback
        std::string reply;
        std::vector<PageDialogRequest> asked;
    };
    const PageDialogRequest asked{PageDialogKind::prompt, "127.0.0.1:8123", "Name?", "Bob"};
    // A cancelled dialog is still an answer, a map with accepted set to false; null is kept for
    // the case without a callback. Kinds run from 0 to 3, so 4 is an error and the callback is not
    // asked.
    const Case cases[] = {
        {"accepted", prompt, answering({true, "Ann"}), reply(true, "Ann"), {asked}},
        {"cancelled", prompt, answering({false, ""}), reply(false, ""), {asked}},
        {"no callback", prompt, nullptr, "value null", {}},
        {"before unloading",
         Map{{"kind", 3}, {"origin", ""}, {"message", ""}, {"defaultText", ""}},
         answering({true, ""}),
         reply(true, ""),
         {{PageDialogKind::beforeUnload, "", "", ""}}},
        {"kind out of range",
         Map{{"kind", 4}, {"origin", ""}, {"message", ""}, {"defaultText", ""}},
         answering({true, ""}),
         "PlatformException error: RangeError (PageDialogKind): Index out of range: index must be "
         "in 0..3: 4",
         {}},
        {"callback fails",
         prompt,
         [] { return tk::Future<PageDialogAnswer>::error(tk::StateError("No navigator yet")); },
         "PlatformException error: No navigator yet",
         {asked}},
    };
    for (const Case& c : cases) {
        std::vector<PageDialogRequest> requests;
        // Starts each case without a callback, as in the permission test, since the old one refers
        // to the previous list of requests.
        controller->setPageDialogCallback(nullptr);
        if (c.answer) {
            controller->setPageDialogCallback(
                [&requests, answer = c.answer](const PageDialogRequest& request) {
                    requests.push_back(request);
                    return answer();
                });
        }
        EXPECT_EQ(askFromNative("pageDialog", c.arguments), c.reply) << c.name;
        EXPECT_EQ(requests, c.asked) << c.name;
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, ThePermissionAnswerWaitsForTheDecision) {
    initialize();
    // Stands for a dialog that the user has not answered yet: the test decides when its future
    // completes.
    tk::Completer<Decision> dialog;
    setPermissionRequested(
        [&](const std::string&, WebviewPermissionKind, bool) { return dialog.future(); });
    // Owned by the test and not by askFromNative(), because the reply comes after a second run of
    // the loop.
    std::optional<std::string> answer;
    nativeView.invokeMethod(
        "permissionRequested",
        Map{{"url", "https://a.test/"}, {"permissionKind", 1}, {"isUserInitiated", true}},
        [&](const tk::ChannelValue& result, std::exception_ptr) { answer = result.toString(); });
    loop.runUntilIdle();
    // The loop is idle and the question still open, so the controller did not send a provisional
    // answer.
    EXPECT_FALSE(answer.has_value());
    dialog.complete(Decision::deny);
    loop.runUntilIdle();
    EXPECT_EQ(answer, "false");
}

// The same controller is initialized twice, and the second view must replace the first completely,
// for events, requests and questions from the native side.
TEST_F(WebviewControllerTest, InitializingAgainMovesToTheNewView) {
    initialize();
    plugin.setMethodCallHandler([](const tk::MethodCall&, const tk::MethodResponder& responder) {
        responder.success(Map{{"textureId", 8}});
    });
    const std::string secondView = std::string(kPluginChannelName) + "/8";
    tk::NativeMethodChannel nativeSecond(secondView, messenger);
    tk::NativeEventChannel eventsSecond(secondView + "/events", messenger);
    Log secondLog;
    // Calls and the "listen" of the second view go into one log, which shows that the controller
    // listens before it sends requests.
    nativeSecond.setMethodCallHandler([&](const tk::MethodCall& call, const auto& responder) {
        secondLog.push_back(call.method);
        responder.success();
    });
    eventsSecond.setStreamHandler([&](const auto&) { secondLog.push_back("listen"); }, nullptr);

    initialize();
    EXPECT_EQ(controller->textureId(), 8);
    // The "cancel" shows that the old event channel was given up, not merely ignored.
    EXPECT_EQ(nativeEventLog, (Log{"listen", "cancel"}));
    Log urls;
    controller->url().listen([&](const std::string& url) { urls.push_back(url); });
    // The old view is still able to send; its address must not reach the stream, which stays the
    // same across both views.
    nativeEvents.success(event("urlChanged", "https://old.test/"));
    eventsSecond.success(event("urlChanged", "https://new.test/"));
    controller->reload();
    loop.runUntilIdle();
    EXPECT_EQ(urls, (Log{"https://new.test/"}));
    EXPECT_EQ(secondLog, (Log{"listen", "reload"}));
    EXPECT_TRUE(viewCalls.empty());
    // The controller has also taken its handler off the old channel, so a question there finds
    // nobody.
    EXPECT_EQ(askFromNative("permissionRequested", Map{}),
              "MissingPluginException: No implementation found for method permissionRequested on "
              "channel " +
                  kViewChannel);
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, DisposeLetsGoOfTheViewAndEndsTheStreams) {
    initialize();
    Log urls;
    // The third argument runs when the stream ends, which is how the test sees dispose() close it.
    controller->url().listen([&](const std::string& url) { urls.push_back(url); }, nullptr,
                             [&] { urls.push_back("done"); });
    controller->dispose();
    // The second call must do nothing: the log below holds one "done" and one "cancel".
    controller->dispose();
    // Sent after the end, so neither the closed stream nor the reports may show it.
    nativeEvents.success(event("urlChanged", "https://late.test/"));
    loop.runUntilIdle();

    EXPECT_EQ(urls, (Log{"done"}));
    EXPECT_EQ(nativeEventLog, (Log{"listen", "cancel"}));
    // The refusal now names the disposal, although a view did exist before.
    expectEveryRequestRefused(kDisposed);
    EXPECT_EQ(askFromNative("permissionRequested", Map{}),
              "MissingPluginException: No implementation found for method permissionRequested on "
              "channel " +
                  kViewChannel);
    // Disposal is final: a disposed controller cannot be brought back by initializing it again.
    const Outcome again(controller->initialize());
    loop.runUntilIdle();
    EXPECT_EQ(*again, kDisposed);
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, AViewThatArrivesAfterTheControllerWentIsNotSetUp) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    // Two ways to end while the native side is still making the view. In the second, the reply
    // must find out that the controller is gone without touching it.
    const Case cases[] = {
        {"disposed", [this] { controller->dispose(); }},
        {"destroyed", [this] { controller.reset(); }},
    };
    for (const Case& c : cases) {
        controller = std::make_unique<WebviewController>(messenger);
        std::optional<tk::MethodResponder> create;
        plugin.setMethodCallHandler(
            [&](const tk::MethodCall&, const tk::MethodResponder& responder) {
                create = responder;
            });
        // Both outcomes keep their own text, so they can be read after the controller has been
        // destroyed.
        const Outcome initialized(controller->initialize());
        const Outcome ready(controller->ready());
        loop.runUntilIdle();
        c.end();
        ASSERT_TRUE(create.has_value());
        // The late reply is a valid one; it is the controller's end, not the answer, that makes
        // initialize() fail.
        create->success(Map{{"textureId", 7}});
        loop.runUntilIdle();
        EXPECT_EQ(*initialized, kDisposed) << c.name;
        EXPECT_EQ(*ready, "pending") << c.name;
        // No "listen" was sent, so the late view was not attached to.
        EXPECT_TRUE(nativeEventLog.empty()) << c.name;
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(WebviewControllerTest, AControllerMadeWithoutMessengerUsesTheInstalledOne) {
    setPluginMessenger(nullptr);
    // Making a controller without a messenger is allowed; the lack of one comes out as a failed
    // future from initialize().
    WebviewController orphan;
    const Outcome refused(orphan.initialize());
    loop.runUntilIdle();
    EXPECT_EQ(*refused,
              "StateError: No messenger reaches the web view plugin: install one with "
              "webview::setPluginMessenger.");
    EXPECT_FALSE(orphan.value().isInitialized);

    // The messenger has to be installed before the next controller is initialized without one of
    // its own.
    setPluginMessenger(&messenger);
    WebviewController installed;
    const Outcome initialized(installed.initialize());
    loop.runUntilIdle();
    // Takes the shared pointer back, since the messenger belongs to this fixture and is destroyed
    // with it.
    setPluginMessenger(nullptr);
    EXPECT_EQ(*initialized, "done");
    EXPECT_EQ(installed.textureId(), 7);
    EXPECT_EQ(nativeEventLog, (Log{"listen"}));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace webview
