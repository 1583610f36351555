/*
 * Turns a binding call's params into one typed PageMessage, or a RejectedMessage with a reason.
 * readPageCall picks out the calls of our binding and hands the payload to parsePageMessage, which
 * checks size and nesting on the raw text, parses it, and branches on "kind" to a builder. A
 * builder runs checkFields before it reads fields, since those reads use at() and would throw on
 * an absent one, and then checks types and limits. No state is kept between calls.
 */
#include "native/page_messages.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "native/ascii.h"
#include "native/engine_message.h"
#include "native/page_script.h"

namespace native {
namespace {

using nlohmann::json;
using webview::WebviewPermissionKind;

// Standard CSS cursor keywords (and the prefixed forms pages still write) by
// the cursor name that stands for the same look.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kCursorNameByCss{{
    {"none", "none"},
    {"auto", "basic"},
    {"default", "basic"},
    {"pointer", "click"},
    {"not-allowed", "forbidden"},
    {"wait", "wait"},
    {"progress", "progress"},
    {"context-menu", "contextMenu"},
    {"help", "help"},
    {"text", "text"},
    {"vertical-text", "verticalText"},
    {"cell", "cell"},
    {"crosshair", "precise"},
    {"move", "move"},
    {"grab", "grab"},
    {"-webkit-grab", "grab"},
    {"grabbing", "grabbing"},
    {"-webkit-grabbing", "grabbing"},
    {"no-drop", "noDrop"},
    {"alias", "alias"},
    {"copy", "copy"},
    {"all-scroll", "allScroll"},
    {"ew-resize", "resizeLeftRight"},
    {"ns-resize", "resizeUpDown"},
    {"nwse-resize", "resizeUpLeftDownRight"},
    {"nesw-resize", "resizeUpRightDownLeft"},
    {"n-resize", "resizeUp"},
    {"s-resize", "resizeDown"},
    {"w-resize", "resizeLeft"},
    {"e-resize", "resizeRight"},
    {"nw-resize", "resizeUpLeft"},
    {"ne-resize", "resizeUpRight"},
    {"sw-resize", "resizeDownLeft"},
    {"se-resize", "resizeDownRight"},
    {"col-resize", "resizeColumn"},
    {"row-resize", "resizeRow"},
    {"zoom-in", "zoomIn"},
    {"-webkit-zoom-in", "zoomIn"},
    {"zoom-out", "zoomOut"},
    {"-webkit-zoom-out", "zoomOut"},
}};

// The kinds the page-side script asks for, by the names it sends.
constexpr std::array<std::pair<std::string_view, WebviewPermissionKind>, 5> kAskableKinds{{
    {"microphone", WebviewPermissionKind::microphone},
    {"camera", WebviewPermissionKind::camera},
    {"geoLocation", WebviewPermissionKind::geoLocation},
    {"notifications", WebviewPermissionKind::notifications},
    {"clipboardRead", WebviewPermissionKind::clipboardRead},
}};

RejectedMessage rejected(std::string reason) {
    return {std::move(reason)};
}

// A text of spaces alone gives an empty view. The result is a slice of the argument, not a copy:
// for " move" first is 1, the last kept character is at 4, and the length is 4 - 1 + 1 = 4.
std::string_view trimSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\n\r\f");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\n\r\f") - first + 1);
}

// Whether containers nest deeper than the limit anywhere in `text`, found
// in one cheap pass before the reader builds anything; brackets inside texts
// do not count. Malformed text is left for the reader to refuse.
bool nestsTooDeep(std::string_view text) {
    // Counts the containers open at this point: 64 nested brackets pass and the 65th returns true.
    // Bracket kinds are not matched against each other, since the parser refuses a mismatch.
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (char c : text) {
        if (inText) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxPageMessageDepth) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Null when `message` has exactly the fields "kind" and `fields`, else the
// reason why not.
std::optional<RejectedMessage> checkFields(const json& message,
                                           std::initializer_list<std::string_view> fields) {
    for (const auto& [key, value] : message.items()) {
        // The reason leaves out the unexpected key, which is page text that may be nearly as long
        // as the payload; the missing field named below comes from our own list.
        if (key != "kind" && std::ranges::find(fields, key) == fields.end()) {
            return rejected("unexpected field");
        }
    }
    for (std::string_view field : fields) {
        if (!message.contains(field)) {
            return rejected("missing field \"" + std::string(field) + "\"");
        }
    }
    return std::nullopt;
}

// A text field no longer than `maxBytes`, or why not.
std::variant<std::string, RejectedMessage> textField(const json& message, const char* field,
                                                     size_t maxBytes) {
    const json& value = message.at(field);
    if (!value.is_string()) {
        return rejected("\"" + std::string(field) + "\" is not a text");
    }
    const auto& text = value.get_ref<const std::string&>();
    // The limit counts UTF-8 bytes, not characters: "é" takes two. A text over it is refused
    // whole, not cut.
    if (text.size() > maxBytes) {
        return rejected("\"" + std::string(field) + "\" is longer than " +
                        std::to_string(maxBytes) + " bytes");
    }
    return text;
}

PageMessage cursorMessage(const json& message) {
    if (auto error = checkFields(message, {"cursor"})) {
        return *error;
    }
    auto css = textField(message, "cursor", kMaxCursorBytes);
    if (auto* error = std::get_if<RejectedMessage>(&css)) {
        return *error;
    }
    // Only a name from our table leaves here, not the page's CSS text; a keyword that the table
    // lacks still succeeds, as "basic".
    return CursorChanged{std::string(cursorNameForCss(std::get<std::string>(css)))};
}

// A message of one text field, which becomes the one member of Message.
template <typename Message>
PageMessage oneTextMessage(const json& message, const char* field, size_t maxBytes) {
    if (auto error = checkFields(message, {field})) {
        return *error;
    }
    auto text = textField(message, field, maxBytes);
    if (auto* error = std::get_if<RejectedMessage>(&text)) {
        return *error;
    }
    return Message{std::move(std::get<std::string>(text))};
}

// The reader keeps every integer from 0 up as unsigned; negative ones and
// reals are refused with it.
bool isAskId(const json& id) {
    // The type test must come first: get<uint64_t>() would convert -1 or 1.5 instead of refusing
    // it. The upper bound also keeps the callers' cast to int64_t exact.
    return id.is_number_unsigned() && id.get<uint64_t>() >= 1 &&
           id.get<uint64_t>() <= uint64_t(kMaxPermissionId);
}

PageMessage permissionMessage(const json& message) {
    if (auto error = checkFields(message, {"id", "permission", "userInitiated"})) {
        return *error;
    }
    const json& id = message.at("id");
    if (!isAskId(id)) {
        return rejected("\"id\" is not an integer from 1 to 2^53 - 1");
    }
    const json& permission = message.at("permission");
    // The is_string() test guards get_ref(), which throws on another type. With it, a number or
    // null matches no entry and ends in the same rejection as an unknown name.
    const auto askable = std::ranges::find_if(kAskableKinds, [&](const auto& entry) {
        return permission.is_string() && permission.get_ref<const std::string&>() == entry.first;
    });
    if (askable == kAskableKinds.end()) {
        return rejected("\"permission\" is not a permission that pages can ask for");
    }
    const json& userInitiated = message.at("userInitiated");
    if (!userInitiated.is_boolean()) {
        return rejected("\"userInitiated\" is not a boolean");
    }
    return PermissionAsked{int64_t(id.get<uint64_t>()), askable->second, userInitiated.get<bool>()};
}

// The value is written out again from the parsed tree, not copied from the payload, so what is
// forwarded is well-formed JSON. dump() throws on invalid UTF-8, but parse() has already refused
// such a payload.
PageMessage webMessage(const json& message) {
    if (auto error = checkFields(message, {"value"})) {
        return *error;
    }
    // Numbers may come out longer than they went in ("1e15"), so the cap
    // holds for what we forward as well.
    std::string json = message.at("value").dump();
    if (json.size() > kMaxPageMessageBytes) {
        return rejected("\"value\" is larger than " + std::to_string(kMaxPageMessageBytes) +
                        " bytes when written");
    }
    return WebMessage{std::move(json)};
}

PageMessage contextMenuMessage(const json& message) {
    if (auto error = checkFields(message, {"link", "editable", "selection"})) {
        return *error;
    }
    auto link = textField(message, "link", kMaxLinkBytes);
    if (auto* error = std::get_if<RejectedMessage>(&link)) {
        return *error;
    }
    const json& editable = message.at("editable");
    const json& selection = message.at("selection");
    if (!editable.is_boolean() || !selection.is_boolean()) {
        return rejected("\"editable\" and \"selection\" are not both booleans");
    }
    return ContextMenuAsked{std::move(std::get<std::string>(link)), editable.get<bool>(),
                            selection.get<bool>()};
}

std::variant<SelectOption, RejectedMessage> selectOption(const json& item) {
    if (!item.is_object()) {
        return rejected("an item is not an object");
    }
    if (auto error = checkFields(item, {"label", "group", "disabled", "selected"})) {
        return *error;
    }
    auto label = textField(item, "label", kMaxOptionBytes);
    auto group = textField(item, "group", kMaxOptionBytes);
    for (auto* text : {&label, &group}) {
        if (auto* error = std::get_if<RejectedMessage>(text)) {
            return *error;
        }
    }
    const json& disabled = item.at("disabled");
    const json& selected = item.at("selected");
    if (!disabled.is_boolean() || !selected.is_boolean()) {
        return rejected("\"disabled\" and \"selected\" are not both booleans");
    }
    return SelectOption{std::move(std::get<std::string>(label)),
                        std::move(std::get<std::string>(group)), disabled.get<bool>(),
                        selected.get<bool>()};
}

// One bad item refuses the whole message rather than being left out: the page is answered with an
// option's index, so a skipped item would shift the ones after it.
PageMessage selectMessage(const json& message) {
    if (auto error =
            checkFields(message, {"id", "left", "top", "width", "height", "items"})) {
        return *error;
    }
    if (!isAskId(message.at("id"))) {
        return rejected("\"id\" is not an integer from 1 to 2^53 - 1");
    }
    SelectOpened opened{.id = int64_t(message.at("id").get<uint64_t>())};
    // The pointers lead into opened, so the loop fills its four members in place. Integers count
    // as numbers and become doubles; a negative position, such as a left of -5, is kept.
    for (auto [field, value] : {std::pair{"left", &opened.left}, {"top", &opened.top},
                                {"width", &opened.width}, {"height", &opened.height}}) {
        const json& number = message.at(field);
        if (!number.is_number()) {
            return rejected("\"" + std::string(field) + "\" is not a number");
        }
        *value = number.get<double>();
    }
    const json& items = message.at("items");
    // The count is checked before the loop, so at most 10000 options are built; an empty list is
    // accepted.
    if (!items.is_array() || items.size() > kMaxSelectOptions) {
        return rejected("\"items\" is not a list of at most " +
                        std::to_string(kMaxSelectOptions) + " options");
    }
    for (const json& item : items) {
        auto option = selectOption(item);
        if (auto* error = std::get_if<RejectedMessage>(&option)) {
            return *error;
        }
        opened.options.push_back(std::move(std::get<SelectOption>(option)));
    }
    return opened;
}

}  // namespace

// The order of the checks matters: the size limit bounds the work of the nesting scan, and the
// scan bounds the depth of the tree before parse() builds it. Kinds are compared exactly, so
// "Cursor" is an unknown kind.
PageMessage parsePageMessage(std::string_view payload) {
    if (payload.size() > kMaxPageMessageBytes) {
        return rejected("payload is larger than " + std::to_string(kMaxPageMessageBytes) +
                        " bytes");
    }
    if (nestsTooDeep(payload)) {
        return rejected("payload nests deeper than " + std::to_string(kMaxPageMessageDepth) +
                        " levels");
    }
    // With exceptions off, malformed text comes back as a discarded value, which must be tested
    // for before anything reads from it.
    const json message = json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (message.is_discarded()) {
        return rejected("payload is not JSON");
    }
    if (!message.is_object() || !message.contains("kind") || !message.at("kind").is_string()) {
        return rejected("payload is not an object with a text \"kind\"");
    }
    const auto& kind = message.at("kind").get_ref<const std::string&>();
    if (kind == "cursor") {
        return cursorMessage(message);
    }
    if (kind == "title") {
        return oneTextMessage<TitleChanged>(message, "title", kMaxTitleBytes);
    }
    if (kind == "permission") {
        return permissionMessage(message);
    }
    if (kind == "message") {
        return webMessage(message);
    }
    if (kind == "contextMenu") {
        return contextMenuMessage(message);
    }
    if (kind == "fullscreen") {
        // With an empty list, checkFields lets through "kind" alone.
        if (auto error = checkFields(message, {})) {
            return *error;
        }
        return FullscreenChanged{};
    }
    if (kind == "tooltip") {
        return oneTextMessage<TooltipChanged>(message, "text", kMaxTooltipBytes);
    }
    if (kind == "select") {
        return selectMessage(message);
    }
    return rejected("unknown kind");
}

// For "url(a.png) 4 4, POINTER" the part after the last comma is " POINTER", trimmed to "POINTER",
// which matches "pointer" and gives "click". The returned view points at constant text, not into
// cssCursor, so it stays valid after the argument is gone.
std::string_view cursorNameForCss(std::string_view cssCursor) {
    const size_t lastComma = cssCursor.rfind(',');
    const std::string_view keyword = trimSpaces(
        lastComma == std::string_view::npos ? cssCursor : cssCursor.substr(lastComma + 1));
    for (const auto& [css, name] : kCursorNameByCss) {
        if (equalsIgnoringAsciiCase(css, keyword)) {
            return name;
        }
    }
    // Also reached with an empty keyword, as when the text ends in a comma.
    return "basic";
}

// The name is compared before the payload is parsed, so calls of other bindings cost no parsing
// here. A bad payload of our own binding still returns a PageCall, holding a RejectedMessage, so
// that its reason reaches the caller.
std::optional<PageCall> readPageCall(const json& params) {
    const auto call = readBindingCalled(params);
    if (!call || call->name != kPageBindingName) {
        return std::nullopt;
    }
    return PageCall{call->executionContextId, parsePageMessage(call->payload)};
}

}  // namespace native
