/*
 * Drives a real browser engine through the plugin's channel calls and checks what comes back:
 * events, frames in the texture, dialogs and permission requests. A typical test loads a page from
 * a local HTTP server, notes how many events there are, acts, and then waits for an event after
 * that mark or for a pixel of a known colour. The tests on the suite's fixture share one running
 * harness, so size, pixel ratio, prepared answers and the loaded page carry over from one to the
 * next, and a test that changes the first three puts them back. The last tests start a harness or
 * a host process of their own, since they check what remains once it has ended.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/testing/engine_harness.h"
#include "native/testing/png_encoding.h"
#include "tests/native/engine/engine_suite.h"

namespace native::testing {
namespace {

using Map = tk::ChannelValue::Map;
using List = tk::ChannelValue::List;

// Written as RRGGBB without alpha, the form in which the pixel checks below take their expected
// colour.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The body is empty, yet its background fills the whole viewport, so a test may sample any pixel
// of the frame, whatever the view's size.
std::string colorPage(const char* color) {
    return "<!doctype html><body style='margin:0;background:" + std::string(color) + "'></body>";
}

// The tests click and sample at fixed coordinates that come from the sizes in these pages, so the
// two must change together. The control in /select, for one, covers x 10 to 160 and y 20 to 50,
// which is why its tests press at (50, 35).
const std::map<std::string, TestHttpServer::Page> kPages = {
    {"/red", {"text/html", colorPage("#f00")}},
    {"/green", {"text/html", colorPage("#0f0")}},
    {"/corner-square",
     {"text/html",
      "<!doctype html><body style='margin:0;background:#f00'><div style='position:fixed;"
      "left:0;top:0;width:100px;height:100px;background:#0f0'></div></body>"}},
    // A square of 100 pixels and a line of half a pixel beside it, which a
    // frame shows one device pixel wide only when it was drawn at the ratio.
    {"/hairline",
     {"text/html",
      "<!doctype html><body style='margin:0;background:#fff'><div style='position:fixed;"
      "left:0;top:0;width:100px;height:100px;background:#000'></div><div style='position:"
      "fixed;left:200px;top:0;height:100px;border-left:0.5px solid #000'></div></body>"}},
    {"/link",
     {"text/html",
      "<!doctype html><body style='margin:0'><a href='/green' style='display:block;"
      "width:400px;height:300px;background:#00f'>go</a></body>"}},
    {"/blank-link",
     {"text/html",
      "<!doctype html><body style='margin:0'><a href='/green' target='_blank' "
      "style='display:block;width:400px;height:300px;background:#00f'>new</a></body>"}},
    {"/tall",
     {"text/html",
      "<!doctype html><body style='margin:0'><div style='height:2000px;background:#f00'></div>"
      "<div style='height:2000px;background:#00f'></div></body>"}},
    {"/form",
     {"text/html",
      "<!doctype html><meta charset='utf-8'><body style='margin:0'><form action='/submitted'>"
      "<input name='q' autofocus style='width:400px;height:100px'></form></body>"}},
    {"/late-title",
     {"text/html",
      "<!doctype html><title>first</title><script>"
      "onload = () => setTimeout(() => document.title = 'later', 200);</script>"}},
    {"/cursors",
     {"text/html",
      "<!doctype html><body style='margin:0'><a href='#' style='display:block;width:400px;"
      "height:100px'>link</a><input style='display:block;width:400px;height:100px;"
      "margin-top:100px'><div style='width:400px;height:100px;cursor:zoom-in'></div></body>"}},
    // Says whether it held the camera before asking, then asks and posts the
    // outcome and the permission state after it.
    {"/camera",
     {"text/html",
      "<!doctype html><script>"
      "const state = async () => (await navigator.permissions.query({name: 'camera'})).state;"
      "onload = async () => {"
      "  const before = await state();"
      "  let outcome;"
      "  try { await navigator.mediaDevices.getUserMedia({video: true}); outcome = 'stream'; }"
      "  catch (e) { outcome = e.name; }"
      "  workspaceHost.postMessage({before, outcome, after: await state()});"
      "};</script>"}},
    // Claims a permission ask straight through the binding, as a hostile page
    // could.
    {"/forged-ask",
     {"text/html",
      "<!doctype html><script>"
      "__workspaceHost(JSON.stringify({kind: 'permission', id: 77, permission: 'camera',"
      " userInitiated: true, origin: 'http://127.0.0.1'}));"
      "</script>"}},
    {"/visibility",
     {"text/html",
      "<!doctype html><script>workspaceHost.postMessage(document.visibilityState);"
      "</script>"}},
    // Coloured text, fine lines and a gradient: what lossy frames get wrong
    // first. The block at the top left is #3366cc.
    {"/text",
     {"text/html",
      "<!doctype html><body style='margin:0;font:15px sans-serif'>"
      "<div style='width:40px;height:40px;background:#3366cc'></div>"
      "<p style='color:#d00'>Red text, small and thin: the quick brown fox.</p>"
      "<p style='color:#00c;font-size:11px'>Blue text at eleven pixels, 0123456789.</p>"
      "<div style='height:60px;background:linear-gradient(90deg,#f00,#0f0,#00f)'></div>"
      "<div style='height:30px;border-top:1px solid #888;border-bottom:1px dotted #f0f'>"
      "</div></body>"}},
    {"/ask",
     {"text/html",
      "<!doctype html><script>onload = () => {"
      "  alert('Hello from the page'); const c = confirm('Sure?');"
      "  const p = prompt('Your name?', 'Bob'); location.hash = 'c-' + c + '-p-' + p; };"
      "</script>"}},
    {"/leave",
     {"text/html",
      "<!doctype html><body style='margin:0;height:100vh'><script>"
      "onbeforeunload = event => { event.preventDefault(); event.returnValue = ''; };"
      "</script></body>"}},
    // A link, a field, words that a click selects and a box that keeps the
    // context menu for itself, one under the other.
    {"/menu",
     {"text/html",
      "<!doctype html><body style='margin:0;font:30px sans-serif'>"
      "<a href='/green' style='position:fixed;left:0;top:0;width:200px;height:100px'>link</a>"
      "<input style='position:fixed;left:0;top:150px;width:200px;height:50px'>"
      "<p id='words' style='position:fixed;left:0;top:250px;margin:0'>some words</p>"
      "<div style='position:fixed;left:0;top:350px;width:200px;height:100px' "
      "oncontextmenu='event.preventDefault()'></div><script>"
      "words.onclick = () => getSelection().selectAllChildren(words);</script>"}},
    {"/titles",
     {"text/html",
      "<!doctype html><body style='margin:0'>"
      "<div title='Outer' style='position:fixed;left:0;top:0;width:300px;height:300px'>"
      "<span title='Inner' style='position:absolute;left:0;top:0;width:100px;height:100px;"
      "display:block'></span><b style='position:absolute;left:150px;top:150px'>x</b></div>"
      "</body>"}},
    {"/select",
     {"text/html",
      "<!doctype html><body style='margin:0'><select id='s' style='position:fixed;left:10px;"
      "top:20px;width:150px;height:30px'><option>Plain</option><optgroup label='Fruit'>"
      "<option>Apple</option><option disabled>Cherry</option></optgroup></select><script>"
      "s.oninput = () => workspaceHost.postMessage('input ' + s.value);"
      "s.onchange = () => workspaceHost.postMessage('change ' + s.value);</script>"}},
    {"/select-by-script",
     {"text/html",
      "<!doctype html><body style='margin:0'><select id='s' style='position:fixed;left:10px;"
      "top:20px;width:150px;height:30px'><option>A</option><option>B</option></select><script>"
      "s.dispatchEvent(new MouseEvent('mousedown', {bubbles: true, button: 0}));"
      "s.focus(); s.dispatchEvent(new KeyboardEvent('keydown', {bubbles: true, key: 'F4'}));"
      "workspaceHost.postMessage('dispatched');</script>"}},
    {"/long-select",
     {"text/html",
      "<!doctype html><body style='margin:0'><select id='s' style='position:fixed;left:10px;"
      "top:20px;width:150px;height:30px'></select><script>"
      "for (let i = 0; i < 10000; i++) s.add(new Option(i + ' ' + 'x'.repeat(200)));"
      "</script>"}},
    {"/list-boxes",
     {"text/html",
      "<!doctype html><body style='margin:0'><select id='m' multiple size=4 style='position:fixed;"
      "left:10px;top:20px;width:150px;font-size:16px'><option>One<option>Two<option>Three"
      "<option>Four</select><select id='l' size=3 style='position:fixed;left:200px;top:20px;"
      "width:150px;font-size:16px'><option>A<option>B<option>C</select><script>"
      "for (const box of [m, l]) box.onchange = () => workspaceHost.postMessage(box.id + ' ' +"
      "Array.from(box.selectedOptions, o => o.value).join());</script>"}},
    {"/dialogs",
     {"text/html",
      "<!doctype html><script>alert('a'); const kept = confirm('b');"
      "onload = () => setTimeout(() => location.hash = 'after-' + kept);</script>"}},
};

// Whether the view's frames show the hairline page (400 by 300) drawn at
// ratio, within 5 s.
bool hairlineDrawnAt(EngineHarness& harness, double ratio) {
    // Places in device pixels. At ratio 1.5 the square ends at 150 and the line stands at 300, so
    // the samples are 140 black, 160 white, 300 black and 301 white.
    const int square = int(100 * ratio);
    const int line = int(200 * ratio);
    // The white pixel right after the line is what tells the two cases apart: a frame drawn at
    // ratio 1 and scaled up to 2 would have a line two pixels wide, and line + 1 would be black.
    const std::pair<int, uint32_t> pixels[] = {
        {square - 10, kBlack}, {square + 10, kWhite}, {line, kBlack}, {line + 1, kWhite}};
    // Polls, because a frame of the old size or ratio may still be in the texture when this is
    // called.
    return harness.runUntil(
        [&] {
            const tk::Image frame = harness.textures().frame(harness.textureId());
            // The products are exact for the ratios in use (400 * 1.5 is 600, 300 * 1.5 is 450),
            // so comparing whole numbers with doubles holds here. The sampled places mean nothing
            // in a frame of another size.
            if (frame.width != 400 * ratio || frame.height != 300 * ratio) {
                return false;
            }
            for (const auto& [x, color] : pixels) {
                // Row 50 crosses both the square and the line, which are 100 logical pixels high
                // and so at least 100 rows at a ratio of 1 or more. A pixel that cannot be read
                // counts as not drawn yet.
                const auto pixel = harness.pixel(x, 50);
                if (!pixel || !closeColor(*pixel, color)) {
                    return false;
                }
            }
            return true;
        },
        std::chrono::seconds(5));
}

// Text for a failed hairline check: the frame's size and five pixels around the line, x 398 to 402
// at ratio 2. A line scaled up instead of drawn shows as two dark values side by side.
std::string describeHairline(EngineHarness& harness, double ratio) {
    const tk::Image frame = harness.textures().frame(harness.textureId());
    std::string text = "at " + std::to_string(ratio) + ": a frame of " +
                       std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                       ", the line's pixels";
    for (int x = int(200 * ratio) - 2; x <= int(200 * ratio) + 2; ++x) {
        const auto pixel = harness.pixel(x, 50);
        // The page is black on white, so the lowest byte alone tells the shade: 0 is black, 255 is
        // white.
        text += " " + (pixel ? std::to_string(*pixel & 0xFF) : "none");
    }
    return text;
}

// Adds to the suite's shared harness the waits that several tests need. Each takes the event count
// noted before the action, so that an event of an earlier load cannot satisfy it.
class RealEngine : public EngineSuite {
protected:
    // The test framework runs this once before the first test of the suite, not before each one,
    // which is why state carries over between the tests.
    static void SetUpTestSuite() { startSuite(kPages); }

    // Waits for an address that equals the expected one in full, with its query and fragment.
    // Tests use the fragment to read a result that a page's script wrote there.
    static bool urlArrives(const std::string& expected, size_t from) {
        return harness->waitForEvent("urlChanged", from, [&](const tk::ChannelValue& value) {
            return value.asString() == expected;
        });
    }

    // A page's message arrives as JSON text, so a posted string still has its quotes: for
    // dispatched the event holds "dispatched" with the quotation marks. Dumping the text through
    // the JSON library gives the same form.
    static bool messageArrives(const std::string& text, size_t from) {
        return harness->waitForEvent("webMessageReceived", from, [&](const tk::ChannelValue& v) {
            return v.asString() == nlohmann::json(text).dump();
        });
    }

    // The camera page's report, once it posted one.
    static std::optional<nlohmann::json> cameraReport(size_t from) {
        // Gives up with no value when no message came in time, which lets the caller print the
        // events before it fails.
        if (!harness->waitForEvent("webMessageReceived", from)) {
            return std::nullopt;
        }
        // The wait tells only that a message is there, so the list is searched again for the first
        // one at or after the mark.
        for (size_t i = from; i < harness->events().size(); ++i) {
            if (harness->events()[i]["type"].asString() == "webMessageReceived") {
                // The page posted an object, so parsing its JSON text gives the fields before,
                // outcome and after.
                return nlohmann::json::parse(harness->events()[i]["value"].asString());
            }
        }
        return std::nullopt;
    }
};

// Checks the frame size twice, first at 640 by 480 and then after growing the view, so a size that
// only happened to fit once is not enough.
TEST_F(RealEngine, FramesShowThePageAtTheSizeAsked) {
    ASSERT_TRUE(harness->call("setSize", List{640.0, 480.0}).value);
    // Noted before the load, since the address change may be reported while the load is still
    // under way.
    const size_t from = harness->events().size();
    ASSERT_TRUE(harness->load(url("/red")));
    EXPECT_TRUE(urlArrives(url("/red"), from));
    // Waits for the red page before the frame's size is read; until then the texture may hold an
    // earlier frame.
    EXPECT_TRUE(harness->waitForPixel(320, 240, kRed)) << "no red frame";
    const tk::Image frame = harness->textures().frame(harness->textureId());
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);

    ASSERT_TRUE(harness->call("setSize", List{1024.0, 768.0}).value);
    ASSERT_TRUE(harness->load(url("/green")));
    // The point (1000, 700) lies outside the first size of 640 by 480, so green there shows that
    // the page was laid out at the new one.
    EXPECT_TRUE(harness->waitForPixel(1000, 700, kGreen)) << "the page did not follow the size";
}

// The frame in the texture is the page exactly as the engine draws it.
TEST_F(RealEngine, AStillPageShowsEveryPixelAsTheEngineDrewIt) {
    ASSERT_TRUE(harness->call("setSize", List{1024.0, 768.0}).value);
    ASSERT_TRUE(harness->load(url("/text")));
    // The point lies in the 40 pixel block at the top left. Once its colour shows, the page has
    // been drawn and a screenshot of it can be compared.
    ASSERT_TRUE(harness->waitForPixel(20, 20, 0x3366CC)) << "no frame of the page";
    const auto captured = harness->captureScreenshot();
    ASSERT_TRUE(captured) << "the engine gave no screenshot";
    const auto screenshot = decodeBase64PngToRgba(*captured);
    ASSERT_TRUE(screenshot) << "the screenshot is no PNG";
    // The comparison below steps through the screenshot with a fixed row length of 1024 pixels, so
    // any other width must stop the test here.
    ASSERT_EQ(screenshot->width, 1024);
    ASSERT_EQ(screenshot->height, 768);
    size_t differing = 0;
    // Compares the newest frame with the screenshot pixel by pixel and exactly, with no tolerance.
    // It runs again at each poll, so a first frame that is not exact yet may still be followed by
    // one that is.
    const auto sameAsScreenshot = [&] {
        const tk::Image frame = harness->textures().frame(harness->textureId());
        if (frame.width != screenshot->width || frame.height != screenshot->height) {
            return false;
        }
        // Counts afresh for each frame. A frame of another size returns before this, so a failure
        // message with a count of 0 means that no frame had the screenshot's size.
        differing = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // The page is opaque: premultiplied or not, the same colour.
                const uint8_t* rgba = &screenshot->bytes[(size_t(y) * 1024 + size_t(x)) * 4];
                // Packs the decoded bytes, in the order red, green, blue, alpha, into the frame's
                // form with alpha on top: 33 66 CC FF becomes 0xFF3366CC.
                const uint32_t argb = uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 |
                                      uint32_t(rgba[1]) << 8 | rgba[2];
                // The stride counts pixels, not bytes, and may exceed the width, so a row starts
                // at y * stride. The comparison adds 1 for a pixel that differs and 0 for one that
                // matches.
                differing += (*frame.pixels)[size_t(y) * size_t(frame.stride) + size_t(x)] != argb;
            }
        }
        return differing == 0;
    };
    EXPECT_TRUE(harness->runUntil(sameAsScreenshot, std::chrono::seconds(5)))
        << differing << " pixels differ from the engine's screenshot";
}

// A page that does not change sends no frames of its own: each resize of its
// view must still bring a frame of the page laid out at the new size, or the
// last one would stay stretched over the view. (On a busy machine the engine
// has been seen to send a single frame of the new size that held the page as
// it was before the resize, scaled up, and nothing after it.) The square
// keeps its 100 pixels at every size; a scaled frame would not.
TEST_F(RealEngine, AResizedStillPageSendsAFrameOfItsNewLayout) {
    // Starts at a size that differs from each of those below, so that the first round is a real
    // resize too.
    ASSERT_TRUE(harness->call("setSize", List{400.0, 300.0}).value);
    ASSERT_TRUE(harness->load(url("/corner-square")));
    ASSERT_TRUE(harness->waitForPixel(150, 150, kRed)) << "no frame";
    // Ends at the size that the tests after this one expect.
    for (const auto& [width, height] :
         {std::pair{619, 219}, {1024, 641}, {619, 219}, {1024, 768}}) {
        ASSERT_TRUE(harness->call("setSize", List{double(width), double(height)}).value);
        // Samples on both sides of the square's edge at 100. The last frame of 400 by 300
        // stretched to 619 by 219 would have a square about 154 wide and 73 high, so (90, 90)
        // would be red and (110, 90) still red, and the check fails.
        const auto laidOutAtNewSize = [&] {
            const tk::Image frame = harness->textures().frame(harness->textureId());
            const auto inside = harness->pixel(90, 90);
            const auto beside = harness->pixel(110, 90);
            // The size alone would not do, since a scaled frame can have the right one. Both
            // pixels must exist before they are read.
            return frame.width == width && frame.height == height && inside && beside &&
                   closeColor(*inside, kGreen) && closeColor(*beside, kRed);
        };
        const bool arrived = harness->runUntil(laidOutAtNewSize, std::chrono::seconds(5));
        // Reads the frame once more for the message, as the one in the check above is gone when
        // the wait ends.
        const tk::Image frame = harness->textures().frame(harness->textureId());
        EXPECT_TRUE(arrived) << "asked for " << width << "x" << height << ", still " << frame.width
                             << "x" << frame.height << " or the page scaled to it";
    }
}

// The desktop's scale changed while the page shows: without a resize of its
// view, the frames come at the new ratio, drawn at it, with the page laid
// out at the same logical size.
TEST_F(RealEngine, ANewDevicePixelRatioBringsFramesDrawnAtIt) {
    ASSERT_TRUE(harness->call("setSize", List{400.0, 300.0}).value);
    ASSERT_TRUE(harness->load(url("/hairline")));
    ASSERT_TRUE(hairlineDrawnAt(*harness, 1)) << "no frame at the first ratio";
    // Goes down through a ratio that is no whole number and ends at 1, the ratio that the tests
    // after this one count on.
    for (const double ratio : {2.0, 1.5, 1.0}) {
        // Set on the plugin directly and with no call of setSize after it, so a new frame can come
        // only from the change of ratio.
        harness->plugin().setDevicePixelRatio(ratio);
        EXPECT_TRUE(hairlineDrawnAt(*harness, ratio)) << describeHairline(*harness, ratio);
    }
    // Gives the shared view back the size that later tests click and sample in.
    ASSERT_TRUE(harness->call("setSize", List{1024.0, 768.0}).value);
}

// The first load gives the history an entry to go back to; the second is the one whose events are
// examined.
TEST_F(RealEngine, LoadingStatesSurroundEachLoadAndHistoryFollows) {
    ASSERT_TRUE(harness->load(url("/red")));
    const size_t from = harness->events().size();
    ASSERT_TRUE(harness->load(url("/green")));
    std::vector<int64_t> states;
    for (size_t i = from; i < harness->events().size(); ++i) {
        if (harness->events()[i]["type"].asString() == "loadingStateChanged") {
            states.push_back(harness->events()[i]["value"].asInt());
        }
    }
    // Compares the whole list, so a state that is missing, repeated or out of order fails. One
    // load gives exactly 1 at its start and 2 at its end.
    EXPECT_EQ(states, (std::vector<int64_t>{1, 2}));
    // Searches from the first event on, as the state asked for may have been reported before this
    // point.
    EXPECT_TRUE(harness->waitForEvent("historyChanged", 0, [](const tk::ChannelValue& value) {
        return value["canGoBack"].asBool() && !value["canGoForward"].asBool();
    }));
    EXPECT_TRUE(harness->waitForEvent("securityStateChanged", 0, [](const tk::ChannelValue& v) {
        return v.asString() == "insecure";
    })) << "a page over plain HTTP";
}

TEST_F(RealEngine, ClickOnALinkChangesTheAddress) {
    ASSERT_TRUE(harness->load(url("/link")));
    // Blue is the link's own colour, so once it shows, the link is drawn and the click at its
    // middle will hit it.
    ASSERT_TRUE(harness->waitForPixel(200, 150, kBlue));
    const size_t from = harness->events().size();
    click(200, 150);
    EXPECT_TRUE(urlArrives(url("/green"), from));
}

// The view's page must stay the one shown: later pages of the same site,
// which share the opener's renderer, keep getting frames and running timers.
TEST_F(RealEngine, NewWindowsOpenInTheSameView) {
    // While the suite's server runs, this one has a port of its own, so its pages have another
    // origin than those of the other tests.
    const TestHttpServer site(kPages);
    ASSERT_TRUE(harness->load(site.url("/blank-link")));
    ASSERT_TRUE(harness->waitForPixel(200, 150, kBlue));
    const size_t from = harness->events().size();
    click(200, 150);
    EXPECT_TRUE(urlArrives(site.url("/green"), from));
    // The address alone could change while the view goes on showing the old page; the green pixel
    // shows that the new page's frames reach the same texture.
    EXPECT_TRUE(harness->waitForPixel(200, 150, kGreen));

    const size_t later = harness->events().size();
    ASSERT_TRUE(harness->load(site.url("/visibility")));
    // The page posts its visibility state as a string, hence the quotes inside the expected text.
    // A page in a window that is not the one shown would say hidden.
    EXPECT_TRUE(harness->waitForEvent("webMessageReceived", later, [](const tk::ChannelValue& v) {
        return v.asString() == "\"visible\"";
    })) << harness->describeEvents(later);
    // One more page of the same server, to see that frames still come after the new window's page
    // has been left.
    ASSERT_TRUE(harness->load(site.url("/red")));
    EXPECT_TRUE(harness->waitForPixel(200, 150, kRed)) << "the page's frames stopped";
}

TEST_F(RealEngine, TheWheelScrollsThePage) {
    ASSERT_TRUE(harness->load(url("/tall")));
    ASSERT_TRUE(harness->waitForPixel(100, 100, kRed));
    // The scroll call carries no place of its own, so the pointer has to be put over the page
    // first.
    ASSERT_TRUE(harness->call("setCursorPos", List{100.0, 100.0}).value);
    // The surface sends the scroll delta negated: wheel down arrives as -2500.
    ASSERT_TRUE(harness->call("setScrollDelta", List{0.0, -2500.0}).value);
    // The page is red down to row 2000 and blue below it. Scrolled by 2500, the row at y 100 in
    // the view is row 2600 of the page, which is blue.
    EXPECT_TRUE(harness->waitForPixel(100, 100, kBlue)) << "the page did not scroll down";
}

TEST_F(RealEngine, TypingReachesATextInputAndEnterSubmits) {
    ASSERT_TRUE(harness->load(url("/form")));
    // Lands in the field, which covers 400 by 100 pixels from the corner, so that it has the focus
    // before text is sent.
    click(100, 50);
    // Sends one half of a key press and tells whether the call succeeded. A whole press takes a
    // keyDown and a keyUp, and the modifiers must be given in both.
    auto key = [](const char* type, const char* key, const char* code, int keyCode, int mods) {
        return harness
            ->call("sendKeyEvent", Map{{"type", type},
                                       {"key", key},
                                       {"code", code},
                                       {"windowsVirtualKeyCode", keyCode},
                                       {"modifiers", mods}})
            .value.has_value();
    };
    // Text that must not be in the result: if selecting everything failed, xyz would show up in
    // the submitted address.
    ASSERT_TRUE(harness->call("insertText", Map{{"text", "xyz"}}).value);
    // Ctrl+A selects everything, so the typed text replaces it; Backspace
    // removes the last character.
    ASSERT_TRUE(key("keyDown", "a", "KeyA", 65, 2) && key("keyUp", "a", "KeyA", 65, 2));
    ASSERT_TRUE(harness->call("insertText", Map{{"text", "Grüße Ärger!"}}).value);
    ASSERT_TRUE(key("keyDown", "Backspace", "Backspace", 8, 0));
    ASSERT_TRUE(key("keyUp", "Backspace", "Backspace", 8, 0));
    // Noted only now, right before Enter, so that just the submission can give the address waited
    // for.
    const size_t from = harness->events().size();
    ASSERT_TRUE(key("keyDown", "Enter", "Enter", 13, 0) && key("keyUp", "Enter", "Enter", 13, 0));
    // The page declares UTF-8, so the form sends ü as %C3%BC, ß as %C3%9F and Ä as %C3%84, with +
    // for the space. The exclamation mark is missing because Backspace removed it.
    EXPECT_TRUE(urlArrives(url("/submitted?q=Gr%C3%BC%C3%9Fe+%C3%84rger"), from))
        << harness->describeEvents(from);
}

// Prepares no answer for the dialogs. A dialog holds up the script until it is closed, so the
// fragment can appear only after both were, and its false shows that the confirm was dismissed and
// not accepted.
TEST_F(RealEngine, PageDialogsAreDismissedAndThePageGoesOn) {
    const size_t from = harness->events().size();
    ASSERT_TRUE(harness->call("loadUrl", url("/dialogs")).value);
    EXPECT_TRUE(urlArrives(url("/dialogs#after-false"), from)) << harness->describeEvents(from);
}

TEST_F(RealEngine, PageDialogsAreAskedAndTheAnswersReachThePage) {
    // Each answer serves all three dialogs of the page. When it is a refusal, confirm gives false
    // and prompt gives null, so the text Ann sent along with it must not show up in the fragment.
    const struct {
        tk::ChannelValue answer;
        const char* outcome;
    } cases[] = {
        {Map{{"accepted", true}, {"text", "Ann"}}, "#c-true-p-Ann"},
        {Map{{"accepted", false}, {"text", "Ann"}}, "#c-false-p-null"},
    };
    // The dialogs name the page's origin by host and port, without the scheme.
    const std::string origin = "127.0.0.1:" + std::to_string(server->port());
    for (const auto& c : cases) {
        harness->answerPageDialogs(c.answer);
        // The harness keeps the dialogs of earlier tests and rounds too, so the count before the
        // load marks where this round's begin.
        const size_t asked = harness->pageDialogs().size();
        const size_t from = harness->events().size();
        ASSERT_TRUE(harness->call("loadUrl", url("/ask")).value);
        EXPECT_TRUE(urlArrives(url("/ask") + c.outcome, from)) << harness->describeEvents(from);
        // The script sets the fragment after the prompt has returned, so once the address has
        // arrived, all three dialogs are in the list.
        const std::vector<tk::ChannelValue> dialogs(harness->pageDialogs().begin() + long(asked),
                                                    harness->pageDialogs().end());
        // In the order in which the script opens them: kind 0 for the alert, 1 for the confirm, 2
        // for the prompt. The prompt alone brings a default text.
        const std::vector<tk::ChannelValue> expected = {
            Map{{"kind", 0}, {"origin", origin}, {"message", "Hello from the page"},
                {"defaultText", ""}},
            Map{{"kind", 1}, {"origin", origin}, {"message", "Sure?"}, {"defaultText", ""}},
            Map{{"kind", 2}, {"origin", origin}, {"message", "Your name?"}, {"defaultText", "Bob"}},
        };
        EXPECT_EQ(dialogs, expected) << c.outcome;
    }
    // Takes the prepared answer back, so that no later test inherits it.
    harness->answerPageDialogs({});
}

// A page that asks before it is left stays when the user cancels, and goes
// when they agree. The engine asks only once the user has used the page.
TEST_F(RealEngine, LeavingAPageThatAsksFirstWaitsForTheAnswer) {
    // Staying comes first; the round after it then has to get away from a page that still asks.
    for (const bool leave : {false, true}) {
        // The page that stayed lets the next one come.
        harness->answerPageDialogs(Map{{"accepted", true}, {"text", ""}});
        ASSERT_TRUE(harness->load(url("/leave")));
        // The press that counts as use of the page. Without it the engine would let the page go
        // without asking, and the wait for a dialog below would fail.
        click(100, 100);
        harness->answerPageDialogs(Map{{"accepted", leave}, {"text", ""}});
        const size_t asked = harness->pageDialogs().size();
        const size_t from = harness->events().size();
        // The outcome of the call is left unchecked, because in the first round the load is called
        // off; the events tell what became of it.
        harness->call("loadUrl", url("/red"));
        ASSERT_TRUE(harness->runUntil([&] { return harness->pageDialogs().size() > asked; }))
            << "nothing asked";
        // Kind 3 is the question before leaving, next to the kinds 0 to 2 of the alert, confirm
        // and prompt.
        EXPECT_EQ(harness->pageDialogs().back()["kind"], tk::ChannelValue(3));
        if (leave) {
            EXPECT_TRUE(urlArrives(url("/red"), from)) << harness->describeEvents(from);
        } else {
            // The load that the user called off ends as canceled, and the
            // page stays.
            EXPECT_TRUE(harness->waitForEvent("onLoadError", from, [](const tk::ChannelValue& v) {
                return v.asInt() == 14;
            })) << harness->describeEvents(from);
            // Runs after the load's error has arrived, so it looks at the events of a load that is
            // already over.
            for (size_t i = from; i < harness->events().size(); ++i) {
                EXPECT_NE(harness->events()[i]["type"].asString(), "urlChanged")
                    << "left although the user stayed";
            }
        }
    }
    // The tests after this one leave their pages unasked.
    harness->answerPageDialogs(Map{{"accepted", true}, {"text", ""}});
    EXPECT_TRUE(harness->load(url("/red")));
    // Cleared only after the load above, which may still need the consent if the last round did
    // not get away from its page.
    harness->answerPageDialogs({});
}

// The pointer's place and what lies under it; the page's own handler keeps
// the menu from opening.
TEST_F(RealEngine, TheContextMenuIsAskedForWithWhatLiesUnderThePointer) {
    ASSERT_TRUE(harness->load(url("/menu")));
    // Moves the pointer, then presses and releases button 2, the right one. A failed assertion in
    // here leaves only the lambda: the test goes on and reports the missing menu as well.
    const auto rightClick = [](double x, double y) {
        ASSERT_TRUE(harness->call("setCursorPos", List{x, y}).value);
        ASSERT_TRUE(harness->call("setPointerButton", Map{{"button", 2}, {"isDown", true}}).value);
        ASSERT_TRUE(harness->call("setPointerButton", Map{{"button", 2}, {"isDown", false}}).value);
    };
    // The pointer's x is 20 in each case, so y alone picks the target: the link covers 0 to 100,
    // the field 150 to 200, and the words start at 250.
    const struct {
        const char* what;
        double y;
        bool selectFirst;
        std::string link;
        bool editable;
        bool hasSelection;
    } cases[] = {
        {"a link", 50, false, url("/green"), false, false},
        {"a field", 175, false, "", true, false},
        {"selected words", 265, true, "", false, true},
    };
    for (const auto& c : cases) {
        const size_t from = harness->events().size();
        // The box first: had it opened a menu, that would be the one seen.
        rightClick(20, 400);
        // The page selects the words in their click handler, so a left click has to come before
        // the menu is asked for.
        if (c.selectFirst) {
            click(20, c.y);
        }
        rightClick(20, c.y);
        ASSERT_TRUE(harness->waitForEvent("contextMenuRequested", from))
            << c.what << "\n" << harness->describeEvents(from);
        // Takes the first request after the mark, so a menu wrongly opened by the box would be the
        // one compared and would fail on its y of 400.
        const auto menu = std::find_if(
            harness->events().begin() + long(from), harness->events().end(),
            [](const tk::ChannelValue& e) { return e["type"].asString() == "contextMenuRequested"; });
        const tk::ChannelValue& value = (*menu)["value"];
        // Copies just the five fields under test, so other fields of the event do not matter to
        // the comparison.
        const tk::ChannelValue seen = Map{{"x", value["x"]},
                                          {"y", value["y"]},
                                          {"link", value["link"]},
                                          {"editable", value["editable"]},
                                          {"hasSelection", value["hasSelection"]}};
        const tk::ChannelValue expected = Map{{"x", 20.0},
                                              {"y", c.y},
                                              {"link", c.link},
                                              {"editable", c.editable},
                                              {"hasSelection", c.hasSelection}};
        // Compared as text, so that a failure prints both values in full.
        EXPECT_EQ(seen.toString(), expected.toString()) << c.what;
    }
}

// The innermost title under the pointer, and none beside every titled box.
TEST_F(RealEngine, TheTooltipFollowsTheTitleUnderThePointer) {
    ASSERT_TRUE(harness->load(url("/titles")));
    // One number serves as both x and y. At 50 the pointer is in the inner box, at 200 only in the
    // outer one, at 500 beside both, where the text must be empty. The return to 50 shows that a
    // title comes back after none.
    const std::pair<double, const char*> cases[] = {
        {50, "Inner"}, {200, "Outer"}, {500, ""}, {50, "Inner"}};
    for (const auto& [at, text] : cases) {
        const size_t from = harness->events().size();
        ASSERT_TRUE(harness->call("setCursorPos", List{at, at}).value);
        EXPECT_TRUE(harness->waitForEvent("tooltipChanged", from, [&](const tk::ChannelValue& v) {
            // The place is checked with the text, which keeps a tooltip reported for another
            // position from passing.
            return v["text"].asString() == text && v["x"] == tk::ChannelValue(at);
        })) << text << "\n"
            << harness->describeEvents(from);
    }
}

// A press on the closed control asks for its list; the option picked in it
// becomes the page's value with its input and change events.
TEST_F(RealEngine, ASelectsListIsAskedForAndThePickReachesThePage) {
    ASSERT_TRUE(harness->load(url("/select")));
    const size_t from = harness->events().size();
    // Lands inside the closed control, which covers x 10 to 160 and y 20 to 50.
    click(50, 35);
    ASSERT_TRUE(harness->waitForEvent("selectPopupRequested", from))
        << harness->describeEvents(from);
    tk::ChannelValue popup;
    // Fetches the request itself, as the wait tells only that one came. Its id is needed for the
    // answer.
    for (size_t i = from; i < harness->events().size(); ++i) {
        if (harness->events()[i]["type"].asString() == "selectPopupRequested") {
            popup = harness->events()[i]["value"];
        }
    }
    // Builds an item as the request should describe it. An option outside any group has an empty
    // group name.
    const auto item = [](const char* label, const char* group, bool disabled, bool selected) {
        return tk::ChannelValue(Map{
            {"label", label}, {"group", group}, {"disabled", disabled}, {"selected", selected}});
    };
    // The groups are flattened into one list, and an option that cannot be chosen stays in it,
    // marked as disabled. Plain is selected because a closed control starts with its first option.
    EXPECT_EQ(popup["items"].toString(),
              tk::ChannelValue(List{item("Plain", "", false, true), item("Apple", "Fruit", false, false),
                                    item("Cherry", "Fruit", true, false)})
                  .toString());
    // The control's place as the page's style sets it, from which the list can be positioned.
    EXPECT_EQ(popup["left"], tk::ChannelValue(10.0));
    EXPECT_EQ(popup["top"], tk::ChannelValue(20.0));
    EXPECT_EQ(popup["width"], tk::ChannelValue(150.0));
    const size_t picked = harness->events().size();
    // The index counts in the flat list of items, where 0 is Plain and 1 is Apple; the group's
    // label takes no index.
    ASSERT_TRUE(harness->call("pickSelectItem", Map{{"id", popup["id"]}, {"index", 1}}).value);
    // The change event comes after the input event, so once it has arrived, both messages can be
    // collected.
    EXPECT_TRUE(harness->waitForEvent("webMessageReceived", picked, [](const tk::ChannelValue& v) {
        return v.asString() == "\"change Apple\"";
    })) << harness->describeEvents(picked);
    std::vector<std::string> messages;
    for (size_t i = picked; i < harness->events().size(); ++i) {
        if (harness->events()[i]["type"].asString() == "webMessageReceived") {
            messages.push_back(
                nlohmann::json::parse(harness->events()[i]["value"].asString()).get<std::string>());
        }
    }
    // The whole list is compared, so either event sent twice, or the two in the wrong order, would
    // fail.
    EXPECT_EQ(messages, (std::vector<std::string>{"input Apple", "change Apple"}));
    // The same list answered again, or a list that was never shown, picks
    // nothing.
    EXPECT_TRUE(harness->call("pickSelectItem", Map{{"id", popup["id"]}, {"index", 0}}).value);
    // The first 19 characters are exactly the length of the error's prefix; the explanation after
    // it is left open.
    EXPECT_EQ(harness->call("pickSelectItem", List{1, 2}).error.substr(0, 19),
              "error bad-arguments");
}

// The page's own events open no list: only the user's press does.
TEST_F(RealEngine, APagesSyntheticPressOpensNoSelectList) {
    const size_t from = harness->events().size();
    ASSERT_TRUE(harness->load(url("/select-by-script")));
    // The page posts this message after it has dispatched its events, so the check below does not
    // run too early.
    ASSERT_TRUE(messageArrives("dispatched", from)) << harness->describeEvents(from);
    for (size_t i = from; i < harness->events().size(); ++i) {
        EXPECT_NE(harness->events()[i]["type"].asString(), "selectPopupRequested")
            << "the page's script opened a list";
    }
    // A real press on the same control must still ask for the list. Without this, the check above
    // would pass even if the control could never open one.
    const size_t pressed = harness->events().size();
    click(50, 35);
    EXPECT_TRUE(harness->waitForEvent("selectPopupRequested", pressed))
        << harness->describeEvents(pressed);
}

// Options too many to send in one message open a list of those that fit.
TEST_F(RealEngine, ASelectOfMegabytesOfOptionsOpensWithTheFirstOnes) {
    // The page adds 10000 options of more than 200 characters each, about two megabytes of labels.
    ASSERT_TRUE(harness->load(url("/long-select")));
    const size_t from = harness->events().size();
    click(50, 35);
    ASSERT_TRUE(harness->waitForEvent("selectPopupRequested", from))
        << harness->describeEvents(from);
    tk::ChannelValue items;
    for (size_t i = from; i < harness->events().size(); ++i) {
        if (harness->events()[i]["type"].asString() == "selectPopupRequested") {
            items = harness->events()[i]["value"]["items"];
        }
    }
    // Only a lower bound, since the exact number depends on how much fits into a message.
    ASSERT_GT(items.asList().size(), 1000u);
    // The first option's label must be complete: its number 0, a space and 200 letters.
    EXPECT_EQ(items.asList()[0]["label"].asString(), "0 " + std::string(200, 'x'));
}

// The keys that open a focused list in a browser ask for ours; the arrows
// alone still change the value in place.
TEST_F(RealEngine, TheKeysThatOpenAFocusedSelectAskForItsList) {
    ASSERT_TRUE(harness->load(url("/select")));
    size_t from = harness->events().size();
    click(50, 35);  // focuses it
    ASSERT_TRUE(harness->waitForEvent("selectPopupRequested", from))
        << harness->describeEvents(from);
    // Looks through the whole event list and keeps the last match, so it gives the id of the list
    // opened most recently, or an empty value if there was none.
    const auto lastPopupId = [] {
        tk::ChannelValue id;
        for (const tk::ChannelValue& event : harness->events()) {
            if (event["type"].asString() == "selectPopupRequested") {
                id = event["value"]["id"];
            }
        }
        return id;
    };
    // Index -1 closes the list without a pick. The control keeps the focus and its value, which
    // the keys below rely on.
    ASSERT_TRUE(harness->call("pickSelectItem", Map{{"id", lastPopupId()}, {"index", -1}}).value);
    // Each entry is a key with the modifiers it needs; 1 is Alt and 0 is none.
    const struct {
        const char* key;
        const char* code;
        int keyCode;
        int modifiers;
    } opening[] = {
        {"ArrowDown", "ArrowDown", 40, 1},  // Alt
        {"ArrowUp", "ArrowUp", 38, 1},
        {"F4", "F4", 115, 0},
        {" ", "Space", 32, 0},
    };
    for (const auto& key : opening) {
        from = harness->events().size();
        pressKey(key.key, key.code, key.keyCode, key.modifiers);
        ASSERT_TRUE(harness->waitForEvent("selectPopupRequested", from))
            << key.code << " " << key.modifiers << harness->describeEvents(from);
        // Closes the list again, so that the next key meets a closed control and a request has to
        // be a new one.
        ASSERT_TRUE(
            harness->call("pickSelectItem", Map{{"id", lastPopupId()}, {"index", -1}}).value);
    }
    from = harness->events().size();
    pressKey("ArrowDown", "ArrowDown", 40);
    // One step down from Plain is Apple. This also shows that none of the opening keys and none of
    // the answers with -1 had moved the value.
    EXPECT_TRUE(messageArrives("change Apple", from)) << harness->describeEvents(from);
    for (size_t i = from; i < harness->events().size(); ++i) {
        EXPECT_NE(harness->events()[i]["type"].asString(), "selectPopupRequested")
            << "Down alone opened the list";
    }
}

// A list box (multiple, or a size above 1) shows its options in the page,
// where the engine's own mouse and keys pick them.
TEST_F(RealEngine, ListBoxesPickWithTheMouseAndTheKeysInThePage) {
    ASSERT_TRUE(harness->load(url("/list-boxes")));
    // The order matters, since each step starts from the selection that the one before left: Down
    // goes from One to Two, and Shift with Down extends that to Two and Three. A report is the
    // box's id followed by its selected values.
    const struct {
        std::function<void()> act;
        const char* reported;
    } steps[] = {
        {[] { click(50, 25); }, "m One"},
        {[] { pressKey("ArrowDown", "ArrowDown", 40); }, "m Two"},
        {[] { pressKey("ArrowDown", "ArrowDown", 40, 8); }, "m Two,Three"},  // Shift
        {[] { click(250, 25); }, "l A"},
        {[] { pressKey("ArrowDown", "ArrowDown", 40); }, "l B"},
        {[] { pressKey("End", "End", 35); }, "l C"},
    };
    // Marks the start of all the steps, so that the last check covers every one of them.
    const size_t start = harness->events().size();
    for (const auto& step : steps) {
        // A mark for each step, so that a report of an earlier step cannot stand in for this one.
        const size_t from = harness->events().size();
        step.act();
        EXPECT_TRUE(messageArrives(step.reported, from))
            << step.reported << harness->describeEvents(from);
    }
    for (size_t i = start; i < harness->events().size(); ++i) {
        EXPECT_NE(harness->events()[i]["type"].asString(), "selectPopupRequested")
            << "a list box asked for a list";
    }
}

TEST_F(RealEngine, TheStartPageIsServedByTheHost) {
    const size_t from = harness->events().size();
    // None of the pages in the table above belongs to this name, and names under .test are
    // reserved for testing, so the page has to come from the host itself.
    ASSERT_TRUE(harness->load("https://charts.workspace.test/chart/"));
    EXPECT_TRUE(urlArrives("https://charts.workspace.test/chart/", from));
    EXPECT_TRUE(harness->waitForEvent("titleChanged", from)) << harness->describeEvents(from);
    // The pages of the local server are reported as insecure; this one has an https address and
    // must be reported as secure.
    EXPECT_TRUE(harness->waitForEvent("securityStateChanged", from, [](const tk::ChannelValue& v) {
        return v.asString() == "secure";
    })) << harness->describeEvents(from);
}

TEST_F(RealEngine, ATitleThatThePageChangesLaterArrives) {
    const size_t from = harness->events().size();
    ASSERT_TRUE(harness->load(url("/late-title")));
    // The script sets the new title 200 ms after the page's load event. The title first, which is
    // reported before it, does not satisfy the condition, so the wait goes on.
    EXPECT_TRUE(harness->waitForEvent("titleChanged", from, [](const tk::ChannelValue& v) {
        return v.asString() == "later";
    })) << harness->describeEvents(from);
}

TEST_F(RealEngine, TheCursorFollowsWhatIsUnderThePointer) {
    ASSERT_TRUE(harness->load(url("/cursors")));
    // By y: 50 is on the link, 250 in the field, 350 on the box with the zoom cursor, and 150 in
    // the empty margin above the field. Neighbouring entries differ, so each move has a change to
    // report.
    const std::pair<double, const char*> cases[] = {
        {50, "click"}, {250, "text"}, {350, "zoomIn"}, {150, "basic"}};
    for (const auto& [y, name] : cases) {
        const size_t from = harness->events().size();
        ASSERT_TRUE(harness->call("setCursorPos", List{100.0, y}).value);
        EXPECT_TRUE(harness->waitForEvent(
            "cursorChanged", from, [&](const tk::ChannelValue& v) { return v.asString() == name; }))
            << name << "\n"
            << harness->describeEvents(from);
    }
}

TEST_F(RealEngine, CameraRequestsAreAskedAndTheAnswerReachesThePage) {
    // Two origins, so that one's grant cannot answer the other.
    const TestHttpServer other(kPages);
    const std::string allowed = other.url("/camera");
    // The suite's server under another host name. That makes another origin, while localhost still
    // counts as secure over plain HTTP, which a page needs in order to ask for a camera.
    const std::string denied = "http://localhost:" + std::to_string(server->port()) + "/camera";
    // One visit to the camera page: the answer given to its request, then the result and the
    // permission state that the page must report.
    struct Case {
        std::string url;
        tk::ChannelValue answer;
        const char* outcome;
        const char* after;
    };
    // An answer of false and no answer at all both refuse. The refused address comes twice on
    // purpose: the state must be back at prompt, so the second visit has to ask again.
    const Case cases[] = {
        {denied, false, "NotAllowedError", "prompt"},
        {denied, tk::ChannelValue(), "NotAllowedError", "prompt"},
        // Allowed: the engine itself now lets the page at a camera; this
        // machine has none to give.
        {allowed, true, "NotFoundError", "granted"},
    };
    for (const Case& c : cases) {
        // Has to be set before the load, because the page asks as soon as it has loaded.
        harness->answerPermissions(c.answer);
        const size_t asked = harness->permissionRequests().size();
        const size_t from = harness->events().size();
        ASSERT_TRUE(harness->call("loadUrl", c.url).value);
        const auto report = cameraReport(from);
        ASSERT_TRUE(report) << c.url << ", asked " << harness->permissionRequests().size() - asked
                            << " times\n"
                            << harness->describeEvents(from);
        // The page reads this state before it asks, so a permission left over from an earlier
        // visit would show here.
        EXPECT_EQ((*report)["before"], "prompt") << "granted without asking: " << c.url;
        EXPECT_EQ((*report)["outcome"], c.outcome) << c.url;
        EXPECT_EQ((*report)["after"], c.after) << c.url;
        // One visit makes exactly one request; a second one, or none, fails here before the last
        // request is read.
        ASSERT_EQ(harness->permissionRequests().size(), asked + 1);
        const tk::ChannelValue& request = harness->permissionRequests().back();
        EXPECT_EQ(request["url"], tk::ChannelValue(c.url));
        // The kind that a request for video alone must carry.
        EXPECT_EQ(request["permissionKind"], tk::ChannelValue(2));
    }
}

TEST_F(RealEngine, AForgedAskNamingAnotherOriginIsDroppedUnasked) {
    // The page names an origin without a port, while its own address has one, so the two never
    // match.
    const size_t asked = harness->permissionRequests().size();
    ASSERT_TRUE(harness->load(url("/forged-ask")));
    // A second full load gives the claim time to arrive and be dealt with before the requests are
    // counted.
    ASSERT_TRUE(harness->load(url("/red")));
    EXPECT_EQ(harness->permissionRequests().size(), asked);
}

// An address on a port that nothing listens on any more.
std::string refusedUrl() {
    // The socket is bound but never listens. The port in the zeroed address is 0, which makes the
    // system choose a free one.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    // Overwrites the address with the one really bound, which is how the chosen port becomes
    // known. It is in network byte order, hence the conversion below.
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

// Reported once per failed load, whether the application asked for the load
// or the page started it.
TEST_F(RealEngine, ALoadErrorIsMappedToItsStatus) {
    // Both rounds use the same refused address, once given to loadUrl and once behind a link.
    const std::string refused = refusedUrl();
    // The link's target is known only at run time, so this page cannot stand in the fixed table
    // above.
    const TestHttpServer linking(
        {{"/dead-link",
          {"text/html", "<!doctype html><body style='margin:0'><a href='" + refused +
                            "' style='display:block;width:400px;"
                            "height:300px;background:#00f'>dead</a>"}}});
    // The status expected for a connection that is refused.
    const int cannotConnect = 12;
    for (const bool byLink : {false, true}) {
        SCOPED_TRACE(byLink ? "a link" : "loadUrl");
        size_t from = harness->events().size();
        if (byLink) {
            ASSERT_TRUE(harness->load(linking.url("/dead-link")));
            ASSERT_TRUE(harness->waitForPixel(200, 150, kBlue));
            // Moved past the events of the link page's own load, so that only those of the failed
            // one are examined.
            from = harness->events().size();
            click(200, 150);
        } else {
            const auto outcome = harness->call("loadUrl", refused);
            // The call itself succeeds, because the load was started; the failure is reported as
            // an event.
            EXPECT_TRUE(outcome.value)
                << "a network error is no refusal of the call: " << outcome.error;
        }
        EXPECT_TRUE(harness->waitForEvent("onLoadError", from, [&](const tk::ChannelValue& v) {
            return v.asInt() == cannotConnect;
        })) << harness->describeEvents(from);
        EXPECT_TRUE(urlArrives(refused, from)) << "the address shown is the one that failed";
        // A failed load ends in state 2 as well. Waiting for it keeps the next load from cutting
        // this one short.
        ASSERT_TRUE(harness->waitForEvent(
            "loadingStateChanged", from, [](const tk::ChannelValue& v) { return v.asInt() == 2; }));
        // Loading a working page closes the stretch of events that is checked below.
        ASSERT_TRUE(harness->load(url("/red")));
        // The engine may retry a refused address on its own; each of its
        // loads reports its failure once.
        bool reportedThisLoad = false;
        // State 1 marks the start of a load and clears the flag. The sequence 1, error, 2, 1,
        // error, 2 passes as two loads, while 1, error, error fails at the second error.
        for (size_t i = from; i < harness->events().size(); ++i) {
            const tk::ChannelValue& event = harness->events()[i];
            if (event["type"].asString() == "loadingStateChanged" && event["value"].asInt() == 1) {
                reportedThisLoad = false;
            } else if (event["type"].asString() == "onLoadError") {
                EXPECT_FALSE(reportedThisLoad) << harness->describeEvents(from);
                reportedThisLoad = true;
            }
        }
    }
}

// Typed addresses that load no document of their own: a script runs in the
// page without a load error, and a page's source keeps its prefix in the
// address shown.
TEST_F(RealEngine, TypedScriptsAndSourceViewsReportWhatTheyDid) {
    ASSERT_TRUE(harness->load(url("/red")));
    size_t from = harness->events().size();
    // The void makes the script's result undefined; a string as the result would replace the
    // page's document.
    ASSERT_TRUE(harness->call("loadUrl", "javascript:void(document.title = 'typed')").value);
    EXPECT_TRUE(harness->waitForEvent("titleChanged", from, [](const tk::ChannelValue& v) {
        return v.asString() == "typed";
    })) << harness->describeEvents(from);
    // A full load after the script, so that an error reported late for it would also be among the
    // events checked.
    ASSERT_TRUE(harness->load(url("/green")));
    for (size_t i = from; i < harness->events().size(); ++i) {
        EXPECT_NE(harness->events()[i]["type"].asString(), "onLoadError")
            << harness->describeEvents(from);
    }

    from = harness->events().size();
    const std::string source = "view-source:" + url("/red");
    ASSERT_TRUE(harness->load(source));
    EXPECT_TRUE(urlArrives(source, from)) << harness->describeEvents(from);
    // A new mark, so that the address is taken from this load and not from an earlier visit to the
    // same page.
    from = harness->events().size();
    ASSERT_TRUE(harness->load(url("/red")));
    EXPECT_TRUE(urlArrives(url("/red"), from)) << "the page itself has no prefix";
}

// Covers a value of the wrong type, a list that is too short, a number out of range and a method
// that does not exist.
TEST_F(RealEngine, BadArgumentsGetClearErrors) {
    struct Case {
        const char* method;
        tk::ChannelValue arguments;
        const char* error;
    };
    const Case cases[] = {
        {"loadUrl", 5, "error bad-arguments: \"loadUrl\" takes the address as a text, got 5"},
        {"setSize", List{1.0},
         "error bad-arguments: Invalid arguments for \"setSize\": expected a list of 2 numbers, "
         "got [1.0]"},
        {"setPointerButton", Map{{"button", 9}, {"isDown", true}},
         "error bad-arguments: Invalid arguments for \"setPointerButton\": button 9 is not a "
         "PointerButton index"},
        {"frobnicate", {}, "error: "},
    };
    for (const Case& c : cases) {
        const auto outcome = harness->call(c.method, c.arguments);
        EXPECT_FALSE(outcome.value) << c.method;
        // Compares only as many characters as the expected text has, so an entry may give just the
        // start. For the unknown method that is "error: " and the rest stays open.
        EXPECT_EQ(outcome.error.substr(0, std::string(c.error).size()), c.error) << c.method;
    }
}

TEST_F(RealEngine, AKilledBrowserComesBackUnderTheSameTexture) {
    ASSERT_TRUE(harness->load(url("/red")));
    ASSERT_TRUE(harness->waitForPixel(10, 10, kRed));
    // Both are read before the kill, since the engine that knows them is gone afterwards.
    const pid_t first = harness->plugin().runningEngine()->browserPid();
    const std::string firstProfile = harness->plugin().runningEngine()->profileFolder();
    const size_t from = harness->events().size();
    // SIGKILL cannot be caught, so the browser gets no chance to tidy up and the folder's removal
    // is left to the plugin.
    ASSERT_EQ(kill(first, SIGKILL), 0);
    // State 0 reports that the browser is gone. Only after it do the calls have to fail as
    // unavailable.
    ASSERT_TRUE(harness->waitForEvent("loadingStateChanged", from,
                                      [](const tk::ChannelValue& v) { return v.asInt() == 0; }));
    EXPECT_TRUE(harness->call("setCursorPos", List{1.0, 1.0})
                    .error.starts_with("error engine-unavailable:"));

    const size_t reloaded = harness->events().size();
    // Brings up a new browser: there is a running engine again, and its process is not the one
    // that was killed.
    ASSERT_TRUE(harness->call("reload").value);
    ASSERT_NE(harness->plugin().runningEngine(), nullptr);
    EXPECT_NE(harness->plugin().runningEngine()->browserPid(), first);
    EXPECT_TRUE(harness->waitForEvent("loadingStateChanged", reloaded,
                                      [](const tk::ChannelValue& v) { return v.asInt() == 2; }));
    ASSERT_TRUE(harness->load(url("/green")));
    EXPECT_TRUE(harness->waitForPixel(10, 10, kGreen)) << "no frame in the old texture";
    struct stat info;
    // stat fails once the folder no longer exists. The check is repeated, as the removal may
    // finish some time after the new browser has started.
    EXPECT_TRUE(harness->runUntil([&] { return stat(firstProfile.c_str(), &info) != 0; }))
        << "the dead browser's profile folder stayed";
}

// A plugin of its own, so that its whole life lies inside the test.
// A window that opens on a scaled desktop has its browser draw at its ratio
// from the start.
TEST(RealEngineScaled, ABrowserStartedAtARatioDrawsItsFramesAtIt) {
    // Declared before the harness and so destroyed after it: the server is there for as long as
    // the browser runs.
    TestHttpServer server(kPages);
    // The ratio goes in at construction, before the browser starts, unlike the change made on a
    // running view in the test further up.
    EngineHarness scaled(browserExecutable(), 2);
    ASSERT_TRUE(scaled.initialize().value);
    ASSERT_TRUE(scaled.call("setSize", List{400.0, 300.0}).value);
    ASSERT_TRUE(scaled.load(server.url("/hairline")));
    // The view is 400 by 300 logical pixels, so the frame must measure 800 by 600.
    EXPECT_TRUE(hairlineDrawnAt(scaled, 2)) << describeHairline(scaled, 2);
}

TEST(RealEngineLifetime, NothingIsLeftBehindAfterThePluginGoes) {
    // Declared outside the block, as they are needed after the harness has been destroyed.
    pid_t browser = 0;
    std::string profile;
    {
        // Ends with the block. The checks below it do not wait, so the browser and its folder must
        // be gone when the destructor returns.
        EngineHarness own;
        ASSERT_TRUE(own.initialize().value);
        browser = own.plugin().runningEngine()->browserPid();
        profile = own.plugin().runningEngine()->profileFolder();
        struct stat info;
        ASSERT_EQ(stat(profile.c_str(), &info), 0);
        // Masks out the file type and compares the permission bits: full access for the owner,
        // none for group and others.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "the profile folder is not private";
    }
    // Signal 0 sends nothing and only asks whether the process exists. A zombie still counts as
    // existing, so the browser must have been reaped too.
    EXPECT_NE(kill(browser, 0), 0) << "the browser still runs";
    struct stat info;
    EXPECT_NE(stat(profile.c_str(), &info), 0) << "the profile folder stayed";
}

// Whether pid has ended: gone, or a zombie that its new parent has not
// reaped yet.
bool processEnded(pid_t pid) {
    // The kernel offers this file for as long as the process exists, a zombie included. If it
    // cannot be read, the process is gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // The line reads: pid, name in parentheses, state. The name may itself contain spaces and
    // parentheses, so the last closing one is searched for; the state is two characters after it.
    // In "7 (a) b) Z 1" that gives Z.
    const size_t afterName = line.rfind(')');
    return afterName != std::string::npos && line.substr(afterName + 2, 1) == "Z";
}

// The processes that share the name of pid's program and have it as parent:
// the helpers that a killall of the program's name reaches with it.
std::vector<pid_t> namesakeChildren(pid_t pid) {
    // The kernel cuts this name to 15 characters, for parent and child alike, so the two can still
    // be compared. It is empty if the process has ended.
    const auto nameOf = [](pid_t of) {
        std::ifstream comm("/proc/" + std::to_string(of) + "/comm");
        std::string name;
        std::getline(comm, name);
        return name;
    };
    const std::string name = nameOf(pid);
    std::vector<pid_t> children;
    // Lists the direct children that the process's main thread has, as numbers separated by
    // spaces.
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    // Ends at the first failed read, so a missing file gives an empty result.
    for (pid_t child; list >> child;) {
        if (nameOf(child) == name) {
            children.push_back(child);
        }
    }
    return children;
}

// However the application ends, with its helpers or alone, the browser and
// the profile folder (session, storage, cookies) go with it.
class RealEngineEnding : public ::testing::TestWithParam<std::pair<int, bool>> {};

// Each pair holds the signal and whether the host's helpers get it too. SIGKILL leaves the host no
// chance to run any code of its own, so the cleanup must not depend on that.
INSTANTIATE_TEST_SUITE_P(Endings, RealEngineEnding,
                         ::testing::Values(std::pair{SIGKILL, false},
                                           // killall, a logout
                                           std::pair{SIGTERM, true}, std::pair{SIGHUP, true},
                                           std::pair{SIGINT, false}));

// Starts a host program that opens a view and prints the browser's pid and profile folder, ends it
// with the signal, and waits until both are gone.
TEST_P(RealEngineEnding, NothingIsLeftBehind) {
    const auto [ending, helpersToo] = GetParam();
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The host's standard output becomes the pipe's writing end, through which the test learns the
    // pid and the folder.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char* const argv[] = {const_cast<char*>(KILLED_HOST_PATH), nullptr};
    // A temporary folder of this test's own shows whatever the browser
    // leaves there (its single-instance socket, for one).
    char temporary[] = "/tmp/killed-host-XXXXXX";
    // Replaces the six X in place, so from here on the array holds the real name.
    ASSERT_NE(mkdtemp(temporary), nullptr);
    std::vector<std::string> variables = {std::string("TMPDIR=") + temporary};
    // Leaves out an inherited TMPDIR; otherwise the host would get two entries of that name and
    // might use the wrong one.
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with("TMPDIR=")) {
            variables.emplace_back(*entry);
        }
    }
    std::vector<char*> envp;
    // The pointers lead into the strings of the list above, which must therefore neither grow nor
    // go away before the host has been started.
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    // The environment has no count, so a null pointer marks its end.
    envp.push_back(nullptr);
    pid_t host = 0;
    ASSERT_EQ(posix_spawn(&host, KILLED_HOST_PATH, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The test's own copy of the writing end has to go, or the read below could wait forever for a
    // host that died without printing.
    close(output[1]);
    FILE* lines = fdopen(output[0], "r");
    int browser = 0;
    char profile[4096] = {};
    // Blocks until the host has printed both values. The limit of 4095 leaves room for the closing
    // zero. The result is only noted here, because the host has to be ended and reaped before the
    // test may stop.
    const bool started = std::fscanf(lines, "%d %4095s", &browser, profile) == 2;
    // Also closes the pipe's reading end, which the stream has taken over.
    std::fclose(lines);
    if (helpersToo) {
        // The helpers come before the host: once it has ended, its list of children can no longer
        // be read.
        for (const pid_t helper : namesakeChildren(host)) {
            kill(helper, ending);
        }
    }
    kill(host, ending);
    // Reaps the host, so the wait for the browser starts when the host has really ended.
    waitpid(host, nullptr, 0);
    ASSERT_TRUE(started) << "the host did not open a view";

    tk::EventLoop loop;
    struct stat info;
    // The host started the browser, not this test, so waitpid cannot report its end; the process
    // table and the folder are looked at instead.
    const auto cleanedUp = [&] { return processEnded(browser) && stat(profile, &info) != 0; };
    // Repeats every 20 ms and ends the loop as soon as both the browser and the folder are gone.
    const tk::TimerId check = loop.startTimer(
        std::chrono::milliseconds(20),
        [&] {
            if (cleanedUp())
                loop.quit();
        },
        true);
    // Ends the loop after 40 s in any case, so that a browser that stays makes the test fail
    // instead of hang.
    const tk::TimerId limit = loop.startTimer(std::chrono::seconds(40), [&] { loop.quit(); });
    loop.run();
    // At least one of the two timers is still running when the loop ends, and both refer to locals
    // of this test.
    loop.cancelTimer(check);
    loop.cancelTimer(limit);
    // Checked again one by one, since the loop may have ended at the time limit; the messages then
    // tell which of the two stayed.
    EXPECT_TRUE(processEnded(browser)) << "the browser outlived the host";
    EXPECT_NE(stat(profile, &info), 0) << "the profile folder outlived the host";
    // rmdir removes only an empty folder, so its success shows that nothing was left in there.
    EXPECT_EQ(rmdir(temporary), 0) << "the browser left files in " << temporary;
}

}  // namespace
}  // namespace native::testing
