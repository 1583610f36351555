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

// The plugin with the browser at executable, and its calls' answers:
// "created <reply>" or "<code>: <message>".
struct PluginRun {
    explicit PluginRun(const std::string& executable)
        : plugin(messenger, textures, loop, 1.0, executable) {}

    std::string answerOf(tk::Future<tk::ChannelValue> reply) {
        std::optional<std::string> answer;
        reply.then([&](const tk::ChannelValue& value) { answer = "created " + value.toString(); })
            .catchError([&](std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const tk::PlatformException& e) {
                    answer = e.code() + ": " + e.message();
                }
            });
        runUntil(loop, [&] { return answer.has_value(); });
        return answer.value_or("no answer");
    }
    std::string initialize() {
        return answerOf(
            tk::MethodChannel("dev.workspace.webview", messenger).invokeMethod("initialize"));
    }

    tk::EventLoop loop;
    tk::BinaryMessenger messenger{loop};
    tk::TextureRegistry textures{loop};
    WebviewPlugin plugin;
};

// How many times the fake browser logging to log was told to start its
// screencast.
int screencastStarts(const char* log) {
    std::ifstream methods(log);
    int starts = 0;
    for (std::string method; std::getline(methods, method);) {
        starts += method == "Page.startScreencast";
    }
    return starts;
}

// What "initialize" answers with the browser at executable.
std::string initializeWith(const std::string& executable) {
    return PluginRun(executable).initialize();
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

// A navigation that moves the page to a new renderer leaves it between two
// documents for a moment, and a resize then stops the screencast but cannot
// start it again. The resize is done again once the new document has
// committed, whether the engine tells of the commit before its refusal or
// after it; the call's answer waits for it.
TEST(WebviewPlugin, AResizeBetweenTwoDocumentsRestartsTheScreencastAfterTheCommit) {
    for (const char* commit : {"before", "after"}) {
        SCOPED_TRACE(commit);
        char log[] = "/tmp/native-plugin-log-XXXXXX";
        close(mkstemp(log));
        setenv("FAKE_BROWSER_COMMIT", commit, 1);
        setenv("FAKE_BROWSER_LOG", log, 1);
        {
            PluginRun run(WORKSPACE_SOURCE_DIR "/tests/native/between_documents_browser.py");
            ASSERT_EQ(run.initialize(), R"(created {"textureId": 1})");
            tk::MethodChannel view("dev.workspace.webview/1", run.messenger);
            EXPECT_EQ(
                run.answerOf(view.invokeMethod("setSize", tk::ChannelValue::List{640.0, 480.0})),
                "created null");
        }
        EXPECT_EQ(screencastStarts(log), 3) << "the first page's, the refused one and its retry";
        unlink(log);
    }
    unsetenv("FAKE_BROWSER_COMMIT");
    unsetenv("FAKE_BROWSER_LOG");
}

// A frame captured from the page's former layout with nothing after it (the
// page is still) must not stay, whether it comes after a frame of the new
// layout or while the screencast is starting: the screencast starts again and
// brings the page as it is.
TEST(WebviewPlugin, AFrameOfTheFormerLayoutAfterAResizeIsCapturedAgain) {
    char log[] = "/tmp/native-plugin-log-XXXXXX";
    close(mkstemp(log));
    setenv("FAKE_BROWSER_LOG", log, 1);
    for (const char* stale : {"after", "before"}) {
        SCOPED_TRACE(std::string("a frame of the former layout ") + stale +
                     " the screencast's start is answered");
        std::ofstream(log, std::ios::trunc).flush();
        setenv("FAKE_BROWSER_STALE", stale, 1);
        PluginRun run(WORKSPACE_SOURCE_DIR "/tests/native/stale_frame_browser.py");
        ASSERT_EQ(run.initialize(), R"(created {"textureId": 1})");
        tk::MethodChannel view("dev.workspace.webview/1", run.messenger);
        EXPECT_EQ(run.answerOf(view.invokeMethod("setSize", tk::ChannelValue::List{64.0, 32.0})),
                  "created null");
        // The page's and the resize's starts, then one or more again: a
        // frame of the former screencast that comes while the resize's
        // starts may make one more.
        const auto capturedAgain = [&] {
            const tk::Image frame = run.textures.frame(1);
            return screencastStarts(log) >= 3 && frame.width == 64 && frame.height == 32;
        };
        runUntil(run.loop, capturedAgain);
        const tk::Image frame = run.textures.frame(1);
        EXPECT_TRUE(capturedAgain()) << screencastStarts(log) << " screencast starts, a frame of "
                                     << frame.width << "x" << frame.height << " shown";
    }
    unlink(log);
    unsetenv("FAKE_BROWSER_LOG");
    unsetenv("FAKE_BROWSER_STALE");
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
