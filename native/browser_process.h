#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/errors.h"

namespace native {

// The browser could not be started: missing, not executable, or exec failed.
// The message says why and how to install it.
class EngineStartError : public tk::Exception {
public:
    using Exception::Exception;
};

// Where the browser lives: the environment variable below when packagers set
// it, Debian's binary otherwise (not the /usr/bin wrapper, which adds flags
// of its own and may print shell errors).
inline constexpr const char* kBrowserPathVariable = "WORKSPACE_CHROMIUM";
inline constexpr const char* kDefaultBrowserPath = "/usr/lib/chromium/chromium";
std::string browserExecutable();

// One headless Chromium speaking the DevTools protocol over a pipe, with a
// fresh private profile folder.
//
// Nothing outlives the application: the browser gets SIGKILL when the thread
// that started it ends (so start it from a long-lived thread, the UI
// thread), and a small janitor process, which holds only a lifeline to us,
// removes the profile folder once both we and the browser are gone, also
// when we are killed.
class BrowserProcess {
public:
    // Throws EngineStartError when the browser is missing or exec fails.
    static std::unique_ptr<BrowserProcess> start(const std::string& executable);

    ~BrowserProcess();
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    // We write commands to commandFd and read replies from replyFd. Closing
    // commandFd asks the browser to exit.
    int commandFd() const { return _commandFd; }
    int replyFd() const { return _replyFd; }
    pid_t pid() const { return _pid; }
    const std::string& profileFolder() const { return _profile; }

    // Closes the pipe, waits briefly for the browser to exit (then kills
    // it), reaps it, removes the profile folder and lets the janitor go.
    // Idempotent.
    void stop();

private:
    BrowserProcess() = default;

    pid_t _pid = -1;
    pid_t _janitor = -1;
    int _commandFd = -1;
    int _replyFd = -1;
    int _lifeline = -1;
    std::string _profile;
};

// The command line, without the executable: headless, pipe only, no
// background traffic, the given profile folder.
std::vector<std::string> browserArguments(const std::string& profileFolder, bool runningAsRoot);

}  // namespace native
