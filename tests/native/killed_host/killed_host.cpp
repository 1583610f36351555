// A host that the engine tests kill: it opens one web view, prints the
// browser's pid and profile folder, and runs until it is killed.
#include <cstdio>
#include <optional>

#include "native/webview_plugin.h"
#include "toolkit/async/event_loop.h"
#include "toolkit/platform/messenger.h"
#include "toolkit/platform/method_channel.h"
#include "toolkit/platform/texture_registry.h"

int main() {
    tk::EventLoop loop;
    tk::BinaryMessenger messenger(loop);
    tk::TextureRegistry textures(loop);
    native::WebviewPlugin plugin(messenger, textures, loop, 1.0);
    tk::MethodChannel("dev.workspace.webview", messenger)
        .invokeMethod("initialize")
        .then([&](const tk::ChannelValue&) {
            const native::Engine* engine = plugin.runningEngine();
            std::printf("%d %s\n", int(engine->browserPid()), engine->profileFolder().c_str());
            std::fflush(stdout);
        })
        .catchError([&](std::exception_ptr) {
            std::printf("failed\n");
            std::fflush(stdout);
            loop.quit();
        });
    loop.run();
    return 1;
}
