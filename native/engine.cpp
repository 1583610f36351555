/*
 * Runs one browser and carries messages between it and the UI thread. The pipe's reader thread
 * decodes each message, passes screencast frames straight to the decoder, holds page messages to a
 * budget and posts the rest to the loop. There _handle matches replies to waiting calls by id and
 * gives events to the owner. Tasks posted to the loop hold the engine weakly or not at all, since
 * they may run after it is gone. Once the pipe closes, pending and later calls are answered with
 * an error.
 */
#include "native/engine.h"

#include <utility>

#include "native/browser_process.h"
#include "native/devtools_pipe.h"
#include "native/frame_decoder.h"
#include "toolkit/async/event_loop.h"
#include "toolkit/core/error_report.h"

namespace native {
namespace {

constexpr const char* kExitedMessage = "The web browser engine exited.";

// Runs on the loop thread: callbacks from other threads post a task that calls it.
void report(const std::string& problem) {
    tk::reportError(std::make_exception_ptr(EngineProtocolError(problem)),
                    "while reading a message from the web browser engine");
}

}  // namespace

std::shared_ptr<Engine> Engine::start(const std::string& executable, tk::EventLoop& loop,
                                      tk::TextureRegistry& textures, Handlers handlers) {
    // The constructor is private, out of reach of make_shared, hence the plain new.
    std::shared_ptr<Engine> engine(new Engine(loop, std::move(handlers)));
    engine->_process = BrowserProcess::start(executable);
    // The decoder is made before the pipe because the reader thread hands frames to it. Its
    // callback captures the loop and not the engine, so a late report touches nothing that is
    // gone.
    engine->_decoder =
        std::make_unique<FrameDecoder>(textures, [&loop](const std::string& reason) {
            loop.post([reason] { report("dropped a screencast frame: " + reason); });
        });
    std::weak_ptr<Engine> weak = engine;
    engine->_pipe = std::make_unique<DevToolsPipe>(
        engine->_process->commandFd(), engine->_process->replyFd(),
        DevToolsPipe::Handlers{
            // The engine outlives its pipe, whose destructor joins the reader.
            .onMessage = [raw = engine.get()](std::string_view text) { raw->_onMessage(text); },
            .onDropped =
                [&loop](std::string reason) {
                    loop.post([reason = std::move(reason)] { report("dropped " + reason); });
                },
            .onClosed =
                [&loop, weak] {
                    loop.post([weak] {
                        if (auto engine = weak.lock()) {
                            engine->_onClosed();
                        }
                    });
                },
        });
    return engine;
}

Engine::Engine(tk::EventLoop& loop, Handlers handlers)
    : _loop(loop), _handlers(std::move(handlers)) {}

Engine::~Engine() {
    // The pipe first: its threads call into the decoder and into us.
    _pipe.reset();
    _decoder.reset();
    _process.reset();
}

// The process object is kept until destruction, so a pid can still come back after the browser has
// exited.
pid_t Engine::browserPid() const {
    return _process ? _process->pid() : -1;
}

const std::string& Engine::profileFolder() const {
    return _process->profileFolder();
}

void Engine::call(std::string_view method, nlohmann::json params, std::string_view sessionId,
                  ReplyHandler onReply) {
    // Ids start at 1. Frame acknowledgements use 0, so their replies never match a waiting call.
    const int64_t id = _nextId++;
    if (!_running) {
        if (onReply) {
            // Posted rather than called directly, so that a handler does not run inside call(),
            // whether or not the browser still lives.
            _loop.postTask([onReply = std::move(onReply), id] {
                onReply(EngineReply{.id = id, .error = kExitedMessage});
            });
        }
        return;
    }
    nlohmann::json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
    // A command without a session is addressed to the browser itself rather than to a page.
    if (!sessionId.empty()) {
        message["sessionId"] = sessionId;
    }
    // A call without a handler leaves no entry, and _handle drops its reply, even an error.
    if (onReply) {
        _pending.emplace(id, std::move(onReply));
    }
    // Replace invalid UTF-8 rather than throw: a text from the page may
    // carry anything.
    _pipe->send(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Engine::routeFrames(const std::string& sessionId, int64_t textureId) {
    std::lock_guard lock(_framesMutex);
    _frameTargets[sessionId] = textureId;
}

// Later frames of the session are dropped; one already submitted to the decoder is not called
// back.
void Engine::unrouteFrames(const std::string& sessionId) {
    std::lock_guard lock(_framesMutex);
    _frameTargets.erase(sessionId);
}

void Engine::_onMessage(std::string_view text) {
    EngineMessage message = decodeEngineMessage(text);
    auto* event = std::get_if<EngineEvent>(&message);
    if (event && _takeFrame(*event)) {
        return;
    }
    std::weak_ptr<Engine> weak = weak_from_this();
    // What a page says counts against its budget until the UI thread has
    // handled it; beyond the budget it is dropped here.
    std::string budgetedSession;
    // Stays 0 for messages outside the budget, which tells the posted task that there is nothing
    // to release.
    size_t budgeted = 0;
    if (event && event->method == "Runtime.bindingCalled") {
        switch (_pageMessages.admit(event->sessionId, text.size())) {
            case PageMessageBudget::Admission::queued:
                budgetedSession = event->sessionId;
                budgeted = text.size();
                break;
            case PageMessageBudget::Admission::firstDropped:
                // Only this first drop posts a task. One for every drop would flood the loop with
                // the very load the budget keeps away.
                _loop.post([weak, sessionId = event->sessionId] {
                    if (auto engine = weak.lock()) {
                        engine->_reportDroppedPageMessages(sessionId);
                    }
                });
                return;
            case PageMessageBudget::Admission::dropped:
                return;
        }
        // Read here, not on the UI thread, which has the user's input to
        // serve while a page floods.
        event->pageCall = readPageCall(event->params);
        // The call has been read out of params, so the raw text need not travel along. When it
        // could not be read, params stay as they came.
        if (event->pageCall) {
            event->params = nlohmann::json::object();
        }
    }
    _loop.post([weak, message = std::move(message), budgetedSession, budgeted]() mutable {
        if (auto engine = weak.lock()) {
            engine->_handle(std::move(message));
            if (budgeted > 0) {
                // Gives back the same number of bytes that was admitted on the reader thread,
                // after the handler is done with them.
                engine->_pageMessages.release(budgetedSession, budgeted);
            }
        }
    });
}

// At most one report a second per page, and none of the drops uncounted: a
// report that comes too early waits for the rest of the second.
void Engine::_reportDroppedPageMessages(const std::string& sessionId) {
    DropReports& reports = _dropReports[sessionId];
    reports.unreported += _pageMessages.takeDropped(sessionId);
    const auto now = std::chrono::steady_clock::now();
    // With a report at 10.0 s and an interval of one second, drops at 10.3 s start a timer for 0.7
    // s. Drops at 10.5 s only add to the count, as due is already set, and the timer reports them
    // all together.
    if (reports.last && now - *reports.last < ReportLimiter::kInterval) {
        if (!std::exchange(reports.due, true)) {
            std::weak_ptr<Engine> weak = weak_from_this();
            _loop.startTimer(*reports.last + ReportLimiter::kInterval - now, [weak, sessionId] {
                if (auto engine = weak.lock()) {
                    // Cleared before the call: if the interval is not quite over, the call must be
                    // able to start another timer.
                    engine->_dropReports[sessionId].due = false;
                    engine->_reportDroppedPageMessages(sessionId);
                }
            });
        }
        return;
    }
    reports.last = now;
    const size_t dropped = std::exchange(reports.unreported, 0);
    tk::reportError(std::make_exception_ptr(tk::Exception(
                        "A page sends messages faster than the application takes them: " +
                        std::to_string(dropped) + " dropped.")),
                    "while reading a message from a web page");
}

// True means the message is dealt with and must not go to the loop; that includes frames nobody
// has routed.
bool Engine::_takeFrame(const EngineEvent& event) {
    if (event.method != "Page.screencastFrame") {
        return false;
    }
    auto frame = readScreencastFrame(event.params);
    if (!frame) {
        return false;  // the UI thread reports it as malformed
    }
    int64_t textureId = 0;
    {
        // Held for the lookup only, so that routing on the loop thread does not wait for the pipe
        // or the decoder.
        std::lock_guard lock(_framesMutex);
        const auto found = _frameTargets.find(event.sessionId);
        if (found == _frameTargets.end()) {
            // Dropped without an acknowledgement, as no texture wants the session's frames.
            return true;
        }
        textureId = found->second;
    }
    // Acknowledged at once, so that the browser keeps streaming while we
    // decode; the decoder keeps only the newest frame anyway.
    nlohmann::json ack = {{"id", 0},
                          {"method", "Page.screencastFrameAck"},
                          {"params", {{"sessionId", frame->ackId}}},
                          {"sessionId", event.sessionId}};
    // The two sessionId fields differ: the inner one is the number that came with the frame, the
    // outer one names the page's session.
    _pipe->send(ack.dump());
    _decoder->submit(textureId, std::move(frame->data));
    return true;
}

void Engine::_handle(EngineMessage message) {
    if (auto* malformed = std::get_if<MalformedMessage>(&message)) {
        report("dropped a malformed message: " + malformed->reason);
        return;
    }
    if (auto* reply = std::get_if<EngineReply>(&message)) {
        auto found = _pending.find(reply->id);
        if (found == _pending.end()) {
            return;  // acknowledgements and replies nobody waits for
        }
        // Taken out of the map before it runs, because the handler may make calls of its own,
        // which change _pending.
        ReplyHandler onReply = std::move(found->second);
        _pending.erase(found);
        onReply(*reply);
        return;
    }
    auto& event = std::get<EngineEvent>(message);
    // Well-formed frames were taken on the reader thread, so one that arrives here could not be
    // read.
    if (event.method == "Page.screencastFrame") {
        report("dropped a malformed screencast frame");
        return;
    }
    if (_handlers.onEvent) {
        _handlers.onEvent(event);
    }
}

void Engine::_onClosed() {
    if (!_running) {
        return;
    }
    // Set before any handler runs: a call made from one is then answered with the error instead of
    // going to the closed pipe.
    _running = false;
    // Moved to a local map so that nothing a handler does can disturb the loop below, which goes
    // in the order the calls were made.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& [id, onReply] : pending) {
        onReply(EngineReply{.id = id, .error = kExitedMessage});
    }
    if (_handlers.onExit) {
        _handlers.onExit();
    }
}

}  // namespace native
