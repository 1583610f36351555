// Plays a faulty browser on the host's side of the pipe: arbitrary bytes cut
// into NUL-framed messages (arriving in pieces of any size, some over the
// size cap), decoded as replies and events, and read by every reader of event
// parameters and command results the host has, whatever the method says, so
// that a mistyped or missing field anywhere is met. Screencast frames go
// through the PNG decoder; page dialogs and the page script's messages become
// the application's calls and events. Nothing may fail but by refusing, and
// what is accepted must keep the promises the host relies on.
//
// The first input byte sets the size of the pieces; the rest is the stream.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "native/clipboard_bridge.h"
#include "native/engine_message.h"
#include "native/frame_decoder.h"
#include "native/fullscreen.h"
#include "native/load_errors.h"
#include "native/message_framer.h"
#include "native/page_dialogs.h"
#include "native/page_messages.h"
#include "native/page_popups.h"
#include "native/start_page.h"
#include "toolkit/core/errors.h"

namespace {

using namespace native;

// Small, so that inputs can cross it; the real cap only differs in size.
constexpr size_t kCap = 4096;

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void readFrame(const nlohmann::json& params) {
    const auto frame = readScreencastFrame(params);
    if (!frame) {
        return;
    }
    const auto result = decodePngFrame(frame->data);
    if (const auto* decoded = std::get_if<DecodedFrame>(&result)) {
        check(decoded->width > 0 && decoded->width <= kMaxFrameSide);
        check(decoded->height > 0 && decoded->height <= kMaxFrameSide);
        check(decoded->pixels.size() == size_t(decoded->width) * size_t(decoded->height));
    }
    if (const auto bytes = decodeBase64(frame->data)) {
        size_t padding = 0;
        while (padding < frame->data.size() &&
               frame->data[frame->data.size() - 1 - padding] == '=') {
            ++padding;
        }
        check(bytes->size() == frame->data.size() / 4 * 3 - padding);
    }
}

void readEvent(const EngineEvent& event) {
    check(event.params.is_object());
    const nlohmann::json& params = event.params;
    readFrame(params);
    readFrameNavigated(params);
    readFrameEvent(params, true);
    readFrameEvent(params, false);
    readExecutionContextCreated(params);
    readExecutionContextDestroyed(params);
    if (const auto call = readBindingCalled(params)) {
        const PageMessage message = parsePageMessage(call->payload);
        if (const auto* web = std::get_if<WebMessage>(&message)) {
            check(web->json.size() <= kMaxPageMessageBytes);
        } else if (const auto* menu = std::get_if<ContextMenuAsked>(&message)) {
            check(contextMenuEvent(*menu, {1, 2}, true, false)["link"].asString() == menu->link);
        } else if (const auto* tooltip = std::get_if<TooltipChanged>(&message)) {
            check(tooltipEvent(*tooltip, {1, 2})["text"].asString() == tooltip->text);
        } else if (const auto* select = std::get_if<SelectOpened>(&message)) {
            check(selectPopupEvent(*select)["items"].asList().size() == select->options.size());
        }
    }
    if (const auto dialog = pageDialogCall(params)) {
        check((*dialog)["kind"].kind() == tk::ChannelValue::Kind::integer);
        pageDialogAnswer(*dialog);
    }
    readTargetInfo(params);
    readTargetDestroyed(params);
    readDetachedSession(params);
    readWindowOpen(params);
    readRequestWillBeSent(params);
    if (const auto failed = readLoadingFailed(params)) {
        webErrorStatusForEngineError(failed->errorText);
    }
    if (const auto paused = readRequestPaused(params)) {
        if (const auto answer = answerStartPageRequest(paused->url)) {
            check(answer->status >= 200 && answer->status < 600);
        }
    }
}

void readReply(const EngineReply& reply) {
    if (reply.error) {
        return;
    }
    check(reply.result.is_object());
    readStringField(reply.result, "targetId");
    if (const auto errorText = readStringField(reply.result, "errorText")) {
        webErrorStatusForEngineError(*errorText);
    }
    readIsolatedWorld(reply.result);
    readFullscreen(reply.result);
    try {
        clipboardReply(reply.result);
    } catch (const tk::ArgumentError&) {
        // How a page's wrong answer is refused.
    }
    if (const auto history = readNavigationHistory(reply.result)) {
        const auto& entries = reply.result["entries"];
        const int64_t current = reply.result["currentIndex"].get<int64_t>();
        check(history->canGoBack == (current > 0));
        check(history->canGoForward == (current + 1 < int64_t(entries.size())));
    }
}

void readMessage(std::string_view text) {
    check(text.size() <= kCap);
    check(text.find('\0') == std::string_view::npos);
    const EngineMessage message = decodeEngineMessage(text);
    if (const auto* event = std::get_if<EngineEvent>(&message)) {
        readEvent(*event);
    } else if (const auto* reply = std::get_if<EngineReply>(&message)) {
        readReply(*reply);
    } else {
        check(!std::get<MalformedMessage>(message).reason.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t piece = size_t(data[0]) + 1;
    std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t oversized = 0;
    MessageFramer framer(kCap, readMessage, [&](size_t cap) {
        check(cap == kCap);
        ++oversized;
    });
    while (!stream.empty()) {
        const std::string_view next = stream.substr(0, piece);
        framer.feed(next);
        stream.remove_prefix(next.size());
    }
    // Each oversized message is reported once, after more than the cap of it
    // arrived.
    check(oversized <= (size - 1) / (kCap + 1));
    return 0;
}
