#include "app/program.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "app/my_app.h"
#include "native/embedded_files.h"
#include "native/webview_plugin.h"
#include "tabs/theme/default_themes/classic_theme.h"
#include "toolkit/async/event_loop.h"
#include "toolkit/core/errors.h"
#include "toolkit/painting/icon_data.h"
#include "toolkit/painting/text_layout.h"
#include "toolkit/platform/atk/atk_bridge.h"
#include "toolkit/platform/messenger.h"
#include "toolkit/platform/sdl_window.h"
#include "toolkit/semantics/semantics_tree.h"
#include "toolkit/widgets/binding.h"
#include "webview/webview.h"

namespace app {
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

// Compiled in, drawn for the window from the program's icon (app/CMakeLists.txt).
std::string_view windowIcon() {
    return *native::findEmbeddedFile(native::windowIconFiles(), "workspace.png");
}

void startAccessibility(tk::WidgetsBinding& binding, tk::SdlWindow& window,
                        std::optional<tk::SemanticsTree>& semantics,
                        std::optional<tk::AtkBridge>& accessibility) {
    semantics.emplace(binding, "Workspace");
    try {
        accessibility.emplace(
            *semantics, binding.loop(),
            tk::AtkBridge::Options{
                .applicationName = "workspace",
                .windowOrigin =
                    [&window] {
                        int x = 0;
                        int y = 0;
                        SDL_GetWindowPosition(window.sdlWindow(), &x, &y);
                        return tk::Offset{double(x), double(y)};
                    },
                .devicePixelRatio = [&window] { return window.devicePixelRatio(); },
            });
    } catch (const tk::StateError& error) {
        std::fprintf(stderr, "workspace: screen readers cannot see it: %s\n", error.what());
        semantics.reset();
    }
}

}  // namespace

int runWorkspace(std::function<void()> firstFrame) {
    try {
        preloadWorkspaceFonts();
        tk::EventLoop loop(tk::EventLoop::ClockKind::real);
        tk::SdlWindow window(loop, {.title = "Workspace",
                                    .size = {1280, 800},
                                    .minimumSize = {480, 320},
                                    .iconPng = windowIcon()});
        // The browser panel's web view talks to the headless browser host
        // through this messenger, which outlives the widget tree that uses it.
        tk::BinaryMessenger messenger(loop);
        webview::setPluginMessenger(&messenger);
        // The binding also quits the loop when the window is asked to close.
        tk::WidgetsBinding binding(window, loop);
        native::WebviewPlugin plugin(messenger, binding.textures(), loop,
                                     window.devicePixelRatio());
        binding.devicePixelRatioChanges().addListener(
            [&plugin, &window] { plugin.setDevicePixelRatio(window.devicePixelRatio()); });
        // The browser panel asks for its browser when it is first built; the
        // browser starts once the first frame is on screen, since it takes a
        // core for about a second to start and would slow the window's start.
        // A task of its own, so that the frame's own work ends first.
        plugin.holdStart();
        binding.addPostFrameCallback(
            [&loop, &plugin] { loop.postTask([&plugin] { plugin.releaseStart(); }); });
        binding.runApp(std::make_shared<MyApp>());
        // Screen readers see the workspace from the frame after the first:
        // starting the bridge talks to the accessibility bus, which the first
        // frame must not wait for. Without a session bus there is no
        // accessibility bus either.
        std::optional<tk::SemanticsTree> semantics;
        std::optional<tk::AtkBridge> accessibility;
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
            binding.addPostFrameCallback([&] {
                loop.postTask(
                    [&] { startAccessibility(binding, window, semantics, accessibility); });
            });
        }
        if (firstFrame) {
            binding.addPostFrameCallback([&loop, firstFrame = std::move(firstFrame)] {
                firstFrame();
                loop.quit();
            });
        }
        loop.run();
    } catch (const tk::Exception& error) {
        std::fprintf(stderr, "workspace: %s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace app
