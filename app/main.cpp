// The workspace application: one window showing MyApp. Closing the window
// ends the program.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/my_app.h"
#include "native/webview_plugin.h"
#include "tabs/theme/default_themes/classic_theme.h"
#include "toolkit/async/event_loop.h"
#include "toolkit/core/errors.h"
#include "toolkit/painting/icon_data.h"
#include "toolkit/painting/text_layout.h"
#include "toolkit/platform/messenger.h"
#include "toolkit/platform/sdl_window.h"
#include "toolkit/widgets/binding.h"
#include "webview/webview.h"

namespace {

// Loading fonts takes about as long as opening the window, and neither needs
// the other: the faces of the workspace's labels, tab titles and tab icons
// load on another thread meanwhile.
void preloadWorkspaceFonts() {
    const tabs::TabbedViewThemeData theme = tabs::ClassicTheme::build();
    tk::preloadFonts({
        tk::defaultTextStyle(),
        theme.tab.textStyle(),
        {.fontSize = theme.tab.buttonIconSize(), .fontFamily = tk::icons::webAsset.fontFamily},
    });
}

double millisecondsOf(const timeval& time) {
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

// With WORKSPACE_STARTUP_REPORT set, the program measures its own start: it
// prints the time from main to its first presented frame, and the processor
// time used by then (the loading of its libraries included), and ends.
void reportFirstFrame(tk::WidgetsBinding& binding, tk::EventLoop& loop,
                      std::chrono::steady_clock::time_point start) {
    if (std::getenv("WORKSPACE_STARTUP_REPORT") == nullptr) {
        return;
    }
    binding.addPostFrameCallback([&loop, start] {
        const std::chrono::duration<double, std::milli> wall =
            std::chrono::steady_clock::now() - start;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr,
                     "workspace: first frame presented %.1f ms after main; %.1f ms of processor "
                     "time since the program started; at most %ld kB resident\n",
                     wall.count(), millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime),
                     usage.ru_maxrss);
        loop.quit();
    });
}

}  // namespace

int main() {
    const auto start = std::chrono::steady_clock::now();
    try {
        preloadWorkspaceFonts();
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
        reportFirstFrame(binding, loop, start);
        loop.run();
    } catch (const tk::Exception& error) {
        std::fprintf(stderr, "workspace: %s\n", error.what());
        return 1;
    }
    return 0;
}
