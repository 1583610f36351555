#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/testing/test_http_server.h"
#include "native/webview_plugin.h"
#include "toolkit/async/event_loop.h"
#include "toolkit/async/stream.h"
#include "toolkit/platform/messenger.h"
#include "toolkit/platform/method_channel.h"
#include "toolkit/platform/texture_registry.h"

namespace native::testing {

// The application's side of the plugin against the real engine: a loop, the
// messenger and texture registry, the plugin, and one view played through
// its channels the way the web view controller drives them.
class EngineHarness {
public:
    // What a call brought: its result, or "error <code>: <message>".
    struct Outcome {
        std::optional<tk::ChannelValue> value;
        std::string error;
    };

    explicit EngineHarness(std::string executable = browserExecutable(),
                           double devicePixelRatio = 1);
    ~EngineHarness();

    tk::EventLoop& loop() { return _loop; }
    WebviewPlugin& plugin() { return *_plugin; }
    tk::TextureRegistry& textures() { return _textures; }

    // Runs the loop until done() holds or the time is up; returns done().
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(15));

    Outcome initialize();
    Outcome call(const std::string& method, tk::ChannelValue arguments = {});
    // Loads url and waits until its load completed (a start, then an end).
    bool load(const std::string& url);

    int64_t textureId() const { return _textureId; }
    // Events received so far on the view's event channel, oldest first.
    const std::vector<tk::ChannelValue>& events() const { return _events; }
    // Waits for an event of type after the first `from` events whose value
    // matches (any value when matches is empty).
    bool waitForEvent(const std::string& type, size_t from,
                      const std::function<bool(const tk::ChannelValue&)>& matches = nullptr);
    // The events from index from on, one per line, for failure messages.
    std::string describeEvents(size_t from) const;
    // Permission requests asked so far, and the answer given to the next ones.
    const std::vector<tk::ChannelValue>& permissionRequests() const { return _permissionRequests; }
    void answerPermissions(tk::ChannelValue answer) { _permissionAnswer = std::move(answer); }
    // The application's file chooser: the requests it got, and what it
    // answers the next ones.
    const std::vector<tk::ChannelValue>& fileRequests() const { return _fileRequests; }
    void chooseFiles(tk::ChannelValue paths) { _chosenFiles = std::move(paths); }
    // The next requests wait, as they do in front of a user, until
    // answerHeldPermissions() answers them all.
    void holdPermissions() { _holdingPermissions = true; }
    void answerHeldPermissions(tk::ChannelValue answer);
    // The same for the pages' dialogs; the absent value (the first answer)
    // dismisses them.
    const std::vector<tk::ChannelValue>& pageDialogs() const { return _pageDialogs; }
    void answerPageDialogs(tk::ChannelValue answer) { _pageDialogAnswer = std::move(answer); }

    // The page as the engine draws it at this moment (Page.captureScreenshot),
    // as base64 PNG; nothing when the engine refused.
    std::optional<std::string> captureScreenshot();

    // The newest frame's pixel at (x, y) as 0xRRGGBB; nothing without a frame.
    std::optional<uint32_t> pixel(int x, int y) const;
    bool waitForPixel(int x, int y, uint32_t rgb);

private:
    // Runs the loop until the reply comes, or gives up as runUntil does.
    Outcome _await(tk::Future<tk::ChannelValue> reply);

    tk::EventLoop _loop;
    tk::BinaryMessenger _messenger{_loop};
    tk::TextureRegistry _textures{_loop};
    std::unique_ptr<WebviewPlugin> _plugin;
    int64_t _textureId = 0;
    std::optional<tk::MethodChannel> _view;
    tk::StreamSubscription _subscription;
    std::vector<tk::ChannelValue> _events;
    std::vector<tk::ChannelValue> _permissionRequests;
    tk::ChannelValue _permissionAnswer;
    std::vector<tk::ChannelValue> _fileRequests;
    tk::ChannelValue _chosenFiles;
    bool _holdingPermissions = false;
    std::vector<tk::Completer<tk::ChannelValue>> _heldPermissions;
    std::vector<tk::ChannelValue> _pageDialogs;
    tk::ChannelValue _pageDialogAnswer;
};

// Whether two colors 0xRRGGBB differ by at most tolerance in each channel
// (pages blend colours at the edges of what they draw).
bool closeColor(uint32_t a, uint32_t b, int tolerance = 40);

}  // namespace native::testing
