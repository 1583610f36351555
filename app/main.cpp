// The workspace application: one window showing MyApp. Closing the window
// ends the program.

#include <cstdio>
#include <memory>

#include "app/my_app.h"
#include "native/webview_plugin.h"
#include "toolkit/async/event_loop.h"
#include "toolkit/core/errors.h"
#include "toolkit/platform/messenger.h"
#include "toolkit/platform/sdl_window.h"
#include "toolkit/widgets/binding.h"
#include "webview/webview.h"

int main() {
    try {
        tk::EventLoop loop(tk::EventLoop::ClockKind::real);
        tk::SdlWindow window(
            loop, {.title = "Workspace", .size = {1280, 800}, .minimumSize = {480, 320}});
        // The browser panel's web view talks to the headless browser host
        // through this messenger, which outlives the widget tree that uses it.
        tk::BinaryMessenger messenger(loop);
        webview::setPluginMessenger(&messenger);
        // The binding also quits the loop when the window is asked to close.
        tk::WidgetsBinding binding(window, loop);
        native::WebviewPlugin plugin(messenger, binding.textures(), loop,
                                     window.devicePixelRatio());
        binding.runApp(std::make_shared<app::MyApp>());
        loop.run();
    } catch (const tk::Exception& error) {
        std::fprintf(stderr, "workspace: %s\n", error.what());
        return 1;
    }
    return 0;
}
