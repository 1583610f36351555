#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "native/testing/engine_harness.h"
#include "tests/native/engine/engine_suite.h"

// What a browser offers around its pages, against the real engine: the
// clipboard's commands, history by the mouse's side buttons, geolocation
// without a location source, downloads.
namespace native::testing {
namespace {

using Map = tk::ChannelValue::Map;
using List = tk::ChannelValue::List;

// Every page reports what it sees as web messages: {"event": ..., ...}.
constexpr const char* kReporter =
    "<script>const report = (event, fields) =>"
    " workspaceHost.postMessage(Object.assign({event}, fields));</script>";

std::string page(const std::string& body) {
    return "<!doctype html><meta charset='utf-8'>" + std::string(kReporter) + body;
}

// A field that reports its value after every edit and every paste it sees.
std::string editingPage(const std::string& field, const std::string& script = "") {
    return page(field +
                "<script>const field = document.getElementById('f');"
                "field.addEventListener('input', () => report('input', {value: field.value}));"
                "document.addEventListener('paste', (e) => report('paste',"
                " {text: e.clipboardData.getData('text/plain')}));" +
                script + "</script>");
}

const std::map<std::string, TestHttpServer::Page> kPages = {
    {"/input",
     {"text/html", editingPage("<input id='f' value='Grüße, world' autofocus "
                               "style='position:fixed;left:0;top:0;width:300px;height:40px'>")}},
    {"/password",
     {"text/html", editingPage("<input id='f' type='password' value='secret' autofocus>")}},
    {"/own-copy",
     {"text/html",
      editingPage("<input id='f' value='shown' autofocus>",
                  "document.addEventListener('copy', (e) => {"
                  " e.clipboardData.setData('text/plain', 'the page says'); e.preventDefault(); });"
                  "document.addEventListener('paste', (e) => e.preventDefault());")}},
    {"/text", {"text/html", page("<p>Plain words</p>")}},
    {"/area",
     {"text/html", editingPage("<textarea id='f' style='position:fixed;left:100px;top:100px;"
                               "width:200px;height:100px'></textarea>")}},
    {"/words-and-area",
     {"text/html", editingPage("<p>Plain words</p><textarea id='f' style='position:fixed;"
                               "left:100px;top:100px;width:200px;height:100px'></textarea>")}},
    {"/first", {"text/html", page("<p>first</p>")}},
    {"/second", {"text/html", page("<p>second</p>")}},
    // Two files that the page names alike.
    {"/downloads",
     {"text/html",
      page("<style>a { display: block; width: 300px; height: 100px; }</style>"
           "<a href='/one.txt' download='report.txt'>one</a>"
           "<a href='/two.txt' download='report.txt'>two</a>")}},
    {"/one.txt", {"text/plain", "the first"}},
    {"/two.txt", {"text/plain", "the second"}},
    // Reports the name and content of every file it gets.
    {"/files",
     {"text/html",
      page("<input id='single' type='file' accept='.TXT, image/*, nonsense'"
           " style='display:block;width:300px;height:100px'>"
           "<input id='many' type='file' multiple style='display:block;width:300px;"
           "height:100px'><script>for (const input of document.querySelectorAll('input'))"
           " input.addEventListener('change', async () => report('files', {input: input.id,"
           " files: await Promise.all([...input.files].map(async (f) =>"
           " f.name + ':' + await f.text()))}));</script>")}},
    {"/fullscreen",
     {"text/html",
      page("<style>button { display: block; width: 300px; height: 100px; }</style>"
           "<button id='enter'>enter</button><button id='leave'>leave</button><script>"
           "enter.onclick = () => document.documentElement.requestFullscreen();"
           "leave.onclick = () => document.exitFullscreen();</script>")}},
    // Waits for a position for up to a minute: only an answer at once
    // arrives while the test waits.
    {"/geolocation",
     {"text/html",
      page("<script>navigator.geolocation.getCurrentPosition("
           "() => report('position'), (e) => report('error', {code: e.code}),"
           " {timeout: 60000});</script>")}},
};

// Sets an environment variable for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : _name(name) {
        if (const char* saved = getenv(name)) {
            _saved = saved;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (_saved) {
            setenv(_name, _saved->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _saved;
};

extern "C" char** environ;

bool appears(const std::filesystem::path& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

pid_t spawn(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// A session bus of the test's own in folder, with the desktop's file
// chooser portal on it (fake_portal.py), while it lives: the host finds it
// through DBUS_SESSION_BUS_ADDRESS.
class FakePortal {
public:
    explicit FakePortal(std::filesystem::path folder)
        : _folder(std::move(folder)),
          _bus(spawn({"dbus-daemon", "--session", "--nofork",
                      "--address=unix:path=" + (_folder / "bus").string()})),
          _address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (_folder / "bus").string()) {
        if (_bus > 0 && appears(_folder / "bus")) {
            _portal = spawn({"/usr/bin/python3", FAKE_PORTAL_PATH, _folder.string()});
        }
    }
    ~FakePortal() {
        stop(_portal);
        stop(_bus);
    }

    bool ready() const { return _portal > 0 && appears(_folder / "ready"); }

    // How the portal answers the next requests: response 0 with the files
    // chosen, 1 when the user cancelled.
    void answer(int response, const std::vector<std::filesystem::path>& chosen) const {
        nlohmann::json uris = nlohmann::json::array();
        for (const auto& path : chosen) {
            uris.push_back("file://" + path.string());
        }
        std::ofstream(_folder / "answer.json") << nlohmann::json{{"response", response}, {"uris", uris}};
    }

    // The requests it got, oldest first.
    std::vector<nlohmann::json> calls() const {
        std::vector<nlohmann::json> calls;
        std::ifstream log(_folder / "calls.jsonl");
        for (std::string line; std::getline(log, line);) {
            calls.push_back(nlohmann::json::parse(line));
        }
        return calls;
    }

private:
    std::filesystem::path _folder;
    pid_t _bus = -1;
    ScopedVariable _address;
    pid_t _portal = -1;
};

class BrowserServices : public EngineSuite {
protected:
    static void SetUpTestSuite() { startSuite(kPages); }

    static void open(const std::string& path) {
        ASSERT_TRUE(harness->load(url(path))) << path;
    }

    // Opens a page whose field lies at its top-left corner and gives the
    // field the focus: its autofocus may come after the load.
    static void openField(const std::string& path) {
        open(path);
        click(20, 15);
    }

    // The call's reply, which must not be an error.
    static tk::ChannelValue reply(const std::string& method, tk::ChannelValue arguments = {}) {
        const auto outcome = harness->call(method, std::move(arguments));
        EXPECT_TRUE(outcome.value) << method << ": " << outcome.error;
        return outcome.value.value_or(tk::ChannelValue());
    }

    // Two files for the page's file inputs: a.txt of "alpha", b.txt of "beta".
    static std::pair<std::filesystem::path, std::filesystem::path> twoFiles() {
        const std::filesystem::path a = downloads / "a.txt";
        const std::filesystem::path b = downloads / "b.txt";
        std::ofstream(a) << "alpha";
        std::ofstream(b) << "beta";
        return {a, b};
    }

    // The files page's first report from the events at index from on: the
    // input and its files; null when none came.
    static nlohmann::json filesReport(size_t from) {
        auto files = report("files", from);
        if (!files) {
            return nullptr;
        }
        files->erase("event");
        return *files;
    }

    // The first report of event from the events at index from on.
    static std::optional<nlohmann::json> report(const std::string& event, size_t from) {
        std::optional<nlohmann::json> found;
        harness->waitForEvent("webMessageReceived", from, [&](const tk::ChannelValue& value) {
            auto message = nlohmann::json::parse(value.asString());
            if (message["event"] == event) {
                found = std::move(message);
            }
            return found.has_value();
        });
        return found;
    }
};

TEST_F(BrowserServices, CopyAndCutGiveWhatThePageCopies) {
    struct Case {
        const char* page;
        const char* method;
        tk::ChannelValue copied;
        // The field's value after the command, when it changes.
        std::optional<std::string> edited;
    };
    const Case cases[] = {
        {"/input", "copy", "Grüße, world", std::nullopt},
        {"/input", "cut", "Grüße, world", ""},
        {"/own-copy", "copy", "the page says", std::nullopt},
        {"/password", "copy", tk::ChannelValue(), std::nullopt},
        {"/password", "cut", tk::ChannelValue(), std::nullopt},
    };
    for (const Case& c : cases) {
        openField(c.page);
        reply("selectAll");
        const size_t from = harness->events().size();
        EXPECT_EQ(reply(c.method), c.copied) << c.page << " " << c.method;
        if (c.edited) {
            const auto edit = report("input", from);
            ASSERT_TRUE(edit) << c.page << " " << c.method << "\n" << harness->describeEvents(from);
            EXPECT_EQ((*edit)["value"], *c.edited);
        }
    }
    // Outside any field the document's selection is what is copied.
    open("/text");
    reply("selectAll");
    EXPECT_EQ(reply("selectedText"), tk::ChannelValue("Plain words"));
    EXPECT_EQ(reply("copy"), tk::ChannelValue("Plain words"));
}

TEST_F(BrowserServices, PastedTextReachesThePageThroughItsPasteEvent) {
    openField("/input");
    reply("selectAll");
    size_t from = harness->events().size();
    reply("paste", Map{{"text", "Ärger\ttab"}});
    const auto pasted = report("paste", from);
    ASSERT_TRUE(pasted) << harness->describeEvents(from);
    EXPECT_EQ((*pasted)["text"], "Ärger\ttab");
    const auto edited = report("input", from);
    ASSERT_TRUE(edited) << harness->describeEvents(from);
    EXPECT_EQ((*edited)["value"], "Ärger\ttab");

    // A page that takes the paste over keeps its field as it was.
    openField("/own-copy");
    from = harness->events().size();
    reply("paste", Map{{"text", "ignored"}});
    EXPECT_TRUE(report("paste", from)) << harness->describeEvents(from);
    reply("selectAll");
    EXPECT_EQ(reply("selectedText"), tk::ChannelValue("shown"));

    // A middle click pastes into the field under the pointer, which had no
    // focus before.
    open("/area");
    from = harness->events().size();
    reply("pasteAt", Map{{"text", "from the primary selection"}, {"x", 150.0}, {"y", 150.0}});
    const auto atPointer = report("input", from);
    ASSERT_TRUE(atPointer) << harness->describeEvents(from);
    EXPECT_EQ((*atPointer)["value"], "from the primary selection");
}

TEST_F(BrowserServices, TextSelectedByTheMouseIsToldForThePrimarySelection) {
    open("/text");
    const size_t from = harness->events().size();
    // A click selects nothing; a drag over the words selects them.
    click(20, 25);
    reply("setCursorPos", List{4.0, 25.0});
    reply("setPointerButton", Map{{"button", 1}, {"isDown", true}});
    reply("setCursorPos", List{300.0, 25.0});
    reply("setPointerButton", Map{{"button", 1}, {"isDown", false}});
    ASSERT_TRUE(harness->waitForEvent("selectionChanged", from)) << harness->describeEvents(from);
    size_t told = 0;
    for (size_t i = from; i < harness->events().size(); ++i) {
        if (harness->events()[i]["type"].asString() == "selectionChanged") {
            ++told;
            EXPECT_EQ(harness->events()[i]["value"]["text"], tk::ChannelValue("Plain words"));
        }
    }
    EXPECT_EQ(told, 1u) << "the first click selected nothing";
}

// Keys and a double click select as a drag does, in a field and in the
// document; a password is never told.
TEST_F(BrowserServices, TextSelectedByKeysOrADoubleClickIsToldForThePrimarySelection) {
    const auto lastSelection = [](size_t from) {
        tk::ChannelValue text;
        for (size_t i = from; i < harness->events().size(); ++i) {
            if (harness->events()[i]["type"].asString() == "selectionChanged") {
                text = harness->events()[i]["value"]["text"];
            }
        }
        return text;
    };
    const auto told = [&](const char* expected, size_t from) {
        return harness->runUntil([&] { return lastSelection(from) == tk::ChannelValue(expected); });
    };
    constexpr int kCtrl = 2;
    constexpr int kShift = 8;
    openField("/input");
    size_t from = harness->events().size();
    pressKey("a", "KeyA", 65, kCtrl);
    EXPECT_TRUE(told("Grüße, world", from)) << harness->describeEvents(from);
    pressKey("End", "End", 35);
    from = harness->events().size();
    pressKey("ArrowLeft", "ArrowLeft", 37, kShift);
    // Released as the desktop may tell it: without the modifier.
    for (const auto& [type, modifiers] : {std::pair{"keyDown", kShift}, std::pair{"keyUp", 0}}) {
        reply("sendKeyEvent", Map{{"type", type},
                                  {"key", "ArrowLeft"},
                                  {"code", "ArrowLeft"},
                                  {"windowsVirtualKeyCode", 37},
                                  {"modifiers", modifiers}});
    }
    EXPECT_TRUE(told("ld", from)) << harness->describeEvents(from);

    open("/text");
    from = harness->events().size();
    pressKey("a", "KeyA", 65, kCtrl);
    EXPECT_TRUE(told("Plain words", from)) << harness->describeEvents(from);
    click(300, 300);  // selects nothing
    from = harness->events().size();
    click(20, 25);
    click(20, 25);
    EXPECT_TRUE(told("Plain", from)) << harness->describeEvents(from);

    openField("/password");
    reply("selectAll");
    EXPECT_EQ(reply("selectedText"), tk::ChannelValue()) << "the password was told";
}

TEST_F(BrowserServices, AMiddleClickPastesTheDesktopsSelectionOnly) {
    open("/words-and-area");
    // Selected in the page: the engine keeps it as a selection of its own.
    reply("setCursorPos", List{4.0, 25.0});
    reply("setPointerButton", Map{{"button", 1}, {"isDown", true}});
    reply("setCursorPos", List{300.0, 25.0});
    reply("setPointerButton", Map{{"button", 1}, {"isDown", false}});
    // The surface's middle click over the field.
    reply("setCursorPos", List{150.0, 150.0});
    reply("setPointerButton", Map{{"button", 3}, {"isDown", true}});
    reply("pasteAt", Map{{"text", "from the desktop"}, {"x", 150.0}, {"y", 150.0}});
    reply("setPointerButton", Map{{"button", 3}, {"isDown", false}});
    reply("selectAll");
    EXPECT_EQ(reply("selectedText"), tk::ChannelValue("from the desktop"));
}

TEST_F(BrowserServices, ClipboardCallsRefuseBadArguments) {
    open("/input");
    for (const auto& [method, arguments] : std::vector<std::pair<const char*, tk::ChannelValue>>{
             {"paste", tk::ChannelValue()},
             {"paste", Map{{"text", 7}}},
             {"paste", Map{{"text", std::string(5 << 20, 'a')}}},
             {"pasteAt", Map{{"text", "a"}, {"x", "left"}, {"y", 1.0}}},
         }) {
        const auto outcome = harness->call(method, arguments);
        EXPECT_FALSE(outcome.value) << method << " " << arguments.toString().substr(0, 80);
        EXPECT_NE(outcome.error.find("Invalid arguments for"), std::string::npos) << outcome.error;
    }
}

TEST_F(BrowserServices, BackAndForwardWalkTheHistory) {
    open("/first");
    open("/second");
    struct Step {
        const char* method;
        const char* arrives;
    };
    for (const Step& step : {Step{"goBack", "/first"}, Step{"goForward", "/second"}}) {
        const size_t from = harness->events().size();
        reply(step.method);
        EXPECT_TRUE(harness->waitForEvent("urlChanged", from, [&](const tk::ChannelValue& value) {
            return value.asString() == url(step.arrives);
        })) << step.method
            << "\n"
            << harness->describeEvents(from);
    }
    // At the end of the history nothing happens, and the call succeeds.
    const size_t from = harness->events().size();
    reply("goForward");
    open("/first");
    for (size_t i = from; i < harness->events().size(); ++i) {
        if (harness->events()[i]["type"].asString() == "urlChanged") {
            EXPECT_EQ(harness->events()[i]["value"].asString(), url("/first"));
        }
    }
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(BrowserServices, DownloadsLandInTheDownloadFolderUnderFreeNames) {
    // Someone's file of the same name is there already.
    std::ofstream(downloads / "report.txt") << "kept";

    open("/downloads");
    const std::pair<double, const char*> links[] = {{50, "report (1).txt"},
                                                    {150, "report (2).txt"}};
    for (const auto& [y, name] : links) {
        const size_t from = harness->events().size();
        click(100, y);
        ASSERT_TRUE(harness->waitForEvent("downloadCompleted", from))
            << harness->describeEvents(from);
        const tk::ChannelValue& done = harness->events().back()["value"];
        EXPECT_EQ(done["fileName"], tk::ChannelValue(name));
        EXPECT_EQ(done["path"], tk::ChannelValue((downloads / name).string()));
    }
    EXPECT_EQ(contentOf(downloads / "report.txt"), "kept");
    EXPECT_EQ(contentOf(downloads / "report (1).txt"), "the first");
    EXPECT_EQ(contentOf(downloads / "report (2).txt"), "the second");
}

TEST_F(BrowserServices, FilesChosenInTheApplicationsChooserReachThePage) {
    // No desktop portal answers on a session bus that is not there: the
    // application's chooser is asked at once, and the page waits no longer.
    const ScopedVariable noBus("DBUS_SESSION_BUS_ADDRESS",
                               "unix:path=" + (downloads / "no-bus").string());
    const auto [a, b] = twoFiles();
    struct Case {
        double y;
        tk::ChannelValue chosen;
        bool multiple;
        nlohmann::json reported;  // null: the page hears nothing
    };
    const Case cases[] = {
        {50, List{a.string()}, false, {{"input", "single"}, {"files", {"a.txt:alpha"}}}},
        {150, List{a.string(), b.string()}, true,
         {{"input", "many"}, {"files", {"a.txt:alpha", "b.txt:beta"}}}},
        // A single input takes the first file only; what is no file is left out.
        {50, List{(downloads / "none").string(), b.string(), a.string()}, false,
         {{"input", "single"}, {"files", {"b.txt:beta"}}}},
        // Cancelled.
        {150, tk::ChannelValue(), true, nullptr},
    };
    open("/files");
    for (const Case& c : cases) {
        harness->chooseFiles(c.chosen);
        const size_t asked = harness->fileRequests().size();
        const size_t from = harness->events().size();
        click(100, c.y);
        ASSERT_TRUE(harness->runUntil([&] { return harness->fileRequests().size() > asked; }))
            << "the chooser was not asked at y " << c.y;
        EXPECT_EQ(harness->fileRequests().back()["multiple"], tk::ChannelValue(c.multiple));
        EXPECT_EQ(harness->fileRequests().back()["accept"],
                  c.multiple ? tk::ChannelValue(List{}) : tk::ChannelValue(List{".txt", "image/*"}));
        if (!c.reported.is_null()) {
            EXPECT_EQ(filesReport(from), c.reported) << harness->describeEvents(from);
        }
    }
    // The cancelled chooser gave the page nothing: its next report is the
    // next choice's.
    harness->chooseFiles(List{b.string()});
    const size_t from = harness->events().size();
    click(100, 150);
    const auto files = report("files", from);
    ASSERT_TRUE(files) << harness->describeEvents(from);
    EXPECT_EQ((*files)["files"], nlohmann::json({"b.txt:beta"}));
}

TEST_F(BrowserServices, FilesChosenInTheDesktopsPortalReachThePage) {
    const std::filesystem::path folder = downloads / "portal";
    std::filesystem::create_directory(folder);
    const FakePortal portal(folder);
    ASSERT_TRUE(portal.ready()) << "the fake portal did not start";
    const auto [a, b] = twoFiles();
    struct Case {
        double y;
        int response;
        std::vector<std::filesystem::path> chosen;
        nlohmann::json reported;  // null: the page hears nothing
    };
    const Case cases[] = {
        {50, 0, {a}, {{"input", "single"}, {"files", {"a.txt:alpha"}}}},
        {150, 0, {a, b}, {{"input", "many"}, {"files", {"a.txt:alpha", "b.txt:beta"}}}},
        {150, 1, {a}, nullptr},  // cancelled
        // The cancelled request gave the page nothing: the next report is
        // the next choice's.
        {50, 0, {b}, {{"input", "single"}, {"files", {"b.txt:beta"}}}},
    };
    open("/files");
    const size_t askedTheApplication = harness->fileRequests().size();
    for (const Case& c : cases) {
        portal.answer(c.response, c.chosen);
        const size_t asked = portal.calls().size();
        const size_t from = harness->events().size();
        click(100, c.y);
        ASSERT_TRUE(harness->runUntil([&] { return portal.calls().size() > asked; }))
            << "the portal was not asked at y " << c.y;
        if (!c.reported.is_null()) {
            EXPECT_EQ(filesReport(from), c.reported) << harness->describeEvents(from);
        }
    }
    EXPECT_EQ(harness->fileRequests().size(), askedTheApplication)
        << "the application's chooser was asked beside the portal";
    // The single input accepts text files and images, in either case; the
    // other any file.
    const auto filter = [](const char* name, nlohmann::json patterns) {
        return nlohmann::json::array({name, std::move(patterns)});
    };
    const nlohmann::json accepted =
        filter(".txt, image/*", {{0, "*.[tT][xX][tT]"}, {1, "image/*"}});
    const std::vector<nlohmann::json> calls = portal.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["multiple"], false);
    EXPECT_EQ(calls[0]["filters"],
              nlohmann::json::array({accepted, filter("All files", {{0, "*"}})}));
    EXPECT_EQ(calls[0]["current_filter"], accepted);
    EXPECT_EQ(calls[1]["multiple"], true);
    EXPECT_TRUE(calls[1]["filters"].is_null()) << calls[1];
}

TEST_F(BrowserServices, FullscreenIsToldAndEndsByEscapeOrByThePage) {
    open("/fullscreen");
    const auto key = [](const char* type) {
        return Map{{"type", type},
                   {"key", "Escape"},
                   {"code", "Escape"},
                   {"windowsVirtualKeyCode", 27},
                   {"modifiers", 0}};
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        bool fullscreen;
    };
    const Step steps[] = {
        {"the page asks", [] { click(100, 50); }, true},
        {"Escape",
         [&] {
             reply("sendKeyEvent", key("keyDown"));
             reply("sendKeyEvent", key("keyUp"));
         },
         false},
        {"the page asks again", [] { click(100, 50); }, true},
        {"the page leaves", [] { click(100, 150); }, false},
    };
    for (const Step& step : steps) {
        const size_t from = harness->events().size();
        step.act();
        EXPECT_TRUE(harness->waitForEvent("fullscreenChanged", from, [&](const tk::ChannelValue& v) {
            return v == tk::ChannelValue(step.fullscreen);
        })) << step.name << "\n"
            << harness->describeEvents(from);
    }
}

TEST_F(BrowserServices, AllowedGeolocationFailsAtOnceWithoutALocationSource) {
    harness->answerPermissions(true);
    const size_t from = harness->events().size();
    ASSERT_TRUE(harness->call("loadUrl", url("/geolocation")).value);
    const auto answer = report("error", from);
    ASSERT_TRUE(answer) << harness->describeEvents(from);
    EXPECT_EQ((*answer)["code"], 2) << "POSITION_UNAVAILABLE";
    harness->answerPermissions({});
}

}  // namespace
}  // namespace native::testing
