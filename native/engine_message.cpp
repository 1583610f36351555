/*
 * Turns the text of the browser's messages into typed values and refuses what has the wrong shape.
 * decodeEngineMessage sorts a message into reply, event or malformed; the read functions then pick
 * the fields of one kind of event or result out of its JSON. They share a few lookups that answer
 * with nothing instead of throwing, so a missing or mistyped required field makes the whole read
 * come back empty. Base64 has its own reader and writer, and the large data of a screencast frame
 * is kept away from the JSON parser.
 */
#include "native/engine_message.h"

#include <algorithm>
#include <array>

namespace native {
namespace {

using nlohmann::json;

// Deeper nesting than any message of the protocol; refused before parsing so
// that no recursion anywhere sees it.
constexpr int kMaxNesting = 64;

// Counts open brackets without parsing: 64 levels pass, the 65th is refused. Unbalanced closing
// brackets only lower the count and are left for the parser to reject.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character. Otherwise the quote in \" would seem to end the
                // string, and brackets in the text after it would be counted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The pointer leads into object and holds only while that is unchanged. Anything but an object
// gives nullptr, so callers can look into a value without checking its type first. A JSON null is
// a value like others and is found.
const json* field(const json& object, std::string_view name) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> text(const json& object, std::string_view name) {
    const json* value = field(object, name);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

// An optional text field: absent gives "", present with another type fails.
bool optionalText(const json& object, std::string_view name, std::string& out) {
    const json* value = field(object, name);
    if (!value) {
        return true;
    }
    // A JSON null counts as present, so it fails here rather than reading as "".
    if (!value->is_string()) {
        return false;
    }
    out = value->get<std::string>();
    return true;
}

std::optional<int64_t> integer(const json& object, std::string_view name) {
    const json* value = field(object, name);
    // A number written as 3.0 is a floating-point value to the JSON library and is refused.
    if (!value || !value->is_number_integer()) {
        return std::nullopt;
    }
    return value->get<int64_t>();
}

// A character's position is its six-bit value; decodeBase64 builds its table from this and
// encodeBase64 indexes it directly.
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A screencast frame as the engine writes it: its base64 comes first.
constexpr std::string_view kFrameStart = R"({"method":"Page.screencastFrame","params":{"data":")";

// The base64 of a frame written as the engine writes it, which is nearly
// all of the message, so that it can be cut out and the JSON reader need not
// go through it character by character: base64 holds nothing to unescape.
// Nothing for any other message, or when the data holds a backslash. What
// the JSON reader would refuse in it (a control character, a byte that is
// not UTF-8) the base64 reader refuses as well.
std::optional<std::string_view> frameData(std::string_view text) {
    // The match is byte for byte. A frame with other spacing or field order still decodes, only
    // through the JSON parser as a whole.
    if (!text.starts_with(kFrameStart)) {
        return std::nullopt;
    }
    const size_t end = text.find('"', kFrameStart.size());
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view data = text.substr(kFrameStart.size(), end - kFrameStart.size());
    // With a backslash in the data, the quote found above may be an escaped one and not the end of
    // the string.
    if (data.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    return data;
}

}  // namespace

EngineMessage decodeEngineMessage(std::string_view text) {
    const auto data = frameData(text);
    std::string withoutData;
    if (data) {
        withoutData.reserve(text.size() - data->size());
        // Leaves out only the base64, so the JSON now holds "data":"" and stays well formed. The
        // real data goes back in once params are read.
        withoutData.append(kFrameStart).append(text.substr(kFrameStart.size() + data->size()));
        // From here text views withoutData, while data still views the caller's buffer; both last
        // until the function returns.
        text = withoutData;
    }
    if (nestsTooDeep(text)) {
        return MalformedMessage{"nested too deeply"};
    }
    // With exceptions turned off, a text that does not parse gives a discarded value, tested next.
    json message = json::parse(text, nullptr, false);
    if (message.is_discarded()) {
        return MalformedMessage{"not JSON"};
    }
    if (!message.is_object()) {
        return MalformedMessage{"not an object"};
    }
    std::string sessionId;
    if (!optionalText(message, "sessionId", sessionId)) {
        return MalformedMessage{"sessionId is not a text"};
    }
    // An id makes the message a reply, whatever else it holds; only without one is it read as an
    // event.
    if (const json* id = field(message, "id")) {
        if (!id->is_number_integer()) {
            return MalformedMessage{"id is not an integer"};
        }
        EngineReply reply{.id = id->get<int64_t>()};
        if (const json* error = field(message, "error")) {
            // Qualified because the parameter text hides the function of that name.
            const auto errorText = native::text(*error, "message");
            if (!errorText) {
                return MalformedMessage{"error without a message"};
            }
            reply.error = *errorText;
            return reply;
        }
        const json* result = field(message, "result");
        if (!result || !result->is_object()) {
            return MalformedMessage{"reply without a result object"};
        }
        // Looked up again in message, since result points to const and could only be copied. The
        // session is not passed on: a reply is matched by its id alone.
        reply.result = std::move(message["result"]);
        return reply;
    }
    const auto method = native::text(message, "method");
    if (!method) {
        return MalformedMessage{"neither a reply nor an event"};
    }
    EngineEvent event{.method = *method, .sessionId = std::move(sessionId)};
    if (const json* params = field(message, "params")) {
        if (!params->is_object()) {
            return MalformedMessage{"params is not an object"};
        }
        event.params = std::move(message["params"]);
        if (data) {
            // Puts back what was cut out, so that an event looks the same whichever way it was
            // parsed.
            event.params["data"] = std::string(*data);
        }
    } else {
        // An event without params gets an empty object, so its readers find fields missing rather
        // than a null.
        event.params = json::object();
    }
    return event;
}

std::optional<ScreencastFrame> readScreencastFrame(const json& params) {
    auto data = text(params, "data");
    // This sessionId is a number within params, to be sent back in the acknowledgement, and not
    // the text that names the message's session.
    const auto ackId = integer(params, "sessionId");
    if (!data || !ackId) {
        return std::nullopt;
    }
    return ScreencastFrame{.data = std::move(*data), .ackId = *ackId};
}

std::optional<FrameNavigated> readFrameNavigated(const json& params) {
    const json* frame = field(params, "frame");
    if (!frame) {
        return std::nullopt;
    }
    auto id = text(*frame, "id");
    auto url = text(*frame, "url");
    std::string parentId;
    FrameNavigated navigated;
    if (!id || !url || !optionalText(*frame, "parentId", parentId) ||
        !optionalText(*frame, "unreachableUrl", navigated.unreachableUrl)) {
        return std::nullopt;
    }
    navigated.frameId = std::move(*id);
    navigated.url = std::move(*url);
    // A frame without a parent is the page's main frame; an absent parentId has left the text
    // empty.
    navigated.isMainFrame = parentId.empty();
    return navigated;
}

// The caller says whether this kind of event has a url. If it does, a missing one fails the read;
// if not, url is left at its default and not looked for.
std::optional<FrameEvent> readFrameEvent(const json& params, bool withUrl) {
    auto id = text(params, "frameId");
    if (!id) {
        return std::nullopt;
    }
    FrameEvent event{.frameId = std::move(*id)};
    if (withUrl) {
        auto url = text(params, "url");
        if (!url) {
            return std::nullopt;
        }
        event.url = std::move(*url);
    }
    return event;
}

std::optional<ExecutionContext> readExecutionContextCreated(const json& params) {
    const json* context = field(params, "context");
    if (!context) {
        return std::nullopt;
    }
    const auto id = integer(*context, "id");
    auto origin = text(*context, "origin");
    if (!id || !origin) {
        return std::nullopt;
    }
    ExecutionContext created{.id = *id, .origin = std::move(*origin)};
    // Without auxData the context is still returned, with frameId and isDefault at their defaults.
    if (const json* aux = field(*context, "auxData")) {
        if (!optionalText(*aux, "frameId", created.frameId)) {
            return std::nullopt;
        }
        const json* isDefault = field(*aux, "isDefault");
        // More lenient than frameId above: a missing or non-boolean isDefault reads as false
        // instead of failing the read.
        created.isDefault = isDefault && isDefault->is_boolean() && isDefault->get<bool>();
    }
    return created;
}

std::optional<int64_t> readExecutionContextDestroyed(const json& params) {
    return integer(params, "executionContextId");
}

std::optional<BindingCall> readBindingCalled(const json& params) {
    auto name = text(params, "name");
    // Handed on as plain text; what the page wrote in it is not parsed here.
    auto payload = text(params, "payload");
    const auto context = integer(params, "executionContextId");
    if (!name || !payload || !context) {
        return std::nullopt;
    }
    return BindingCall{
        .name = std::move(*name), .payload = std::move(*payload), .executionContextId = *context};
}

std::optional<TargetInfo> readTargetInfo(const json& params) {
    const json* info = field(params, "targetInfo");
    if (!info) {
        return std::nullopt;
    }
    auto id = text(*info, "targetId");
    auto type = text(*info, "type");
    auto url = text(*info, "url");
    TargetInfo target;
    if (!id || !type || !url || !optionalText(*info, "openerId", target.openerId)) {
        return std::nullopt;
    }
    target.targetId = std::move(*id);
    target.type = std::move(*type);
    target.url = std::move(*url);
    return target;
}

std::optional<std::string> readTargetDestroyed(const json& params) {
    return text(params, "targetId");
}

std::optional<std::string> readDetachedSession(const json& params) {
    return text(params, "sessionId");
}

std::optional<WindowOpen> readWindowOpen(const json& params) {
    auto url = text(params, "url");
    const json* gesture = field(params, "userGesture");
    // An absent userGesture reads as false below, but one that is no boolean makes the event
    // malformed.
    if (!url || (gesture && !gesture->is_boolean())) {
        return std::nullopt;
    }
    return WindowOpen{.url = std::move(*url), .userGesture = gesture && gesture->get<bool>()};
}

std::optional<PausedRequest> readRequestPaused(const json& params) {
    auto id = text(params, "requestId");
    const json* request = field(params, "request");
    if (!id || !request) {
        return std::nullopt;
    }
    // The url and method lie inside the request object, while the id lies beside it.
    auto url = text(*request, "url");
    auto method = text(*request, "method");
    if (!url || !method) {
        return std::nullopt;
    }
    return PausedRequest{
        .requestId = std::move(*id), .url = std::move(*url), .method = std::move(*method)};
}

std::optional<RequestSent> readRequestWillBeSent(const json& params) {
    auto id = text(params, "requestId");
    RequestSent sent;
    // Both fields may be absent and then stay empty; present with another type they fail the read.
    if (!id || !optionalText(params, "frameId", sent.frameId) ||
        !optionalText(params, "type", sent.type)) {
        return std::nullopt;
    }
    sent.requestId = std::move(*id);
    return sent;
}

std::optional<LoadingFailed> readLoadingFailed(const json& params) {
    auto id = text(params, "requestId");
    auto errorText = text(params, "errorText");
    const json* canceled = field(params, "canceled");
    // canceled may be absent, which means false; the id and the error text may not.
    if (!id || !errorText || (canceled && !canceled->is_boolean())) {
        return std::nullopt;
    }
    return LoadingFailed{.requestId = std::move(*id),
                         .errorText = std::move(*errorText),
                         .canceled = canceled && canceled->get<bool>()};
}

std::optional<std::string> readStringField(const json& result, std::string_view name) {
    return text(result, name);
}

std::optional<std::string> readNodeAttribute(const json& result, std::string_view name) {
    const json* node = field(result, "node");
    const json* attributes = node ? field(*node, "attributes") : nullptr;
    if (!attributes || !attributes->is_array()) {
        return std::nullopt;
    }
    // Names and values in turn.
    for (size_t i = 0; i + 1 < attributes->size(); i += 2) {
        // In ["id", "a", "class", "b"] the name "class" is met at i = 2 and gives "b". A last name
        // without a value is not looked at, by the loop's i + 1.
        const json& attribute = (*attributes)[i];
        const json& value = (*attributes)[i + 1];
        if (attribute.is_string() && attribute == name && value.is_string()) {
            return value.get<std::string>();
        }
    }
    return std::nullopt;
}

std::optional<NavigationHistory> readNavigationHistory(const json& result) {
    const auto current = integer(result, "currentIndex");
    const json* entries = field(result, "entries");
    // The index comes from the browser and is used on entries below, where one out of range would
    // be undefined behaviour. The size is cast to signed so that the comparison stays between
    // signed numbers.
    if (!current || !entries || !entries->is_array() || *current < 0 ||
        *current >= int64_t(entries->size())) {
        return std::nullopt;
    }
    // With index 1 of 3 entries both directions are open; with index 0 of 1 neither is.
    NavigationHistory history{.canGoBack = *current > 0,
                              .canGoForward = *current + 1 < int64_t(entries->size())};
    if (!optionalText((*entries)[size_t(*current)], "title", history.title)) {
        return std::nullopt;
    }
    if (history.canGoBack) {
        // An entry without an integer id leaves this empty while canGoBack stays true, so the two
        // must be checked separately.
        history.backEntryId = integer((*entries)[size_t(*current - 1)], "id");
    }
    if (history.canGoForward) {
        history.forwardEntryId = integer((*entries)[size_t(*current + 1)], "id");
    }
    return history;
}

std::optional<std::string> readPrimaryScreenId(const json& result) {
    const json* screens = field(result, "screenInfos");
    if (!screens || !screens->is_array()) {
        return std::nullopt;
    }
    for (const json& screen : *screens) {
        const json* primary = field(screen, "isPrimary");
        if (primary && primary->is_boolean() && primary->get<bool>()) {
            // The first primary screen decides: if it has no text id, the result is nothing and
            // later screens are not tried.
            return text(screen, "id");
        }
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    // Built once, on the first call. Every byte outside the alphabet maps to -1, including '='.
    static const std::array<int8_t, 256> values = [] {
        std::array<int8_t, 256> table;
        table.fill(-1);
        for (size_t i = 0; i < kBase64Alphabet.size(); ++i) {
            table[uint8_t(kBase64Alphabet[i])] = int8_t(i);
        }
        return table;
    }();
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    size_t padding = 0;
    // Counts at most two signs at the end. Any further '=' stays in the body, where its -1 makes
    // the text invalid.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    // Eight characters with one '=' have a body of 7, which gives 7 / 4 * 3 + 3 - 1 = 5 bytes. As
    // the length is a multiple of four and the padding at most two, a remainder of 1 cannot occur.
    const size_t body = text.size() - padding;
    // A last group of two or three characters carries one or two bytes.
    std::vector<uint8_t> bytes(body / 4 * 3 + (body % 4 ? body % 4 - 1 : 0));
    uint8_t* out = bytes.data();
    size_t i = 0;
    for (; i + 4 <= body; i += 4, out += 3) {
        const int8_t a = values[uint8_t(text[i])];
        const int8_t b = values[uint8_t(text[i + 1])];
        const int8_t c = values[uint8_t(text[i + 2])];
        const int8_t d = values[uint8_t(text[i + 3])];
        // The values are 0 to 63 or -1, so the combined value is negative exactly when one of the
        // four is: one test in place of four.
        if ((a | b | c | d) < 0) {
            return std::nullopt;
        }
        // Four values of six bits make three bytes: "TWFu" is 19, 22, 5, 46 and gives 77, 97, 110,
        // which is "Man".
        const uint32_t group = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | uint32_t(d);
        out[0] = uint8_t(group >> 16);
        out[1] = uint8_t(group >> 8);
        out[2] = uint8_t(group);
    }
    // The two or three characters left before the padding, gathered the same way; with no
    // remainder the loop does not run.
    uint32_t group = 0;
    for (size_t tail = i; tail < body; ++tail) {
        const int8_t value = values[uint8_t(text[tail])];
        if (value < 0) {
            return std::nullopt;
        }
        group = group << 6 | uint32_t(value);
    }
    // Two characters hold 12 bits, of which the lowest 4 are filler: "TQ==" is 19, 16, so 1232 >>
    // 4 = 77. Three hold 18 bits with 2 of filler. Filler bits are ignored, whatever their value.
    if (body - i == 2) {
        out[0] = uint8_t(group >> 4);
    } else if (body - i == 3) {
        out[0] = uint8_t(group >> 10);
        out[1] = uint8_t(group >> 2);
    }
    return bytes;
}

std::string encodeBase64(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes make (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (size_t j = 0; j < 3; ++j) {
            // Bytes missing from the last group count as zero, so that the shifts below are the
            // same for every group.
            group = group << 8 | (j < count ? uint8_t(bytes[i + j]) : 0);
        }
        for (size_t j = 0; j < 4; ++j) {
            // A group of count bytes needs count + 1 characters and '=' fills the rest: the single
            // byte "M" gives "TQ==".
            text.push_back(j <= count ? kBase64Alphabet[(group >> (18 - 6 * j)) & 63] : '=');
        }
    }
    return text;
}

}  // namespace native
