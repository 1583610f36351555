#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "native/browser_process.h"
#include "native/downloads.h"
#include "native/engine.h"
#include "native/web_view.h"
#include "toolkit/platform/native_channels.h"

namespace tk {
class BinaryMessenger;
class EventLoop;
class TextureRegistry;
}  // namespace tk

namespace native {

// The native web view plugin: answers "initialize" on the plugin channel
// "dev.workspace.webview" with a new view's texture id, and runs one
// headless browser for all views, started on the first "initialize" and
// again after it died when a view loads.
//
// Construct and destroy on the loop thread, which must live as long as the
// application (the browser dies with the thread that started it).
class WebviewPlugin final : private WebView::Host {
public:
    WebviewPlugin(tk::BinaryMessenger& messenger, tk::TextureRegistry& textures,
                  tk::EventLoop& loop, double devicePixelRatio,
                  std::string executable = browserExecutable());
    // Closes the browser and waits for it; the profile folder is removed.
    ~WebviewPlugin();
    WebviewPlugin(const WebviewPlugin&) = delete;
    WebviewPlugin& operator=(const WebviewPlugin&) = delete;

    // While the start is held, "initialize" calls wait and no browser
    // starts; releaseStart() answers them in the order they came. The
    // program holds the browser back until its first frame is on screen:
    // the browser takes a core for about a second while it starts, and the
    // window would otherwise share the machine with it.
    void holdStart();
    void releaseStart();

    // The window's ratio changed: every view's page is laid out and sent
    // in frames at the new one. Anything but a positive number changes
    // nothing.
    void setDevicePixelRatio(double devicePixelRatio);

    // The running browser, for tests and measurements; null when none runs.
    const Engine* runningEngine() const { return _engine.get(); }
    Engine* runningEngine() { return _engine.get(); }
    // The engine's session of the view's page; empty when it has none.
    std::string sessionOf(int64_t textureId) const;

private:
    std::shared_ptr<Engine> engine() override;
    double devicePixelRatio() const override { return _devicePixelRatio; }
    PortalFileChooser& fileChooser() override { return _fileChooser; }
    tk::TextureRegistry& textures() override { return _textures; }

    // Gives the browser's screen our ratio, then has every view send its
    // metrics again.
    void _applyScreenRatio();
    void _sendViewMetrics();
    void _reportScreenProblem(const std::string& problem);
    void _initialize(tk::MethodResponder responder);
    void _onEvent(const EngineEvent& event);
    void _onTarget(const EngineEvent& event);
    // Told in the view whose page started it (a frame inside a page of ours
    // is told in the first view).
    void _onDownloaded(const Downloads::Finished& finished);
    void _onExit();

    tk::BinaryMessenger& _messenger;
    tk::TextureRegistry& _textures;
    tk::EventLoop& _loop;
    double _devicePixelRatio;
    std::string _executable;
    std::shared_ptr<Engine> _engine;
    // The running browser's; made anew with each, in the download folder
    // of that moment.
    std::unique_ptr<Downloads> _downloads;
    PortalFileChooser _fileChooser{_loop};
    bool _startHeld = false;
    std::vector<tk::MethodResponder> _heldCalls;
    std::map<int64_t, std::shared_ptr<WebView>> _views;
    // Pages that our views opened, by target id, with their opener's session.
    std::map<std::string, std::string> _popups;
};

}  // namespace native
