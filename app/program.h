#pragma once

#include <functional>

namespace app {

// Runs the workspace in a window of its own until the window is closed and
// answers the program's exit status. A measuring tool passes firstFrame to
// learn when the first frame is on screen; the program then ends there.
int runWorkspace(std::function<void()> firstFrame = {});

}  // namespace app
