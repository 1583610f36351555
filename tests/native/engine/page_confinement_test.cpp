#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "native/page_gone_frame.h"
#include "native/page_message_budget.h"
#include "native/report_limiter.h"
#include "native/testing/engine_harness.h"
#include "toolkit/core/error_report.h"

// Hostile pages against the real engine: what a page or a frame of another
// origin does stays inside its own document, and a page's asks cost the
// user one dialog at most.
namespace native::testing {
namespace {

using List = tk::ChannelValue::List;
using Map = tk::ChannelValue::Map;
using nlohmann::json;

// Posts a value to the application from the top document, or through its
// parent from a frame (embedding pages relay it).
constexpr const char* kReport =
    "const report = (value) => window.top === window ? workspaceHost.postMessage(value)"
    " : parent.postMessage(value, '*');";

constexpr const char* kRelay =
    "<script>onmessage = (e) => workspaceHost.postMessage(e.data);</script>";

std::string block(const std::string& onclick) {
    return "<div style='width:400px;height:300px;background:#00f' onclick=\"" + onclick +
           "\"></div>";
}

std::string page(const std::string& body) {
    return "<!doctype html><body style='margin:0'>" + body + "</body>";
}

std::string frame(const std::string& src, const std::string& allow = "") {
    return "<iframe src='" + src + "' allow='" + allow +
           "' style='border:0;width:400px;height:300px;display:block'></iframe>";
}

// Script that, run in a document, tells which document ran it.
constexpr const char* kTellsWhereItRan =
    "javascript:workspaceHost.postMessage('ran in ' + location.href)";

// Says whether it held the camera before asking, then asks and reports the
// outcome and the permission state after it.
std::string cameraPage() {
    return std::string("<!doctype html><script>") + kReport +
           "const state = async () => (await navigator.permissions.query({name: 'camera'}))"
           ".state;"
           "onload = async () => {"
           "  const before = await state();"
           "  let outcome;"
           "  try { await navigator.mediaDevices.getUserMedia({video: true}); outcome = 'stream'; }"
           "  catch (e) { outcome = e.name; }"
           "  report({before, outcome, after: await state()});"
           "};</script>";
}

// Pages that every site of these tests serves.
std::map<std::string, TestHttpServer::Page> sitePages() {
    const auto html = [](std::string body) { return TestHttpServer::Page{"text/html", body}; };
    return {
        {"/camera", html(cameraPage())},
        {"/red", html(page("<div style='height:100px;background:#f00'></div>"))},
        // Tells the test when it has stood for a while.
        {"/settles", html("<script>setTimeout(() => workspaceHost.postMessage('settled'), "
                          "1000);</script>")},
        {"/frame-opens-javascript",
         html(page(block(std::string("window.open(&quot;") + kTellsWhereItRan +
                         "&quot;); setTimeout(() => parent.postMessage('settled', '*'), "
                         "1000)")))},
        // A hundred requests at once, then word that they are all out.
        {"/camera-flood",
         html(std::string("<script>") + kReport +
              "onload = async () => {"
              "  const asks = Array.from({length: 100}, () => navigator.mediaDevices"
              "    .getUserMedia({video: true}).then(() => 'stream', (e) => e.name));"
              "  setTimeout(() => workspaceHost.postMessage('asked'), 500);"
              "  report(await Promise.all(asks));"
              "};</script>")},
        // Asks again after each refusal, ten times.
        {"/camera-again", html(std::string("<script>") + kReport +
                               "onload = async () => {"
                               "  const outcomes = [];"
                               "  setTimeout(() => workspaceHost.postMessage('asked'), 500);"
                               "  for (let i = 0; i < 10; ++i) {"
                               "    try { await navigator.mediaDevices.getUserMedia({video: true});"
                               "          outcomes.push('stream'); }"
                               "    catch (e) { outcomes.push(e.name); }"
                               "  }"
                               "  report(outcomes);"
                               "};</script>")},
        // Twenty thousand payloads that the host refuses, and one more on
        // each click.
        {"/refused-flood",
         html(page(block("__workspaceHost('not json'); workspaceHost.postMessage('clicked')") +
                   "<script>for (let i = 0; i < 20000; ++i) { __workspaceHost('not json'); }"
                   "workspaceHost.postMessage('sent');</script>"))},
        // Thirty messages just under the size cap without pause, then word
        // that the flood is over, and a message well after it.
        // Half a second after its load, thirty messages just under the size cap
        // without pause, then word that the flood is over; a message well
        // after it.
        {"/message-flood",
         html("<script>onload = () => { const big = 'x'.repeat(900000);"
              "  setTimeout(() => {"
              "    for (let i = 0; i < 30; ++i) { workspaceHost.postMessage(big); }"
              "    workspaceHost.postMessage('flooded'); }, 500);"
              "  setTimeout(() => workspaceHost.postMessage('later'), 4000); };</script>")},
        // Claims through the binding that the cursor is an hourglass, every
        // millisecond for two seconds, wherever the pointer is; its own
        // cursor is a crosshair. A message channel runs the loop without the
        // timers' clamping.
        {"/forges-cursor",
         html("<!doctype html><body style='margin:0;height:100vh;cursor:crosshair'><script>"
              "const end = performance.now() + 2000; let last = 0;"
              "const loop = new MessageChannel();"
              "loop.port1.onmessage = () => {"
              "  const now = performance.now();"
              "  if (now >= end) { parent.postMessage('settled', '*'); return; }"
              "  if (now - last >= 1) {"
              "    last = now;"
              "    __workspaceHost(JSON.stringify({kind: 'cursor', cursor: 'wait'})); }"
              "  loop.port2.postMessage(0); };"
              "loop.port2.postMessage(0);</script></body>")},
        // Opens a window of its own origin at once, and another on a click;
        // tells when it has stood for a while.
        {"/opens-unasked",
         html(page(block("window.open('/settles')") + "<script>" + kReport +
                   "window.open('/red'); setTimeout(() => report('settled'), 1000);</script>"))},
        // A thousand asks straight through the binding, as a hostile page can.
        {"/raw-asks",
         html("<script>for (let id = 1; id <= 1000; ++id) {"
              "  __workspaceHost(JSON.stringify({kind: 'permission', id, permission: 'camera',"
              "    userInitiated: false})); }"
              "setTimeout(() => workspaceHost.postMessage('asked'), 500);"
              "setTimeout(() => workspaceHost.postMessage('sent'), 1000);</script>")},
    };
}

// Another site's pages, which embed or lead to `other`.
std::map<std::string, TestHttpServer::Page> embeddingPages(const TestHttpServer& other) {
    const auto html = [](std::string body) { return TestHttpServer::Page{"text/html", body}; };
    return {
        {"/embeds-javascript-opener",
         html(page(frame(other.url("/frame-opens-javascript")) + kRelay))},
        {"/opens-javascript-and-leaves",
         html(page(block(std::string("window.open(&quot;") + kTellsWhereItRan +
                         "&quot;); location = '" + other.url("/settles") + "'")))},
        {"/opens-data",
         html(page("<a target='_blank' href=\"data:text/html,<script>workspaceHost.postMessage("
                   "'ran in data')</script>\" onclick=\"setTimeout(() => "
                   "workspaceHost.postMessage('settled'), 1000)\" style='display:block;"
                   "width:400px;height:300px;background:#00f'>data</a>"))},
        {"/embeds-cursor-forger", html(page("<div style='height:100px;cursor:zoom-in'></div>" +
                                            frame(other.url("/forges-cursor")) + kRelay))},
        {"/embeds-camera", html(page(frame(other.url("/camera"), "camera") + kRelay))},
        {"/embeds-unasked-opener", html(page(frame(other.url("/opens-unasked")) + kRelay))},
    };
}

// The error reports made while it lives.
// The error reports made while it lives, each with the number of view
// events there were when it came.
struct CollectedReports {
    explicit CollectedReports(const std::vector<tk::ChannelValue>& events)
        : previous(tk::setErrorHandler([this, &events](const tk::ErrorReport& report) {
              messages.push_back(report.message);
              eventsBefore.push_back(events.size());
          })) {}
    ~CollectedReports() { tk::setErrorHandler(previous); }
    CollectedReports(const CollectedReports&) = delete;
    CollectedReports& operator=(const CollectedReports&) = delete;

    // The sum over the reports of the number that count's first group
    // finds, plus perReport for each report.
    size_t sum(const std::regex& count, size_t perReport = 0) const {
        size_t total = 0;
        for (const std::string& message : messages) {
            std::smatch match;
            total +=
                perReport + (std::regex_search(message, match, count) ? std::stoul(match[1]) : 0);
        }
        return total;
    }

    // The number of events before the first report that matches, if any.
    std::optional<size_t> firstEventsBefore(const std::regex& matching) const {
        for (size_t i = 0; i < messages.size(); ++i) {
            if (std::regex_search(messages[i], matching)) {
                return eventsBefore[i];
            }
        }
        return std::nullopt;
    }

    std::vector<std::string> messages;
    std::vector<size_t> eventsBefore;
    tk::ErrorHandler previous;
};

class PageConfinement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        harness = new EngineHarness();
        const auto created = harness->initialize();
        ASSERT_TRUE(created.value) << created.error;
        ASSERT_TRUE(harness->call("setSize", List{400.0, 300.0}).value);
    }
    static void TearDownTestSuite() { delete harness; }

    // Two sites of their own for each test: a permission granted to one
    // stays with the browser.
    void SetUp() override {
        other = std::make_unique<TestHttpServer>(sitePages());
        auto pages = sitePages();
        pages.merge(embeddingPages(*other));
        site = std::make_unique<TestHttpServer>(pages);
    }

    static void click(double x, double y) {
        ASSERT_TRUE(harness->call("setCursorPos", List{x, y}).value);
        ASSERT_TRUE(harness->call("setPointerButton", Map{{"button", 1}, {"isDown", true}}).value);
        ASSERT_TRUE(harness->call("setPointerButton", Map{{"button", 1}, {"isDown", false}}).value);
    }

    // The first web message from index from on that is not one of the
    // page's progress words, decoded.
    static std::optional<json> report(size_t from) {
        std::optional<json> found;
        harness->waitForEvent("webMessageReceived", from, [&](const tk::ChannelValue& value) {
            const json decoded = json::parse(value.asString());
            if (decoded == "asked" || decoded == "settled") {
                return false;
            }
            found = decoded;
            return true;
        });
        return found;
    }

    static bool messageArrives(const std::string& word, size_t from) {
        return harness->waitForEvent("webMessageReceived", from, [&](const tk::ChannelValue& v) {
            return json::parse(v.asString()) == word;
        });
    }

    // A camera page's ask, answered now with answer; the page's report.
    static std::optional<json> askCamera(const std::string& url, const tk::ChannelValue& answer) {
        harness->answerPermissions(answer);
        const size_t from = harness->events().size();
        if (!harness->call("loadUrl", url).value) {
            return std::nullopt;
        }
        return report(from);
    }

    static inline EngineHarness* harness = nullptr;
    std::unique_ptr<TestHttpServer> other;
    std::unique_ptr<TestHttpServer> site;
};

// A new window's address that is no document of its own (a script, a data:
// document) must not be put in the view's page: the script would run in
// whatever document that holds by then.
TEST_F(PageConfinement, NewWindowsThatAreNoNavigationStayOutOfTheView) {
    for (const char* path :
         {"/embeds-javascript-opener", "/opens-javascript-and-leaves", "/opens-data"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(harness->load(site->url(path)));
        ASSERT_TRUE(harness->waitForPixel(200, 150, 0x0000FF)) << "no frame";
        const size_t from = harness->events().size();
        click(200, 150);
        EXPECT_TRUE(messageArrives("settled", from)) << harness->describeEvents(from);
        for (size_t i = from; i < harness->events().size(); ++i) {
            const tk::ChannelValue& event = harness->events()[i];
            const std::string type = event["type"].asString();
            if (type == "webMessageReceived") {
                EXPECT_EQ(event["value"].asString().find("ran in"), std::string::npos)
                    << event["value"].asString();
            } else if (type == "urlChanged") {
                EXPECT_TRUE(event["value"].asString().starts_with("http"))
                    << event["value"].asString();
            }
        }
    }
}

// A page, or a frame of another origin in it, opens windows only on the
// user's click: a new window takes the view's page.
TEST_F(PageConfinement, AWindowOpensOnlyOnTheUsersActivation) {
    const auto opened = [](const std::string& address, size_t from) {
        for (size_t i = from; i < harness->events().size(); ++i) {
            const tk::ChannelValue& event = harness->events()[i];
            if (event["type"].asString() == "urlChanged" && event["value"].asString() == address) {
                return true;
            }
        }
        return false;
    };
    for (const auto& [path, opener] : {std::pair{"/embeds-unasked-opener", other.get()},
                                       std::pair{"/opens-unasked", site.get()}}) {
        SCOPED_TRACE(path);
        const size_t from = harness->events().size();
        ASSERT_TRUE(harness->call("loadUrl", site->url(path)).value);
        EXPECT_TRUE(messageArrives("settled", from)) << harness->describeEvents(from);
        EXPECT_FALSE(opened(opener->url("/red"), from)) << "a window opened unasked";

        ASSERT_TRUE(harness->waitForPixel(200, 150, 0x0000FF)) << "no frame";
        const size_t clicked = harness->events().size();
        click(200, 150);
        EXPECT_TRUE(harness->runUntil([&] { return opened(opener->url("/settles"), clicked); }))
            << harness->describeEvents(clicked);
    }
}

TEST_F(PageConfinement, AnAskEndsWithItsDocumentAndALateAllowGrantsNothing) {
    harness->holdPermissions();
    const size_t asked = harness->permissionRequests().size();
    ASSERT_TRUE(harness->call("loadUrl", site->url("/camera")).value);
    ASSERT_TRUE(harness->runUntil([&] { return harness->permissionRequests().size() > asked; }));
    ASSERT_TRUE(harness->load(other->url("/red")));
    harness->answerHeldPermissions(true);

    const auto again = askCamera(site->url("/camera"), false);
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["before"], "prompt") << "the departed page got the camera: " << *again;
    EXPECT_EQ((*again)["outcome"], "NotAllowedError");
    EXPECT_EQ(harness->permissionRequests().size(), asked + 2) << "the new visit was not asked";
}

// The engine's embedded form of the grant: the frame's origin inside this
// page, nothing else.
// The application closes a prompt still open when the view tells a new
// address: a reload's new document tells its address again.
TEST_F(PageConfinement, AReloadedDocumentTellsItsAddressWhileAnAskIsOpen) {
    harness->holdPermissions();
    const size_t asked = harness->permissionRequests().size();
    ASSERT_TRUE(harness->call("loadUrl", site->url("/camera")).value);
    ASSERT_TRUE(harness->runUntil([&] { return harness->permissionRequests().size() > asked; }));
    const size_t from = harness->events().size();
    ASSERT_TRUE(harness->call("reload").value);
    EXPECT_TRUE(harness->waitForEvent(
        "urlChanged", from,
        [&](const tk::ChannelValue& v) { return v.asString() == site->url("/camera"); }))
        << harness->describeEvents(from);
    // The new document asks anew; its answer and report stay in this test.
    EXPECT_TRUE(
        harness->runUntil([&] { return harness->permissionRequests().size() > asked + 1; }));
    harness->answerHeldPermissions(false);
    EXPECT_TRUE(report(from));
}

// With nothing shown for it, a reload keeps the address it had: a page that
// reloads itself must not keep replacing what the user types.
TEST_F(PageConfinement, AReloadWithNothingAskedTellsNoAddress) {
    ASSERT_TRUE(harness->load(site->url("/red")));
    const size_t from = harness->events().size();
    ASSERT_TRUE(harness->call("reload").value);
    ASSERT_TRUE(harness->waitForEvent("loadingStateChanged", from, [](const tk::ChannelValue& v) {
        return v.asInt() == 2;
    })) << harness->describeEvents(from);
    for (size_t i = from; i < harness->events().size(); ++i) {
        EXPECT_NE(harness->events()[i]["type"].asString(), "urlChanged")
            << harness->describeEvents(from);
    }
}

TEST_F(PageConfinement, AFrameIsGrantedInsideItsPageOnly) {
    const size_t asked = harness->permissionRequests().size();
    const auto framed = askCamera(site->url("/embeds-camera"), true);
    ASSERT_TRUE(framed) << harness->describeEvents(0);
    // This machine has no camera: granted, the engine looks for one.
    EXPECT_EQ((*framed)["outcome"], "NotFoundError") << "the allowed frame was refused";
    EXPECT_EQ((*framed)["after"], "granted");
    ASSERT_EQ(harness->permissionRequests().size(), asked + 1);
    EXPECT_EQ(harness->permissionRequests().back()["url"],
              tk::ChannelValue(other->url("/").substr(0, other->url("/").size() - 1)))
        << "the frame's origin asks";

    const auto alone = askCamera(other->url("/camera"), false);
    ASSERT_TRUE(alone);
    EXPECT_EQ((*alone)["before"], "prompt") << "the frame's origin got the camera on its own";
    EXPECT_EQ((*alone)["outcome"], "NotAllowedError");
}

// However a page asks, the user sees one dialog, and its answer reaches
// every request.
TEST_F(PageConfinement, AFloodOfAsksMakesOneDialog) {
    struct Case {
        const char* path;
        tk::ChannelValue answer;
        json reported;
    };
    const Case cases[] = {
        {"/camera-flood", true, json(std::vector<std::string>(100, "NotFoundError"))},
        {"/camera-again", false, json(std::vector<std::string>(10, "NotAllowedError"))},
        {"/raw-asks", false, "sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TestHttpServer fresh(sitePages());
        harness->holdPermissions();
        const size_t asked = harness->permissionRequests().size();
        const size_t from = harness->events().size();
        ASSERT_TRUE(harness->call("loadUrl", fresh.url(c.path)).value);
        ASSERT_TRUE(messageArrives("asked", from)) << harness->describeEvents(from);
        harness->answerHeldPermissions(c.answer);
        EXPECT_EQ(report(from), c.reported) << harness->describeEvents(from);
        EXPECT_EQ(harness->permissionRequests().size(), asked + 1);
    }
}

// A flood of refused payloads makes a few reports, which count all of them.
TEST_F(PageConfinement, RefusedPayloadsAreReportedAtAMeasuredRate) {
    bool sent = false;
    bool clicked = false;
    size_t counted = 0;
    size_t reports = 0;
    {
        const CollectedReports collected(harness->events());
        const size_t from = harness->events().size();
        ASSERT_TRUE(harness->call("loadUrl", site->url("/refused-flood")).value);
        sent = messageArrives("sent", from);
        // The flood's last reports are behind us after a pause: the click's
        // payload is reported, with the count of those held back before it.
        harness->runUntil([] { return false; },
                          std::chrono::duration_cast<std::chrono::milliseconds>(
                              ReportLimiter::kInterval + std::chrono::milliseconds(100)));
        click(200, 150);
        clicked = messageArrives("clicked", from);
        counted = collected.sum(std::regex(R"(\(and (\d+) more of this kind held back)"), 1);
        reports = collected.messages.size();
    }
    ASSERT_TRUE(sent && clicked);
    EXPECT_EQ(counted, 20001u) << reports << " reports";
    EXPECT_LT(reports, 20u);
}

// A page that posts faster than the application takes its messages holds a
// bounded part of them on their way; the rest are dropped, counted in a
// report, and the page's later messages arrive.
TEST_F(PageConfinement, AMessageFloodIsHeldToABudget) {
    const std::regex droppedCount(R"(faster than the application takes them: (\d+) dropped)");
    const auto messagesSince = [](size_t begin, size_t end) {
        size_t count = 0;
        for (size_t i = begin; i < end; ++i) {
            count += harness->events()[i]["type"].asString() == "webMessageReceived";
        }
        return count;
    };
    const size_t from = harness->events().size();
    size_t slept = 0;
    bool later = false;
    size_t received = 0;
    size_t dropped = 0;
    std::optional<size_t> firstDropReported;
    {
        const CollectedReports collected(harness->events());
        ASSERT_TRUE(harness->call("loadUrl", site->url("/message-flood")).value);
        // The UI thread is busy elsewhere while the page floods.
        slept = harness->events().size();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        later = messageArrives("later", from);
        // Drops are reported at most once a second, the last ones after it.
        harness->runUntil([&] {
            received = messagesSince(from, harness->events().size()) - 1;  // less "later"
            dropped = collected.sum(droppedCount);
            return received + dropped >= 31;
        });
        firstDropReported = collected.firstEventsBefore(droppedCount);
    }
    ASSERT_TRUE(later) << "the view stopped taking the page's messages";
    EXPECT_EQ(received + dropped, 31u) << "a message neither arrived nor was counted as dropped";
    // What waited for the UI thread when it came back, up to the report of
    // the first drop, which came after all of it: the budget's worth of
    // messages of 900 KB, or the one that came to an empty queue.
    const size_t waited = firstDropReported ? messagesSince(slept, *firstDropReported)
                                            : messagesSince(slept, harness->events().size()) - 1;
    EXPECT_LE(waited, std::max<size_t>(1, PageMessageBudget::kMaxQueuedBytes / 900'000))
        << received << " received, " << dropped << " dropped";
}

// A page whose renderer dies says so in a frame of the view's own, and the
// controller hears that loading ended with an error; Reload brings the page
// back.
TEST_F(PageConfinement, ADeadRendererShowsThatThePageIsGoneUntilReload) {
    constexpr uint32_t kRed = 0xFF0000;
    ASSERT_TRUE(harness->load(site->url("/red")));
    ASSERT_TRUE(harness->waitForPixel(200, 50, kRed));
    const size_t from = harness->events().size();
    // Its outcome does not matter: the renderer goes.
    harness->call("loadUrl", "chrome://crash");
    EXPECT_TRUE(harness->waitForEvent("loadingStateChanged", from, [](const tk::ChannelValue& v) {
        return v.asInt() == 0;
    })) << harness->describeEvents(from);
    EXPECT_TRUE(harness->waitForEvent("onLoadError", from, [](const tk::ChannelValue& v) {
        return v.asInt() == int(webview::WebErrorStatus::WebErrorStatusUnexpectedError);
    })) << harness->describeEvents(from);
    EXPECT_TRUE(harness->waitForPixel(200, 50, kPageGoneBackground & 0xFFFFFF))
        << "the dead page's last frame stayed";

    const size_t reloaded = harness->events().size();
    ASSERT_TRUE(harness->call("reload").value);
    EXPECT_TRUE(harness->waitForPixel(200, 50, kRed)) << "Reload did not bring the page back";
    EXPECT_TRUE(harness->waitForEvent(
        "urlChanged", reloaded,
        [&](const tk::ChannelValue& v) { return v.asString() == site->url("/red"); }))
        << "the address field keeps what was typed: " << harness->describeEvents(reloaded);
}

// A frame sets the cursor only while the pointer is over it.
TEST_F(PageConfinement, OnlyTheFrameUnderThePointerSetsTheCursor) {
    const size_t from = harness->events().size();
    // Over the embedding page's block before the frame loads: where earlier
    // tests clicked lies over the frame, which may then rightly set it. The
    // move after the load lets the engine tell the block's own cursor.
    ASSERT_TRUE(harness->call("setCursorPos", List{50.0, 50.0}).value);
    ASSERT_TRUE(harness->load(site->url("/embeds-cursor-forger")));
    ASSERT_TRUE(harness->call("setCursorPos", List{51.0, 50.0}).value);
    EXPECT_TRUE(harness->waitForEvent("cursorChanged", from, [](const tk::ChannelValue& v) {
        return v.asString() == "zoomIn";
    })) << harness->describeEvents(from);
    ASSERT_TRUE(messageArrives("settled", from)) << harness->describeEvents(from);
    for (size_t i = from; i < harness->events().size(); ++i) {
        EXPECT_NE(harness->events()[i],
                  tk::ChannelValue(Map{{"type", "cursorChanged"}, {"value", "wait"}}))
            << "the frame set the cursor while the pointer was over its page";
    }

    const size_t inside = harness->events().size();
    ASSERT_TRUE(harness->call("setCursorPos", List{50.0, 200.0}).value);
    EXPECT_TRUE(
        harness->waitForEvent("cursorChanged", inside,
                              [](const tk::ChannelValue& v) { return v.asString() == "precise"; }))
        << "the frame under the pointer decides: " << harness->describeEvents(inside);
}

}  // namespace
}  // namespace native::testing
