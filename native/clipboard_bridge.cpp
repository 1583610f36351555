/*
 * Turns clipboard calls from the application into a browser command, and the page's answer back
 * into a channel value. clipboardCommand checks the arguments, then wraps the embedded editing
 * script and its arguments in one Runtime.evaluate expression. Because that command asks for
 * returnByValue, clipboardReply finds the text itself in the result. Text is held to
 * kMaxClipboardBytes in both directions, and bad input or a failed script ends in
 * tk::ArgumentError.
 */
#include "native/clipboard_bridge.h"

#include <cmath>
#include <string>

#include "native/embedded_files.h"
#include "toolkit/core/errors.h"
#include "webview/view_calls.h"

namespace native {
namespace {

using tk::ChannelValue;
namespace calls = webview::calls;

// Loaded once, on first use. editing.js must be an expression that yields a function, since
// evaluation puts the call's parentheses directly after it.
const std::string& editingScript() {
    static const std::string script(*findEmbeddedFile(pageScriptFiles(), "editing.js"));
    return script;
}

[[noreturn]] void refuse(std::string_view method, std::string_view problem) {
    throw tk::ArgumentError("Invalid arguments for \"" + std::string(method) +
                            "\": " + std::string(problem));
}

// The result is a reference, so arguments must outlive its use.
const std::string& textOf(std::string_view method, const ChannelValue& arguments) {
    if (arguments.kind() != ChannelValue::Kind::map) {
        refuse(method, "expected a map with a text \"text\", got " + arguments.toString());
    }
    const ChannelValue& text = arguments["text"];
    if (text.kind() != ChannelValue::Kind::string) {
        refuse(method, "expected a map with a text \"text\", got " + arguments.toString());
    }
    if (text.asString().size() > kMaxClipboardBytes) {
        refuse(method, "the text is longer than " + std::to_string(kMaxClipboardBytes) + " bytes");
    }
    return text.asString();
}

// arguments is a map: textOf checked it.
double coordinateOf(std::string_view method, const ChannelValue& arguments, const char* name) {
    const ChannelValue& value = arguments[name];
    if (value.kind() == ChannelValue::Kind::integer) {
        return double(value.asInt());
    }
    // JSON has no NaN or infinity and the library writes them as null, so they are refused before
    // they can reach the script.
    if (value.kind() != ChannelValue::Kind::real || !std::isfinite(value.asDouble())) {
        refuse(method, std::string(name) + " must be a finite number, got " + value.toString());
    }
    return value.asDouble();
}

// JSON texts are JavaScript literals: the arguments reach the script as
// values, never as code.
EngineCommand evaluation(std::string_view method, const nlohmann::json& text = nullptr,
                         double x = 0, double y = 0) {
    const auto arguments = nlohmann::json::array({method, text, x, y});
    // A text that is not UTF-8 arrives with replacement characters.
    const std::string list =
        arguments.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Dropping the outer brackets turns the array into a call's argument list: [m,"hi",3.0,4.5]
    // becomes (m,"hi",3.0,4.5).
    const std::string expression =
        editingScript() + "(" + list.substr(1, list.size() - 2) + ")";
    // The page's clipboard events and commands need the user's activation,
    // which the user's own shortcut or menu entry gave.
    return {"Runtime.evaluate",
            {{"expression", expression}, {"returnByValue", true}, {"userGesture", true}}};
}

}  // namespace

// Gives nullopt for a method that is not a clipboard call. The calls without a text ignore their
// arguments.
std::optional<EngineCommand> clipboardCommand(std::string_view method,
                                              const ChannelValue& arguments) {
    if (method == calls::kCopy || method == calls::kCut || method == calls::kSelectAll ||
        method == calls::kSelectedText) {
        return evaluation(method);
    }
    if (method == calls::kPaste) {
        return evaluation(method, textOf(method, arguments));
    }
    if (method == calls::kPasteAt) {
        // textOf must run first, as coordinateOf relies on its map check.
        const std::string& text = textOf(method, arguments);
        return evaluation(method, text, coordinateOf(method, arguments, "x"),
                          coordinateOf(method, arguments, "y"));
    }
    return std::nullopt;
}

ChannelValue clipboardReply(const nlohmann::json& result) {
    // Checked first because a script that throws also gets a "result", which describes the thrown
    // value.
    if (result.contains("exceptionDetails")) {
        throw tk::ArgumentError("The page failed to run the clipboard command.");
    }
    const nlohmann::json* value = nullptr;
    if (const auto remote = result.find("result"); remote != result.end() && remote->is_object()) {
        if (const auto found = remote->find("value"); found != remote->end()) {
            value = &*found;
        }
    }
    // A script that returns undefined has no "value", so it gives the empty ChannelValue just as
    // null does; an empty string stays a text.
    if (value == nullptr || value->is_null()) {
        return {};
    }
    if (!value->is_string()) {
        throw tk::ArgumentError("The page gave a clipboard text that is not a text.");
    }
    const std::string& text = value->get_ref<const std::string&>();
    if (text.size() > kMaxClipboardBytes) {
        throw tk::ArgumentError("The page's clipboard text is longer than " +
                                std::to_string(kMaxClipboardBytes) + " bytes.");
    }
    return text;
}

}  // namespace native
