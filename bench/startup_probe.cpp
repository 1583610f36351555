// Starts the workspace as users do and ends the process at its first presented
// frame, printing how long that took. The process ends there at once, without
// closing the window or freeing anything, so that a timer of the whole process
// measures the start (libraries loaded before main included) and nothing else.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/program.h"

namespace {

double millisecondsOf(const timeval& time) {
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

}  // namespace

int main() {
    const auto start = std::chrono::steady_clock::now();
    return app::runWorkspace([start] {
        const std::chrono::duration<double, std::milli> wall =
            std::chrono::steady_clock::now() - start;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf(
            "first frame presented %.1f ms after main; %.1f ms of processor time since the "
            "program started (its libraries' loading included); at most %ld kB resident\n",
            wall.count(), millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime),
            usage.ru_maxrss);
        std::fflush(stdout);
        std::_Exit(0);
    });
}
