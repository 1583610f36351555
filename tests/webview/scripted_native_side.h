#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/async/event_loop.h"
#include "toolkit/platform/native_channels.h"
#include "webview/webview.h"

namespace webview::testing {

// Plays the native web view plugin behind a messenger, as a test scripts it:
// "initialize" makes a view with the given texture id, every call is
// recorded as "method arguments", and each method is answered at once,
// failed, or held until the test answers it. The test pushes page events
// and asks permissions the way the plugin does.
class ScriptedNativeSide {
public:
    enum class Reply { answer, fail, hold };

    ScriptedNativeSide(tk::BinaryMessenger& messenger, int64_t textureId)
        : _textureId(textureId),
          _plugin(std::string(kPluginChannelName), messenger),
          _view(viewChannel(textureId), messenger),
          _events(viewChannel(textureId) + "/events", messenger) {
        const auto record = [this](const tk::MethodCall& call, const tk::MethodResponder& r) {
            calls.push_back(call.method + " " + call.arguments.toString());
            _respond(call.method, r);
        };
        _plugin.setMethodCallHandler(record);
        _view.setMethodCallHandler(record);
        _events.setStreamHandler([](const tk::ChannelValue&) {}, [](const tk::ChannelValue&) {});
    }

    static std::string viewChannel(int64_t textureId) {
        return std::string(kPluginChannelName) + "/" + std::to_string(textureId);
    }

    // How the following calls of method are answered.
    void script(const std::string& method, Reply reply) { _replies[method] = reply; }

    // The value that answers the following calls of method (nothing by default).
    void answerWith(const std::string& method, tk::ChannelValue value) {
        _values[method] = std::move(value);
    }

    // Answers (or fails) every held call of method, oldest first.
    void release(const std::string& method, bool succeed = true) {
        for (const tk::MethodResponder& responder : std::exchange(_held[method], {})) {
            _answer(method, responder, succeed);
        }
    }

    void pushEvent(const std::string& type, const tk::ChannelValue& value) {
        _events.success(tk::ChannelValue::Map{{"type", type}, {"value", value}});
    }

    // Asks the application as the plugin does; the reply arrives in answer
    // ("pending" until it has come).
    void ask(const std::string& method, const tk::ChannelValue& arguments, std::string& answer) {
        answer = "pending";
        _view.invokeMethod(method, arguments,
                           [&answer](const tk::ChannelValue& result, std::exception_ptr error) {
                               answer = error ? "error" : result.toString();
                           });
    }

    // Asks the application for files as the plugin does when the desktop
    // has no chooser; the reply arrives in answer like a permission's.
    void requestFiles(bool multiple, std::string& answer, tk::ChannelValue::List accept = {}) {
        ask("chooseFiles", tk::ChannelValue::Map{{"multiple", multiple}, {"accept", std::move(accept)}},
            answer);
    }

    void askPermission(const std::string& url, WebviewPermissionKind kind, std::string& answer) {
        ask("permissionRequested",
            tk::ChannelValue::Map{{"url", url},
                                  {"permissionKind", static_cast<int64_t>(kind)},
                                  {"isUserInitiated", true}},
            answer);
    }

    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;

private:
    void _respond(const std::string& method, const tk::MethodResponder& responder) {
        const auto scripted = _replies.find(method);
        const Reply reply = scripted == _replies.end() ? Reply::answer : scripted->second;
        if (reply == Reply::hold) {
            _held[method].push_back(responder);
        } else {
            _answer(method, responder, reply == Reply::answer);
        }
    }

    void _answer(const std::string& method, const tk::MethodResponder& responder, bool succeed) {
        if (!succeed) {
            responder.error(tk::PlatformException("scripted", method + " refused by the test"));
        } else if (method == "initialize") {
            responder.success(tk::ChannelValue::Map{{"textureId", _textureId}});
        } else if (const auto value = _values.find(method); value != _values.end()) {
            responder.success(value->second);
        } else {
            responder.success();
        }
    }

    int64_t _textureId;
    tk::NativeMethodChannel _plugin;
    tk::NativeMethodChannel _view;
    tk::NativeEventChannel _events;
    std::map<std::string, Reply> _replies;
    std::map<std::string, tk::ChannelValue> _values;
    std::map<std::string, std::vector<tk::MethodResponder>> _held;
};

}  // namespace webview::testing
