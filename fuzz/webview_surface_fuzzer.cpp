// Plays a native side gone wrong and a user at once against a ready web view
// controller whose surface is on screen: events of every known type with
// values of any kind, error events, undecodable messages, incoming calls
// and permission requests answered in any way, pointer, key and text input,
// rebuilds, removals and resizes. Each input is a script of such steps.
//
// Whatever arrives may be reported (that is how the application refuses bad
// input); a crash, a sanitizer finding or an exception escaping to here is
// a finding.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/platform/native_channels.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "webview/page_dialog.h"
#include "webview/view_calls.h"
#include "webview/webview_surface.h"

namespace {

using tk::ChannelValue;

// Reads the script; past its end every read answers zero.
class Script {
public:
    // Borrows the bytes: the span doesn't own them, so the fuzzer's buffer has to outlive the
    // script.
    explicit Script(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    bool done() const { return _at >= _bytes.size(); }
    // A step cut short by the end of the input still completes, on zeros, instead of being
    // dropped.
    uint8_t byte() { return done() ? 0 : _bytes[_at++]; }
    // Big-endian: the first byte read is the most significant. With a single byte 01 left, the
    // seven zeros after it make the result 2 to the power 56, not 1. A first byte of 80 hex or
    // more gives a negative number.
    int64_t integer() {
        int64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value = value << 8 | byte();
        }
        return value;
    }
    // Reinterprets eight bytes as the bits of a double instead of converting a number, so that
    // NaN, infinities and denormals can turn up. The bytes 7F F0 and six zeros give plus infinity.
    double real() {
        const int64_t bits = integer();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // One byte chooses, so a table may hold at most 256 words for all of them to be reachable. An
    // exhausted script picks the first word.
    template <size_t N>
    std::string_view pick(const std::array<std::string_view, N>& words) {
        return words[byte() % N];
    }
    // Raw bytes, invalid UTF-8 and NUL included.
    std::string text() {
        const size_t length =
            std::min<size_t>(byte() % 24, _bytes.size() - std::min(_at, _bytes.size()));
        std::string result(reinterpret_cast<const char*>(_bytes.data() + _at), length);
        _at += length;
        return result;
    }

private:
    std::span<const uint8_t> _bytes;
    size_t _at = 0;
};

// A byte maps to an entry by its remainder, so adding, removing or moving entries changes what
// stored inputs do. The stated size has to match the list: one too large still compiles and leaves
// empty words at the end.
constexpr std::array<std::string_view, 17> kEventTypes = {"urlChanged",
                                                          "onLoadError",
                                                          "loadingStateChanged",
                                                          "historyChanged",
                                                          "securityStateChanged",
                                                          "titleChanged",
                                                          "cursorChanged",
                                                          "webMessageReceived",
                                                          "somethingElse",
                                                          "",
                                                          webview::calls::kContextMenuRequested,
                                                          webview::calls::kSelectPopupRequested,
                                                          webview::calls::kTooltipChanged,
                                                          webview::calls::kDownloadCompleted,
                                                          webview::calls::kDownloadFailed,
                                                          webview::calls::kSelectionChanged,
                                                          webview::calls::kFullscreenChanged};
// One pool for maps at every level, so that a field of one event also lands in another, or under
// the right name with a value of the wrong kind.
constexpr std::array<std::string_view, 32> kKeys = {"type",
                                                    "value",
                                                    "canGoBack",
                                                    "canGoForward",
                                                    "url",
                                                    "permissionKind",
                                                    "isUserInitiated",
                                                    "x",
                                                    "y",
                                                    "link",
                                                    "editable",
                                                    "hasSelection",
                                                    "id",
                                                    "left",
                                                    "top",
                                                    "width",
                                                    "height",
                                                    "items",
                                                    "label",
                                                    "group",
                                                    "disabled",
                                                    "selected",
                                                    "text",
                                                    "kind",
                                                    "fileName",
                                                    "path",
                                                    "multiple",
                                                    "message",
                                                    "origin",
                                                    "defaultText",
                                                    "accepted",
                                                    "accept"};
// Strings that code may parse further: JSON both complete and cut off, a URL, and a lone UTF-8
// lead byte with nothing after it, which isn't valid UTF-8.
constexpr std::array<std::string_view, 8> kWords = {
    "text", "none", "grabbing", "{\"a\": [1, 2.5, null]}", "[", "https://a.test/", "", "\xC3"};
constexpr std::array<std::string_view, 5> kMethods = {"permissionRequested", "loadUrl", "unknown",
                                                      webview::calls::kPageDialog,
                                                      webview::calls::kChooseFiles};

// Nesting is bounded by the modulus: from depth 4 on it drops from 9 to 7, which puts the list and
// map cases out of reach. A byte of 16 makes a list at depth 0 (16 % 9 = 7) but a small integer at
// depth 4 (16 % 7 = 2). Past the end of the script the zero byte yields an empty value, so the
// recursion also ends there.
ChannelValue value(Script& script, int depth = 0) {
    switch (script.byte() % (depth < 4 ? 9 : 7)) {
        case 0:
            return {};
        case 1:
            return script.byte() % 2 == 0;
        case 2:
            // The sign is kept, so a byte of FF hex gives -1. This favours small numbers on both
            // sides of zero, which eight raw bytes would seldom form.
            return static_cast<int64_t>(static_cast<int8_t>(script.byte()));
        case 3:
            return script.integer();
        case 4:
            return script.real();
        case 5:
            return std::string(script.pick(kWords));
        case 6:
            return script.text();
        case 7: {
            ChannelValue::List list;
            for (int n = script.byte() % 4; n > 0; --n) {
                list.push_back(value(script, depth + 1));
            }
            return list;
        }
        default: {
            ChannelValue::Map map;
            for (int n = script.byte() % 8; n > 0; --n) {
                // A key drawn twice keeps its later value, so the map can end up with fewer
                // entries than the count drawn.
                map.insert_or_assign(std::string(script.pick(kKeys)), value(script, depth + 1));
            }
            return map;
        }
    }
}

// The application, the native side's channels and a surface of a view that
// has been made; built once, as a fuzzing process runs many inputs.
class Harness {
public:
    // The order matters: the native handlers are in place before initialize() so that its calls
    // find an answer, the pump lets the replies through, and only then come the listeners and the
    // surface.
    Harness() {
        // Gives the same reply whatever the method. The id in it is the one that the names of the
        // view and event channels are built from.
        plugin.setMethodCallHandler([this](const tk::MethodCall&, const tk::MethodResponder& r) {
            r.success(ChannelValue::Map{{"textureId", textureId}});
        });
        view.setMethodCallHandler(
            [](const tk::MethodCall&, const tk::MethodResponder& r) { r.success(); });
        // Nothing is sent on listen or cancel; events come from step() alone.
        events.setStreamHandler([](const ChannelValue&) {}, [](const ChannelValue&) {});
        controller->initialize();
        tester.pump();
        // Someone listens to every stream, as the panel would.
        controller->url().listen([](const std::string&) {});
        controller->loadingState().listen([](webview::LoadingState) {});
        controller->onLoadError().listen([](webview::WebErrorStatus) {});
        controller->historyChanged().listen([](const webview::HistoryChanged&) {});
        controller->title().listen([](const std::string&) {});
        // The second callback takes the errors this stream carries and drops them.
        controller->webMessage().listen([](const nlohmann::json&) {}, [](std::exception_ptr) {});
        controller->contextMenuRequested().listen([](const webview::ContextMenuRequest&) {});
        // Answers from inside the event with the last option: index 2 for three options, and -1
        // for an empty list. The cast comes before the subtraction, as an unsigned size of 0 would
        // wrap round instead.
        controller->selectPopupRequested().listen([this](const webview::SelectPopupRequest& r) {
            controller->pickSelectItem(r.id, int64_t(r.options.size()) - 1);
        });
        controller->tooltipChanged().listen([](const webview::TooltipRequest&) {});
        controller->downloads().listen([](const webview::DownloadFinished&) {});
        controller->selections().listen([](const std::string&) {});
        controller->fullscreen().listen([](bool) {});
        // The parity of the message's length decides, so an input can reach both answers and gets
        // the same one each time: 4 bytes accept, 5 refuse.
        controller->setPageDialogCallback([](const webview::PageDialogRequest& request) {
            return tk::Future<webview::PageDialogAnswer>::value(
                {.accepted = request.message.size() % 2 == 0, .text = request.defaultText});
        });
        // With several files allowed, the request's own accept strings come back as the paths, so
        // that script text travels the return way too. Otherwise two paths answer a request for
        // one, the second of them relative.
        controller->setFilesRequested([](const webview::FileRequest& request) {
            return tk::Future<std::vector<std::string>>::value(
                request.multiple ? request.accept : std::vector<std::string>{"/a", "b"});
        });
        show();
    }

    // Ends because each step reads at least one byte. The harness isn't reset afterwards: the next
    // input starts with the controller, surface and window size this one left.
    void run(Script& script) {
        while (!script.done()) {
            step(script);
        }
        // Long enough for the answers that come later.
        tester.pump(std::chrono::milliseconds(50));
        // Takes the reported errors and drops them, since a report is no finding, and so that they
        // don't pile up over the inputs.
        tester.takeErrors();
    }

private:
    // Every surface shown shares the one controller. The key decides whether a new surface updates
    // the one on screen or replaces it.
    void show(tk::KeyPtr key = nullptr) {
        tester.pumpWidget(std::make_shared<tk::Align>(
            tk::Alignment::topLeft, std::make_shared<webview::Webview>(
                                        controller,
                                        [this](const std::string&, webview::WebviewPermissionKind,
                                               bool) { return decide(); },
                                        1024, 768, std::move(key))));
    }

    // Answers permission requests in turn with each decision, a failure, or
    // later.
    tk::Future<webview::WebviewPermissionDecision> decide() {
        // The count is raised first, so the first request gets the delayed answer, the next three
        // get the values 2, 0 and 1, and the fifth fails. The count runs on from one input to the
        // next.
        switch (++_decisions % 5) {
            case 0:
                return tk::Future<webview::WebviewPermissionDecision>::error(
                    tk::StateError("decided to fail"));
            case 1:
                return tk::Future<webview::WebviewPermissionDecision>::delayed(
                    std::chrono::milliseconds(5),
                    [] { return webview::WebviewPermissionDecision::allow; });
            default:
                return tk::Future<webview::WebviewPermissionDecision>::value(
                    static_cast<webview::WebviewPermissionDecision>(_decisions % 3));
        }
    }

    // One byte picks the action. Pointer events hold two of the twelve cases and so come up about
    // twice as often as the others. The pump at the end lets each step take effect before the next
    // one.
    void step(Script& script) {
        const std::string viewChannel = view.name();
        switch (script.byte() % 12) {
            case 0:
                // The braces evaluate from left to right, so the type is read from the script
                // before the value.
                events.success(ChannelValue::Map{{"type", std::string(script.pick(kEventTypes))},
                                                 {"value", value(script)}});
                break;
            case 1:
                // Here the whole event is arbitrary: it may lack a type or not be a map at all.
                events.success(value(script));
                break;
            case 2:
                events.error(tk::PlatformException(script.text(), script.text()));
                break;
            case 3:
                // A call from the native side to the application. Its result isn't waited for;
                // replies arrive during later pumps.
                view.invokeMethod(script.pick(kMethods), value(script));
                break;
            case 4: {
                const std::string bytes = script.text();
                // Sends raw bytes past the codec, so the receiving side has to decode whatever
                // they are. The text is read in a statement of its own, which fixes its place in
                // the script before the byte that picks the channel.
                messenger.sendFromNative(script.byte() % 2 ? events.name() : viewChannel,
                                         tk::Bytes(bytes.begin(), bytes.end()), nullptr);
                break;
            }
            case 5:
            case 6:
                tester.binding().handlePointerEvent(pointer(script));
                break;
            case 7:
                // The modulus counts on f12 being the last key: one added after it would never be
                // picked. Zero counts as held for both modifiers, so an exhausted script presses
                // shift and ctrl.
                tester.window().injectKey(
                    {.kind = static_cast<tk::KeyEvent::Kind>(script.byte() % 3),
                     .key = static_cast<tk::KeyEvent::Key>(
                         script.byte() % (static_cast<int>(tk::KeyEvent::Key::f12) + 1)),
                     .shift = script.byte() % 2 == 0,
                     .ctrl = script.byte() % 2 == 0});
                break;
            case 8:
                tester.window().injectText(script.text());
                break;
            case 9:
                // A fresh unique key matches no earlier one, so the old surface is discarded and a
                // new one built over the same controller. Without a key, a surface that had none
                // either is updated in place.
                show(script.byte() % 2 ? std::make_shared<tk::UniqueKey>() : nullptr);
                break;
            case 10:
                // Takes the surface out of the tree before putting one back, so that the
                // controller outlives a surface and then serves another.
                tester.pumpWidget(tk::SizedBox::shrink());
                show();
                break;
            default:
                // The added 1 keeps both sides above zero. Sizes run from 1 by 1 to 2041 by 1531,
                // so the window may be smaller or larger than the view.
                tester.window().resize({1.0 + script.byte() * 8, 1.0 + script.byte() * 6});
                break;
        }
        tester.pump();
    }

    // Kinds come in no sensible order, so an up may arrive without a down; only three pointer ids
    // are used, so that events often meet on the same one. Positions reach 1275 by 1020, beyond
    // the 1024 by 768 view. Radius, pressure and horizontal scroll may be NaN or infinite, while
    // vertical scroll stays within -128 to 127.
    static tk::PointerEvent pointer(Script& script) {
        return {.kind = static_cast<tk::PointerEventKind>(script.byte() % 6),
                .pointer = script.byte() % 3,
                .device = static_cast<tk::PointerDeviceKind>(script.byte() % 4),
                .buttons = script.byte() % 16,
                .position = {double(script.byte() * 5), double(script.byte() * 4)},
                .radiusMajor = script.real(),
                .pressure = script.real(),
                .scrollDelta = {script.real(), double(static_cast<int8_t>(script.byte()))}};
    }

    // Members are initialised in the order declared, and each of those below up to the controller
    // needs an earlier one: the messenger the tester's loop, the view channel the texture id, the
    // event channel the view channel's name. Keep that order.
    tk::WidgetTester tester{{1024, 768}};
    tk::BinaryMessenger messenger{tester.loop()};
    const int64_t textureId = tester.binding().textures().registerTexture();
    tk::NativeMethodChannel plugin{std::string(webview::kPluginChannelName), messenger};
    tk::NativeMethodChannel view{
        std::string(webview::kPluginChannelName) + "/" + std::to_string(textureId), messenger};
    tk::NativeEventChannel events{view.name() + "/events", messenger};
    std::shared_ptr<webview::WebviewController> controller =
        std::make_shared<webview::WebviewController>(messenger);
    int _decisions = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept for the life of the process: a fuzzer runs input after input.
    static Harness& harness = *new Harness;
    // An empty input makes a script that is done at once, so only the closing pump of run()
    // happens.
    Script script({data, size});
    harness.run(script);
    return 0;
}
