#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "native/engine_message.h"
#include "native/page_message_budget.h"
#include "native/report_limiter.h"
#include "toolkit/core/errors.h"

namespace tk {
class EventLoop;
class TextureRegistry;
}  // namespace tk

namespace native {

class BrowserProcess;
class DevToolsPipe;
class FrameDecoder;

// A malformed or oversized message from the browser, dropped and reported.
class EngineProtocolError : public tk::Exception {
public:
    using Exception::Exception;
};

// One running browser, seen from the UI thread: commands with their replies,
// events by session, and screencast frames, which never touch the UI thread
// (they are acknowledged and decoded on the way in and land in their
// texture).
//
// Loop thread only, except where noted. Everything the browser sends reaches
// the handlers as tasks on the loop.
class Engine : public std::enable_shared_from_this<Engine> {
public:
    // Gets the result object, or the engine's error message.
    using ReplyHandler = std::function<void(const EngineReply& reply)>;
    using EventHandler = std::function<void(const EngineEvent& event)>;

    struct Handlers {
        EventHandler onEvent;
        // The browser exited or its pipe broke. Pending replies have been
        // failed before it runs.
        std::function<void()> onExit;
    };

    // Starts the browser at executable. Throws EngineStartError.
    static std::shared_ptr<Engine> start(const std::string& executable, tk::EventLoop& loop,
                                         tk::TextureRegistry& textures, Handlers handlers);
    ~Engine();

    void call(std::string_view method, nlohmann::json params, std::string_view sessionId,
              ReplyHandler onReply = nullptr);

    // Frames of the session's screencast go to the texture.
    void routeFrames(const std::string& sessionId, int64_t textureId);
    void unrouteFrames(const std::string& sessionId);

    bool isRunning() const { return _running; }
    pid_t browserPid() const;
    const std::string& profileFolder() const;

private:
    Engine(tk::EventLoop& loop, Handlers handlers);

    // Reader thread.
    void _onMessage(std::string_view text);
    bool _takeFrame(const EngineEvent& event);
    // Loop thread.
    void _handle(EngineMessage message);
    void _reportDroppedPageMessages(const std::string& sessionId);
    void _onClosed();

    tk::EventLoop& _loop;
    Handlers _handlers;
    std::unique_ptr<BrowserProcess> _process;
    std::unique_ptr<FrameDecoder> _decoder;
    std::unique_ptr<DevToolsPipe> _pipe;
    std::map<int64_t, ReplyHandler> _pending;
    int64_t _nextId = 1;
    bool _running = true;
    // The reports of each session's dropped page messages: when the last
    // went, the drops since, and whether the next one is due on a timer.
    struct DropReports {
        std::optional<std::chrono::steady_clock::time_point> last;
        size_t unreported = 0;
        bool due = false;
    };
    std::map<std::string, DropReports, std::less<>> _dropReports;
    // Shared with the reader thread.
    PageMessageBudget _pageMessages;
    // Read by the reader thread.
    std::mutex _framesMutex;
    std::map<std::string, int64_t, std::less<>> _frameTargets;
};

}  // namespace native
