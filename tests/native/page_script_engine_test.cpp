// The page script run by the real engine: headless Chromium loads a harness
// page (tests/native/page_script_harness) whose stand-ins for the host's
// binding and the engine's permission-gated calls record what reaches them,
// runs every scenario there and leaves the outcomes in the page, which the
// engine prints.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "native/page_script.h"

// POSIX leaves it to the program to declare this variable. It is passed on to posix_spawn so that
// the engine inherits the environment of the test.
extern char** environ;

namespace native {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The engine is started from this fixed path, without a search through PATH, and the test fails at
// once when nothing is there.
constexpr const char* kChromium = "/usr/lib/chromium/chromium";

// Owns a fresh folder for one run and removes it with everything in it, the browser profile
// included, when the scope ends, also when an ASSERT leaves the test early.
struct TemporaryFolder {
    fs::path path;
    TemporaryFolder() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "page-script-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { fs::remove_all(path); }
};

// What the engine prints of the document once its virtual clock ran out, or
// "" when it did not end within a minute (it is then killed).
std::string dumpDom(const fs::path& page, const fs::path& profile) {
    // The profile folder is a new one for each run, so no permission or setting from an earlier
    // run or from the user's own browser can change the outcomes.
    std::vector<std::string> args = {kChromium,
                                     "--headless=new",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--user-data-dir=" + profile.string(),
                                     "--virtual-time-budget=10000",
                                     "--dump-dom",
                                     "file://" + page.string()};
    // Chromium refuses to start as root with its sandbox on. The flag goes in at position 1
    // because argv[0] must stay the program path.
    if (geteuid() == 0) {
        args.insert(args.begin() + 1, "--no-sandbox");
    }
    // These pointers refer to the buffers of the strings in args, so args must be complete by now
    // and must not change until the spawn. The list ends with a null pointer, as posix_spawn
    // requires.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int out[2];
    // With O_CLOEXEC the engine does not inherit the two pipe descriptors themselves. It keeps
    // only the copy that dup2 places on its standard output, since that copy does not carry the
    // flag.
    if (pipe2(out, O_CLOEXEC) != 0) {
        return "";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Log lines of the engine are thrown away and kept apart from the document on standard output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kChromium, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end: as long as it is open, read never reports the end of
    // the stream and the loop below would run into its deadline.
    close(out[1]);
    // posix_spawn returns an error number instead of setting errno. No child exists in this case,
    // so the function leaves before it could wait for one.
    if (spawned != 0) {
        close(out[0]);
        return "";
    }

    std::string dom;
    // One deadline covers the whole run. The time left is worked out anew in each round, so an
    // engine that keeps printing small pieces cannot stretch the minute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{out[0], POLLIN, 0};
        // A result of 0 from poll means that time ran out and a negative one that it failed. Both
        // end the engine and discard what was read so far, so that half a document is never taken
        // for a result.
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0) {
            kill(pid, SIGKILL);
            dom.clear();
            break;
        }
        char buffer[65536];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        // Zero is the normal end: the write end was closed, and poll reports that as ready too.
        // What was collected is kept.
        if (got <= 0) {
            break;
        }
        dom.append(buffer, size_t(got));
    }
    close(out[0]);
    // Reaps the child on the normal path and after a kill alike, so no zombie stays behind. The
    // exit status is not looked at; the printed document decides.
    waitpid(pid, nullptr, 0);
    return dom;
}

// The text of <pre id="results">, which the serializer escapes as HTML.
std::string resultsText(const std::string& dom) {
    const std::string open = "<pre id=\"results\">";
    const size_t start = dom.find(open);
    // When the opening tag is missing, start is npos and this search finds nothing either, so one
    // check afterwards covers both.
    const size_t end = dom.find("</pre>", start);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    std::string text = dom.substr(start + open.size(), end - start - open.size());
    // "&amp;" has to come last. The text "&lt;" is serialized as "&amp;lt;", and decoding the
    // ampersand first would turn it into "&lt;" and then wrongly into "<".
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}}) {
        // The search goes on behind the character just put in, so "&amp;amp;" becomes "&amp;" and
        // is not decoded a second time.
        for (size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1)) {
            text.replace(at, std::string_view(entity).size(), character);
        }
    }
    return text;
}

// The message the page script is expected to send for a permission ask, always with userInitiated
// false.
json ask(int id, const char* permission) {
    return {
        {"kind", "permission"}, {"id", id}, {"permission", permission}, {"userInitiated", false}};
}

// Arrays inside arrays, levels deep, around a 0.
json nested(int levels) {
    return levels == 0 ? json(0) : json::array({nested(levels - 1)});
}

TEST(PageScriptInEngine, ScenariosReachTheBindingAndTheEngineAsExpected) {
    ASSERT_TRUE(fs::exists(kChromium)) << "Chromium is missing: scripts/setup.sh installs it";
    TemporaryFolder folder;
    const fs::path harness = fs::path(WORKSPACE_SOURCE_DIR) / "tests/native/page_script_harness";
    for (const auto& file : fs::directory_iterator(harness)) {
        fs::copy_file(file.path(), folder.path / file.path().filename());
    }
    std::ofstream(folder.path / "page_script.js") << pageScript();
    fs::create_directory(folder.path / "profile");

    const std::string text =
        resultsText(dumpDom(folder.path / "harness.html", folder.path / "profile"));
    ASSERT_TRUE(json::accept(text)) << "the scenarios did not finish: \"" << text << "\"";
    const json results = json::parse(text);

    const json none = json::array();
    const auto title = [](const std::string& title) {
        return json::array({{{"kind", "title"}, {"title", title}}});
    };
    const auto cursor = [](const char* css) {
        return json::array({{{"kind", "cursor"}, {"cursor", css}}});
    };
    struct Case {
        const char* scenario;
        json outcome;  // "value" or "error"
        json sent;
        json engineCalls;
    };
    const std::vector<Case> cases = {
        {"title set by script", {{"value", nullptr}}, title("Set"), none},
        {"title edited in the DOM", {{"value", nullptr}}, title("Edited"), none},
        {"title set to the same text", {{"value", nullptr}}, none, none},
        {"title with a lone surrogate", {{"value", nullptr}}, title("a\uFFFDb"), none},
        {"title too long", {{"value", nullptr}}, title(std::string(1024, 'x')), none},
        {"cursor over a link", {{"value", true}}, cursor("pointer"), none},
        {"cursor over the same link", {{"value", true}}, none, none},
        {"cursor over an input", {{"value", true}}, cursor("text"), none},
        {"cursor with a picture", {{"value", nullptr}}, cursor("move"), none},
        {"cursor inside a shadow tree", {{"value", nullptr}}, cursor("zoom-in"), none},
        {"camera denied", {{"error", "NotAllowedError"}}, {ask(1, "camera")}, none},
        {"camera allowed",
         {{"value", "stream"}},
         {ask(2, "camera")},
         {R"(getUserMedia {"video":true})"}},
        {"camera allowed, microphone denied",
         {{"error", "NotAllowedError"}},
         {ask(3, "camera"), ask(4, "microphone")},
         none},
        {"camera granted before", {{"value", "stream"}}, none, {R"(getUserMedia {"video":true})"}},
        {"clipboard denied", {{"error", "NotAllowedError"}}, {ask(5, "clipboardRead")}, none},
        {"clipboard allowed",
         {{"value", "clipboard text"}},
         {ask(6, "clipboardRead")},
         {"readText"}},
        {"notifications denied", {{"value", "denied"}}, {ask(7, "notifications")}, none},
        {"notifications allowed",
         {{"value", "granted"}},
         {ask(8, "notifications")},
         {"requestPermission"}},
        {"location denied", {{"value", "error 1"}}, {ask(9, "geoLocation")}, none},
        {"location allowed",
         {{"value", "position position"}},
         {ask(10, "geoLocation")},
         {"getCurrentPosition"}},
        {"location watch cleared before the answer",
         {{"value", nullptr}},
         {ask(11, "geoLocation")},
         none},
        {"location watch allowed, then cleared",
         {{"value", 2}},
         {ask(12, "geoLocation")},
         {"watchPosition", "clearWatch 77"}},
        {"message posted",
         {{"value", nullptr}},
         json::array({{{"kind", "message"}, {"value", {{"a", {1, "ü", nullptr}}}}}}),
         none},
        {"message without a JSON form", {{"error", "TypeError"}}, none, none},
        {"message too large", {{"error", "RangeError"}}, none, none},
        {"message with a lone surrogate", {{"error", "TypeError"}}, none, none},
        {"message with a lone surrogate in a key", {{"error", "TypeError"}}, none, none},
        {"message with a surrogate pair and a backslash before u",
         {{"value", nullptr}},
         json::array({{{"kind", "message"}, {"value", {"\U0001F600", "\\ud800"}}}}),
         none},
        {"message nested as deep as the host takes",
         {{"value", nullptr}},
         json::array({{{"kind", "message"}, {"value", nested(63)}}}),
         none},
        {"message nested deeper than the host takes", {{"error", "TypeError"}}, none, none},
        {"answer for an ask that does not exist", {{"value", nullptr}}, none, none},
        {"answer function replaced", {{"value", "function"}}, none, none},
    };
    ASSERT_EQ(results.size(), cases.size());
    for (const Case& c : cases) {
        ASSERT_TRUE(results.contains(c.scenario)) << c.scenario;
        json expected = c.outcome;
        expected["sent"] = c.sent;
        expected["engineCalls"] = c.engineCalls;
        EXPECT_EQ(results.at(c.scenario), expected) << c.scenario;
    }
}

}  // namespace
}  // namespace native
