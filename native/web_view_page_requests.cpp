// What the page asks of the view: its script's messages (cursor, title, web
// messages, menus, popups, tooltips), dialogs, fullscreen, files and
// downloads.

#include <filesystem>
#include <utility>

#include "native/engine_message.h"
#include "native/fullscreen.h"
#include "native/page_dialogs.h"
#include "native/page_messages.h"
#include "native/page_popups.h"
#include "native/page_script.h"
#include "native/web_view_internal.h"
#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "webview/view_calls.h"

namespace native {

using nlohmann::json;
using tk::ChannelValue;

void WebView::_onPageCall(const PageCall& call) {
    const auto found = _contexts.find(call.executionContextId);
    if (found == _contexts.end()) {
        return _reportPageProblem("unknown context",
                                  "A page message came from an unknown execution context.");
    }
    const ExecutionContext& context = found->second;
    const bool fromMainFrame = context.frameId == _targetId;
    const PageMessage& message = call.message;
    if (const auto* cursor = std::get_if<CursorChanged>(&message)) {
        _onCursorReported(context.frameId, cursor->name);
    } else if (const auto* title = std::get_if<TitleChanged>(&message)) {
        if (fromMainFrame) {
            _emitIfChanged("titleChanged", _title, title->title);
        }
    } else if (const auto* web = std::get_if<WebMessage>(&message)) {
        if (fromMainFrame) {
            _emit("webMessageReceived", web->json);
        }
    } else if (const auto* asked = std::get_if<PermissionAsked>(&message)) {
        _askPermission(context, asked->id, asked->kind, asked->isUserInitiated);
    } else if (const auto* menu = std::get_if<ContextMenuAsked>(&message)) {
        const auto [canGoBack, canGoForward] = _history.value_or(std::pair{false, false});
        const auto [x, y] = _input.pointer();
        _emit(webview::calls::kContextMenuRequested.data(),
              contextMenuEvent(*menu, {x, y}, canGoBack, canGoForward));
    } else if (std::holds_alternative<FullscreenChanged>(message)) {
        _checkFullscreen();
    } else if (const auto* select = std::get_if<SelectOpened>(&message)) {
        // Only the main document's controls: their box is in the view's
        // pixels.
        if (fromMainFrame) {
            _openSelect = {context.id, select->id};
            _emit(webview::calls::kSelectPopupRequested.data(), selectPopupEvent(*select));
        }
    } else if (const auto* tooltip = std::get_if<TooltipChanged>(&message)) {
        const auto [x, y] = _input.pointer();
        _emit(webview::calls::kTooltipChanged.data(), tooltipEvent(*tooltip, {x, y}));
    } else if (const auto* rejected = std::get_if<RejectedMessage>(&message)) {
        _reportPageProblem("page message", "Dropped a page message: " + rejected->reason);
    }
}

// Only the frame under the pointer decides the cursor. Any script of any
// frame can report what it likes through the binding, so the engine's own
// hit test at the pointer says whose report counts. A newer report of the
// same frame replaces one still being checked; another frame's does not, or
// a frame that reports without pause would keep every other frame's reports
// from counting.
void WebView::_onCursorReported(const std::string& frameId, std::string name) {
    const uint64_t report = ++_cursorReports[frameId];
    const auto [x, y] = _input.pointer();
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call("DOM.getNodeForLocation",
                  {{"x", int(x)},
                   {"y", int(y)},
                   {"includeUserAgentShadowDOM", true},
                   {"ignorePointerEventsNone", true}},
                  _sessionId,
                  [weak, report, frameId, name = std::move(name)](const EngineReply& reply) {
                      auto view = weak.lock();
                      if (!view) {
                          return;
                      }
                      // The session answers in order: when the newest check
                      // of a frame is answered, none of it is left.
                      const auto newest = view->_cursorReports.find(frameId);
                      if (newest == view->_cursorReports.end() || newest->second != report) {
                          return;
                      }
                      view->_cursorReports.erase(newest);
                      if (!reply.error && readStringField(reply.result, "frameId") == frameId) {
                          view->_emit("cursorChanged", name);
                      }
                  });
}

// Something a page sent that we drop: it goes to the error report, the page
// goes on.
void WebView::_reportPageProblem(std::string_view kind, const std::string& problem) {
    if (auto report = _reports.admit(kind, problem, ReportLimiter::Clock::now())) {
        tk::reportError(std::make_exception_ptr(tk::ArgumentError(*report)),
                        "while reading a message from a web page");
    }
}

// The page waits until its dialog is answered; whatever goes wrong on the
// way dismisses it, so that the page never hangs.
void WebView::_askPageDialog(const json& params) {
    const auto call = pageDialogCall(params);
    if (!call) {
        const EngineCommand dismiss = pageDialogAnswer({});
        return _engine->call(dismiss.method, dismiss.params, _sessionId);
    }
    std::weak_ptr<WebView> weak = weak_from_this();
    _methods.invokeMethod(
        webview::calls::kPageDialog, *call,
        [weak, session = _sessionId](const ChannelValue& reply, std::exception_ptr error) {
            auto view = weak.lock();
            // A page of another engine or session has no
            // dialog waiting.
            if (!view || !view->_engine || view->_sessionId != session) {
                return;
            }
            const EngineCommand answer = pageDialogAnswer(error ? ChannelValue() : reply);
            view->_engine->call(answer.method, answer.params, session);
        });
}

void WebView::_checkFullscreen() {
    std::weak_ptr<WebView> weak = weak_from_this();
    const EngineCommand world = isolatedWorld(_targetId);
    _engine->call(world.method, world.params, _sessionId, [weak](const EngineReply& made) {
        auto view = weak.lock();
        const auto context = made.error ? std::nullopt : readIsolatedWorld(made.result);
        if (!view || !view->_engine || !context) {
            return;
        }
        const EngineCommand query = fullscreenQuery(*context);
        view->_engine->call(
            query.method, query.params, view->_sessionId, [weak](const EngineReply& answered) {
                auto view = weak.lock();
                const auto fullscreen =
                    answered.error ? std::nullopt : readFullscreen(answered.result);
                if (view && fullscreen && *fullscreen != view->_fullscreen) {
                    view->_fullscreen = *fullscreen;
                    view->_emit(webview::calls::kFullscreenChanged.data(), *fullscreen);
                }
            });
    });
}

void WebView::_onFileChooserOpened(const json& params) {
    const auto input = params.find("backendNodeId");
    const auto mode = params.find("mode");
    // Only file inputs have a node to give files to.
    if (input == params.end() || !input->is_number_integer() || mode == params.end() ||
        !mode->is_string()) {
        return;
    }
    const int64_t inputNode = input->get<int64_t>();
    const bool multiple = *mode == "selectMultiple";
    // The types the input accepts are its attribute's: the event does not
    // tell them.
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call("DOM.describeNode", {{"backendNodeId", inputNode}}, _sessionId,
                  [weak, inputNode, multiple](const EngineReply& reply) {
                      auto view = weak.lock();
                      if (!view || !view->_engine) {
                          return;
                      }
                      FileRequest request{.multiple = multiple};
                      if (!reply.error) {
                          request.accept =
                              acceptedTypes(readNodeAttribute(reply.result, "accept").value_or(""));
                      }
                      view->_chooseFiles(inputNode, std::move(request));
                  });
}

void WebView::_chooseFiles(int64_t inputNode, FileRequest request) {
    std::weak_ptr<WebView> weak = weak_from_this();
    _host.fileChooser().choose(
        request, [weak, inputNode, request](std::optional<std::vector<std::string>> paths) {
            auto view = weak.lock();
            if (!view || !view->_engine) {
                return;
            }
            if (!paths) {
                return view->_askApplicationForFiles(inputNode, request);
            }
            view->_giveFiles(inputNode, request.multiple, std::move(*paths));
        });
}

void WebView::_askApplicationForFiles(int64_t inputNode, const FileRequest& request) {
    std::weak_ptr<WebView> weak = weak_from_this();
    _methods.invokeMethod(
        std::string(webview::calls::kChooseFiles),
        ChannelValue::Map{{"multiple", request.multiple},
                          {"accept", ChannelValue::List(request.accept.begin(), request.accept.end())}},
        [weak, inputNode, multiple = request.multiple](const ChannelValue& result,
                                                        std::exception_ptr error) {
            auto view = weak.lock();
            if (!view || !view->_engine || error || result.kind() != ChannelValue::Kind::list) {
                return;
            }
            std::vector<std::string> paths;
            for (const ChannelValue& path : result.asList()) {
                if (path.kind() == ChannelValue::Kind::string) {
                    paths.push_back(path.asString());
                }
            }
            view->_giveFiles(inputNode, multiple, std::move(paths));
        });
}

// Cancelled: the input keeps what it had and the page hears nothing.
void WebView::_giveFiles(int64_t inputNode, bool multiple, std::vector<std::string> paths) {
    json files = json::array();
    for (const std::string& path : paths) {
        std::error_code failed;
        if (std::filesystem::path(path).is_absolute() &&
            std::filesystem::is_regular_file(path, failed)) {
            files.push_back(path);
        }
    }
    if (files.empty()) {
        return;
    }
    if (!multiple) {
        files.erase(files.begin() + 1, files.end());
    }
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call("DOM.setFileInputFiles",
                  {{"files", std::move(files)}, {"backendNodeId", inputNode}}, _sessionId,
                  [weak](const EngineReply& reply) {
                      if (auto view = weak.lock(); view && reply.error) {
                          view->_reportPageProblem(
                              "file input", "The page's file input took no files: " + *reply.error);
                      }
                  });
}

void WebView::onDownloaded(const Downloads::Finished& finished) {
    if (finished.path.empty()) {
        return _emit(webview::calls::kDownloadFailed.data(),
                     ChannelValue::Map{{"fileName", finished.fileName}});
    }
    _emit(webview::calls::kDownloadCompleted.data(),
          ChannelValue::Map{{"fileName", finished.fileName}, {"path", finished.path.string()}});
}

}  // namespace native
