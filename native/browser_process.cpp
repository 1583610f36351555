#include "native/browser_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace native {
namespace {

// How long a browser whose pipe we closed may take to exit before we kill it.
// It keeps no state worth saving, and a busy machine makes it take seconds.
constexpr int kExitGraceMillis = 500;
// The janitor retries the removal while the browser's helpers, which outlive
// it by seconds on a busy machine, may still write into the folder.
constexpr int kRemovalAttempts = 480;
constexpr long kRemovalRetryNanos = 250'000'000;

[[noreturn]] void fail(const std::string& what) {
    throw EngineStartError(what + ": " + std::strerror(errno));
}

int pidfdOpen(pid_t pid) {
    return int(syscall(SYS_pidfd_open, pid, 0));
}

// The argv of a command as the exec functions want it. The strings must live
// as long as the result.
std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// In a child of a multithreaded process only async-signal-safe calls are
// allowed until exec; everything below keeps to them.
void resetSignalsInChild() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
}

// Moves each source descriptor to its target (0, 1, 2, ...) and closes every
// other one from the first free target on, so the child holds exactly these.
void arrangeDescriptorsInChild(const int* sources, int count) {
    int moved[8];
    for (int i = 0; i < count; ++i) {
        moved[i] = fcntl(sources[i], F_DUPFD, 10);
    }
    for (int i = 0; i < count; ++i) {
        dup2(moved[i], i);
    }
    syscall(SYS_close_range, count, ~0U, 0);
}

[[noreturn]] void runBrowserChild(pid_t parent, const int* descriptors, int errorPipe,
                                  const char* path, char* const* argv, char* const* envp) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(127);
    }
    resetSignalsInChild();
    // 0-2 /dev/null, 3 commands, 4 replies (the descriptors of the pipe
    // protocol, fixed by the browser), 5 the exec error report, which a
    // successful exec closes.
    const int arranged[6] = {descriptors[0], descriptors[1], descriptors[2],
                             descriptors[3], descriptors[4], errorPipe};
    arrangeDescriptorsInChild(arranged, 6);
    fcntl(5, F_SETFD, FD_CLOEXEC);
    execve(path, argv, envp);
    const int error = errno;
    [[maybe_unused]] ssize_t written = write(5, &error, sizeof error);
    _exit(127);
}

[[noreturn]] void runJanitorChild(const int* descriptors, const char* profile,
                                  char* const* removeArgv) {
    // Out of the terminal's process group, so that Ctrl+C on the application
    // does not take the janitor with it before it cleaned up. The endings
    // that reach the application and the janitor together (killall of the
    // program's name, which the janitor shares; a logout, which signals the
    // whole session) are signals it ignores: it ends when the lifeline
    // tells it that the application has gone, after cleaning up. Only
    // SIGKILL, which nothing can outlive, stops it earlier.
    setpgid(0, 0);
    resetSignalsInChild();
    for (const int ending : {SIGINT, SIGHUP, SIGTERM, SIGQUIT}) {
        signal(ending, SIG_IGN);
    }
    // 0-2 /dev/null, 3 the lifeline, 4 the browser's pidfd.
    arrangeDescriptorsInChild(descriptors, 5);
    // Waits until the lifeline closes: read gives 0 then, or an error other
    // than an interruption.
    char byte;
    ssize_t got;
    while ((got = read(3, &byte, 1)) > 0 || (got < 0 && errno == EINTR)) {
    }
    syscall(SYS_pidfd_send_signal, 4, SIGKILL, nullptr, 0);
    pollfd browserExit{.fd = 4, .events = POLLIN, .revents = 0};
    while (poll(&browserExit, 1, -1) < 0 && errno == EINTR) {
    }
    for (int attempt = 0; attempt < kRemovalAttempts && access(profile, F_OK) == 0; ++attempt) {
        const pid_t remover = fork();
        if (remover == 0) {
            execv(removeArgv[0], removeArgv);
            _exit(127);
        }
        if (remover > 0) {
            while (waitpid(remover, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (access(profile, F_OK) != 0) {
            break;
        }
        const timespec pause{.tv_sec = 0, .tv_nsec = kRemovalRetryNanos};
        nanosleep(&pause, nullptr);
    }
    _exit(0);
}

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

void reap(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Waits until the process behind pidfd has exited or the time is up.
bool waitForExit(int pidfd, int millis) {
    pollfd exited{.fd = pidfd, .events = POLLIN, .revents = 0};
    int ready;
    while ((ready = poll(&exited, 1, millis)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

// Our environment with the home and temporary folders moved into the
// profile: the browser keeps caches and crash reports under the home folder
// and its single-instance socket in the temporary folder, and nothing of it
// may outlive the run, even when the browser is killed.
std::vector<std::string> browserEnvironment(const std::string& profile) {
    static constexpr std::string_view kMoved[] = {
        "HOME=",           "TMPDIR=",        "XDG_CONFIG_HOME=",
        "XDG_CACHE_HOME=", "XDG_DATA_HOME=", "XDG_STATE_HOME="};
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable = *entry;
        if (std::none_of(std::begin(kMoved), std::end(kMoved),
                         [&](std::string_view moved) { return variable.starts_with(moved); })) {
            variables.emplace_back(variable);
        }
    }
    variables.push_back("HOME=" + profile);
    variables.push_back("TMPDIR=" + profile);
    return variables;
}

std::string temporaryRoot() {
    const char* root = std::getenv("TMPDIR");
    return root && *root ? root : "/tmp";
}

}  // namespace

std::string browserExecutable() {
    const char* path = std::getenv(kBrowserPathVariable);
    return path && *path ? path : kDefaultBrowserPath;
}

std::vector<std::string> browserArguments(const std::string& profileFolder, bool runningAsRoot) {
    std::vector<std::string> arguments = {
        "--headless=new",
        "--remote-debugging-pipe",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-gpu",
        "--disable-crash-reporter",
        // A page in a docked panel is never hidden from the user's point of
        // view; headless must not throttle it as a background tab.
        "--disable-renderer-backgrounding",
        "--disable-background-timer-throttling",
        "--disable-backgrounding-occluded-windows",
        // The browser's own window is never shown: the address bar's two
        // popups, which it would otherwise build and keep laying out from
        // the start, and the new-tab page of its first tab take the cores
        // that the pages need.
        "--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup",
        "--user-data-dir=" + profileFolder,
    };
    // The sandbox needs user namespaces that root does not get.
    if (runningAsRoot) {
        arguments.push_back("--no-sandbox");
    }
    arguments.push_back("about:blank");
    return arguments;
}

std::unique_ptr<BrowserProcess> BrowserProcess::start(const std::string& executable) {
    if (access(executable.c_str(), X_OK) != 0) {
        throw EngineStartError("The web browser engine was not found at " + executable +
                               ". Install Debian's chromium package (apt-get install "
                               "chromium) or set " +
                               kBrowserPathVariable + " to the browser's path.");
    }
    std::unique_ptr<BrowserProcess> process(new BrowserProcess());
    std::string profileTemplate = temporaryRoot() + "/workspace-browser-XXXXXX";
    if (!mkdtemp(profileTemplate.data())) {  // mode 0700
        fail("Could not create the browser's profile folder");
    }
    process->_profile = profileTemplate;

    std::vector<std::string> words = browserArguments(process->_profile, geteuid() == 0);
    words.insert(words.begin(), executable);
    const std::vector<char*> argv = argvOf(words);
    std::vector<std::string> variables = browserEnvironment(process->_profile);
    const std::vector<char*> envp = argvOf(variables);
    std::vector<std::string> removeWords = {"/bin/rm", "-rf", "--", process->_profile};
    const std::vector<char*> removeArgv = argvOf(removeWords);

    // A socket for the commands: writing to it after the browser died gives
    // EPIPE without raising SIGPIPE (MSG_NOSIGNAL), which a pipe cannot.
    int commands[2];
    int replies[2];
    int lifeline[2];
    int execError[2];
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0 ||
        pipe2(replies, O_CLOEXEC) != 0 || pipe2(lifeline, O_CLOEXEC) != 0 ||
        pipe2(execError, O_CLOEXEC) != 0) {
        fail("Could not create the pipes to the browser");
    }
    const pid_t parent = getpid();
    const int browserFds[5] = {devNull, devNull, devNull, commands[1], replies[1]};
    const pid_t pid = fork();
    if (pid == 0) {
        runBrowserChild(parent, browserFds, execError[1], argv[0], argv.data(), envp.data());
    }
    close(commands[1]);
    close(replies[1]);
    close(execError[1]);
    process->_commandFd = commands[0];
    process->_replyFd = replies[0];
    if (pid < 0) {
        close(execError[0]);
        close(devNull);
        fail("Could not start the browser");
    }
    process->_pid = pid;
    const int pidfd = pidfdOpen(pid);

    int execErrno = 0;
    ssize_t got;
    while ((got = read(execError[0], &execErrno, sizeof execErrno)) < 0 && errno == EINTR) {
    }
    close(execError[0]);

    const int janitorFds[5] = {devNull, devNull, devNull, lifeline[0], pidfd};
    const pid_t janitor = pidfd >= 0 ? fork() : -1;
    if (janitor == 0) {
        runJanitorChild(janitorFds, removeWords[3].c_str(), removeArgv.data());
    }
    close(lifeline[0]);
    close(devNull);
    if (pidfd >= 0) {
        close(pidfd);
    }
    process->_janitor = janitor;
    process->_lifeline = lifeline[1];
    if (got == sizeof execErrno) {
        errno = execErrno;
        const std::string reason = std::strerror(execErrno);
        process->stop();
        throw EngineStartError("The web browser engine at " + executable +
                               " could not be started: " + reason + ".");
    }
    if (janitor < 0) {
        process->stop();
        fail("Could not start the browser's clean-up helper");
    }
    return process;
}

BrowserProcess::~BrowserProcess() {
    stop();
}

void BrowserProcess::stop() {
    closeIfOpen(_commandFd);
    if (_pid > 0) {
        const int pidfd = pidfdOpen(_pid);
        if (pidfd < 0 || !waitForExit(pidfd, kExitGraceMillis)) {
            kill(_pid, SIGKILL);
        }
        if (pidfd >= 0) {
            close(pidfd);
        }
        reap(_pid);
        _pid = -1;
    }
    closeIfOpen(_replyFd);
    // The janitor removes the folder once the lifeline closes; without one
    // (it failed to start) we do it ourselves.
    closeIfOpen(_lifeline);
    if (_janitor > 0) {
        reap(_janitor);
        _janitor = -1;
    } else if (!_profile.empty()) {
        std::vector<std::string> removeWords = {"/bin/rm", "-rf", "--", _profile};
        const std::vector<char*> removeArgv = argvOf(removeWords);
        const pid_t remover = fork();
        if (remover == 0) {
            execv(removeArgv[0], removeArgv.data());
            _exit(127);
        }
        if (remover > 0) {
            reap(remover);
        }
    }
    _profile.clear();
}

}  // namespace native
