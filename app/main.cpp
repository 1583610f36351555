// The workspace application: one window showing MyApp. Closing the window
// ends the program.

#include <cstdio>
#include <memory>

#include "app/my_app.h"
#include "toolkit/async/event_loop.h"
#include "toolkit/core/errors.h"
#include "toolkit/platform/sdl_window.h"
#include "toolkit/widgets/binding.h"

int main() {
    try {
        tk::EventLoop loop(tk::EventLoop::ClockKind::real);
        tk::SdlWindow window(
            loop, {.title = "Workspace", .size = {1280, 800}, .minimumSize = {480, 320}});
        // The binding also quits the loop when the window is asked to close.
        tk::WidgetsBinding binding(window, loop);
        binding.runApp(std::make_shared<app::MyApp>());
        loop.run();
    } catch (const tk::Exception& error) {
        std::fprintf(stderr, "workspace: %s\n", error.what());
        return 1;
    }
    return 0;
}
