/*
 * Calls "initialize" over the plugin's method channel and checks the answer when the browser is
 * missing, can't be executed or exits at once, and while its start is held back. Messenger,
 * textures and plugin share one event loop, and answers arrive only while that loop runs, so each
 * test has to run it before looking at them. The last test checks how the browser's path is chosen
 * from the environment.
 */
#include "native/webview_plugin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/async/event_loop.h"
#include "toolkit/platform/channel_errors.h"
#include "toolkit/platform/messenger.h"
#include "toolkit/platform/method_channel.h"
#include "toolkit/platform/texture_registry.h"

namespace native {
namespace {

// Runs the loop until done() holds, for at most 10 s. The browser's end of
// the pipe closing is a real event; it comes fast.
void runUntil(tk::EventLoop& loop, const std::function<bool()>& done) {
    const tk::TimerId check = loop.startTimer(
        std::chrono::milliseconds(5),
        [&] {
            if (done())
                loop.quit();
        },
        true);
    // Running out of time just ends the loop and reports nothing. Callers must check the outcome
    // themselves, as initializeWith does with "no answer".
    const tk::TimerId limit = loop.startTimer(std::chrono::seconds(10), [&] { loop.quit(); });
    loop.run();
    // Both callbacks refer to the arguments of this call, so neither timer may outlive it.
    loop.cancelTimer(check);
    loop.cancelTimer(limit);
}

// What "initialize" answers with the browser at executable.
std::string initializeWith(const std::string& executable) {
    // Declared first and so destroyed last, because the objects below hold on to the loop.
    tk::EventLoop loop;
    tk::BinaryMessenger messenger(loop);
    tk::TextureRegistry textures(loop);
    WebviewPlugin plugin(messenger, textures, loop, 1.0, executable);
    std::optional<std::string> answer;
    tk::MethodChannel("dev.workspace.webview", messenger)
        .invokeMethod("initialize")
        .then([&](const tk::ChannelValue& reply) { answer = "created " + reply.toString(); })
        .catchError([&](std::exception_ptr error) {
            try {
                // An exception_ptr can't be inspected directly; rethrowing it gives access to the
                // code and message.
                std::rethrow_exception(error);
            } catch (const tk::PlatformException& e) {
                answer = e.code() + ": " + e.message();
            }
        });
    runUntil(loop, [&] { return answer.has_value(); });
    return answer.value_or("no answer");
}

TEST(WebviewPlugin, InitializeExplainsABrowserThatCannotRun) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/native-plugin-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string notABinary = std::string(folder) + "/chromium";
    // The temporary stream closes at the end of the statement, so the text is on file before
    // anything tries to run it.
    std::ofstream(notABinary) << "not a program";
    // With the execute bit set, the start fails on the file's content ("Exec format error") and
    // not on its permissions.
    chmod(notABinary.c_str(), 0755);

    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/chromium",
         "engine-unavailable: The web browser engine was not found at /nonexistent/chromium. "
         "Install Debian's chromium package (apt-get install chromium) or set WORKSPACE_CHROMIUM "
         "to the browser's path."},
        {notABinary, "engine-unavailable: The web browser engine at " + notABinary +
                         " could not be started: Exec format error."},
        // Starts, then exits at once without a word.
        {"/bin/true", "engine-error: No web view could be created: The web browser engine exited."},
    };
    for (const auto& [executable, answer] : cases) {
        EXPECT_EQ(initializeWith(executable), answer) << executable;
    }
    // rmdir removes only an empty folder, so the file has to go first.
    unlink(notABinary.c_str());
    rmdir(folder);
}

TEST(WebviewPlugin, InitializeWaitsWhileTheStartIsHeld) {
    tk::EventLoop loop;
    tk::BinaryMessenger messenger(loop);
    tk::TextureRegistry textures(loop);
    // Starts, then exits at once: every waiting view learns it.
    WebviewPlugin plugin(messenger, textures, loop, 1.0, "/bin/true");
    plugin.holdStart();
    std::vector<std::string> answers;
    for (const std::string call : {"first", "second"}) {
        tk::MethodChannel("dev.workspace.webview", messenger)
            .invokeMethod("initialize")
            .then(
                [&answers, call](const tk::ChannelValue&) { answers.push_back(call + " created"); })
            .catchError(
                [&answers, call](std::exception_ptr) { answers.push_back(call + " failed"); });
    }
    // Delivers the pending calls, so the empty list below means they are waiting and not merely
    // undelivered.
    loop.runUntilIdle();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(plugin.runningEngine(), nullptr) << "the browser started while held";

    plugin.releaseStart();
    // Checked before the loop runs again: releaseStart itself starts the browser.
    EXPECT_NE(plugin.runningEngine(), nullptr) << "the browser did not start when released";
    runUntil(loop, [&] { return answers.size() == 2; });
    EXPECT_EQ(answers, (std::vector<std::string>{"first failed", "second failed"}));
}

TEST(WebviewPlugin, TheBrowserPathCanBeOverridden) {
    // The variable may be set where the tests run, which would hide the default path.
    unsetenv("WORKSPACE_CHROMIUM");
    EXPECT_EQ(browserExecutable(), "/usr/lib/chromium/chromium");
    setenv("WORKSPACE_CHROMIUM", "/opt/chromium/chrome", 1);
    EXPECT_EQ(browserExecutable(), "/opt/chromium/chrome");
    unsetenv("WORKSPACE_CHROMIUM");
}

}  // namespace
}  // namespace native
