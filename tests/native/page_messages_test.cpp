#include "native/page_messages.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "toolkit/input/mouse_cursor.h"
#include "webview/cursor.h"

namespace native {
namespace {

using webview::WebviewPermissionKind;

// Gives "(accepted)" for every alternative other than RejectedMessage, so a limit test can expect
// acceptance with the same comparison it uses for a reason.
std::string reasonOf(const PageMessage& message) {
    const auto* rejection = std::get_if<RejectedMessage>(&message);
    return rejection ? rejection->reason : "(accepted)";
}

// Builds arrays inside one another, so nested(3) is "[[[]]]": depth levels in 2 * depth bytes.
std::string nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// Pastes valueJson in unescaped, so it must be JSON already, and its spacing and escapes reach the
// parser just as the test wrote them.
std::string webMessagePayload(const std::string& valueJson) {
    return R"({"kind":"message","value":)" + valueJson + "}";
}

TEST(PageMessages, CursorTextsBecomeCursorNames) {
    struct Case {
        std::string css;
        std::string expectedName;
    };
    // The table covers exact keywords, letter case, picture lists and unknown texts. A comma
    // inside a quoted address, as in "a,b.png", must not split the list, and spaces around the
    // final keyword are dropped. A picture with no keyword after it ends as "basic".
    const std::vector<Case> cases = {
        {"pointer", "click"},
        {"text", "text"},
        {"auto", "basic"},
        {"default", "basic"},
        {"none", "none"},
        {"crosshair", "precise"},
        {"not-allowed", "forbidden"},
        {"nwse-resize", "resizeUpLeftDownRight"},
        {"-webkit-grab", "grab"},
        {"zoom-out", "zoomOut"},
        {"POINTER", "click"},
        // A picture cursor falls back to the keyword after it.
        {R"(url("hand.png") 4 4, pointer)", "click"},
        {R"(url("a,b.png"), url(c.svg) 1 1 ,  grabbing )", "grabbing"},
        // Whatever we do not know shows the ordinary arrow.
        {"url(x.png)", "basic"},
        {"hand", "basic"},
        {"", "basic"},
        {"pointer;", "basic"},
    };
    for (const Case& c : cases) {
        // Going through dump() escapes the quotes in texts such as url("hand.png"), which would
        // otherwise break the payload.
        const PageMessage message =
            parsePageMessage(nlohmann::json{{"kind", "cursor"}, {"cursor", c.css}}.dump());
        const auto* cursor = std::get_if<CursorChanged>(&message);
        ASSERT_NE(cursor, nullptr) << c.css << ": " << reasonOf(message);
        EXPECT_EQ(cursor->name, c.expectedName) << c.css;
    }
}

// The names we send must be exactly those the controller knows, or the
// application would show the arrow for a cursor we did recognise.
TEST(PageMessages, EveryStandardCssCursorGivesANameOfTheCursorTable) {
    // "auto" and "default" are left out on purpose: they do map to the basic cursor, which is the
    // very result this test treats as a failed lookup.
    const std::vector<std::string> standard = {
        "none",        "context-menu", "help",        "pointer",       "progress",  "wait",
        "cell",        "crosshair",    "text",        "vertical-text", "alias",     "copy",
        "move",        "no-drop",      "not-allowed", "grab",          "grabbing",  "all-scroll",
        "col-resize",  "row-resize",   "n-resize",    "e-resize",      "s-resize",  "w-resize",
        "ne-resize",   "nw-resize",    "se-resize",   "sw-resize",     "ew-resize", "ns-resize",
        "nesw-resize", "nwse-resize",  "zoom-in",     "zoom-out",
    };
    for (const std::string& css : standard) {
        const std::string_view name = cursorNameForCss(css);
        EXPECT_NE(webview::getCursorByName(name), tk::MouseCursor::basic) << css << " -> " << name;
    }
}

TEST(PageMessages, TitlesPermissionAsksAndWebMessagesAreRead) {
    const PageMessage title = parsePageMessage(R"({"kind":"title","title":"Zürich \u2014 ok"})");
    ASSERT_TRUE(std::holds_alternative<TitleChanged>(title)) << reasonOf(title);
    EXPECT_EQ(std::get<TitleChanged>(title).title, "Zürich \u2014 ok");
    const PageMessage fullscreen = parsePageMessage(R"({"kind":"fullscreen"})");
    EXPECT_TRUE(std::holds_alternative<FullscreenChanged>(fullscreen)) << reasonOf(fullscreen);

    struct AskCase {
        std::string payload;
        int64_t id;
        WebviewPermissionKind kind;
        bool isUserInitiated;
    };
    const std::vector<AskCase> asks = {
        {R"({"kind":"permission","id":1,"permission":"camera","userInitiated":true})", 1,
         WebviewPermissionKind::camera, true},
        {R"({"userInitiated":false,"permission":"microphone","id":7,"kind":"permission"})", 7,
         WebviewPermissionKind::microphone, false},
        {R"({"kind":"permission","id":9007199254740991,"permission":"geoLocation","userInitiated":true})",
         kMaxPermissionId, WebviewPermissionKind::geoLocation, true},
        {R"({"kind":"permission","id":2,"permission":"notifications","userInitiated":true})", 2,
         WebviewPermissionKind::notifications, true},
        {R"({"kind":"permission","id":3,"permission":"clipboardRead","userInitiated":false})", 3,
         WebviewPermissionKind::clipboardRead, false},
    };
    for (const AskCase& c : asks) {
        const PageMessage message = parsePageMessage(c.payload);
        const auto* ask = std::get_if<PermissionAsked>(&message);
        ASSERT_NE(ask, nullptr) << c.payload << ": " << reasonOf(message);
        EXPECT_EQ(ask->id, c.id) << c.payload;
        EXPECT_EQ(ask->kind, c.kind) << c.payload;
        EXPECT_EQ(ask->isUserInitiated, c.isUserInitiated) << c.payload;
    }

    struct ValueCase {
        std::string valueJson;
        std::string expectedJson;
    };
    const std::vector<ValueCase> values = {
        {R"( { "b" : [1, 2.5, "\u00fc", null, true], "a": {} } )",
         R"({"a":{},"b":[1,2.5,"ü",null,true]})"},
        {R"("just text")", R"("just text")"},
        {"null", "null"},
        {"-12", "-12"},
        {R"("\u0000")", R"("\u0000")"},
        {nested(63), nested(63)},
        // Brackets inside texts, after escaped quotes and backslashes, are text.
        {R"(["\"\\)" + std::string(100, '[') + R"("])",
         R"(["\"\\)" + std::string(100, '[') + R"("])"},
    };
    for (const ValueCase& c : values) {
        const PageMessage message = parsePageMessage(webMessagePayload(c.valueJson));
        const auto* web = std::get_if<WebMessage>(&message);
        ASSERT_NE(web, nullptr) << c.valueJson << ": " << reasonOf(message);
        EXPECT_EQ(web->json, c.expectedJson);
    }
}

TEST(PageMessages, ContextMenuAsksTooltipsAndSelectListsAreRead) {
    const PageMessage message = parsePageMessage(
        R"({"kind":"contextMenu","link":"https://a.test/x","editable":true,"selection":false})");
    const auto* menu = std::get_if<ContextMenuAsked>(&message);
    ASSERT_NE(menu, nullptr) << reasonOf(message);
    EXPECT_EQ(menu->link, "https://a.test/x");
    EXPECT_TRUE(menu->editable);
    EXPECT_FALSE(menu->hasSelection);

    const PageMessage tooltip = parsePageMessage(R"({"kind":"tooltip","text":"Saves \u00e9"})");
    ASSERT_TRUE(std::holds_alternative<TooltipChanged>(tooltip)) << reasonOf(tooltip);
    EXPECT_EQ(std::get<TooltipChanged>(tooltip).text, "Saves \u00e9");

    const PageMessage select = parsePageMessage(
        R"({"kind":"select","id":3,"left":1.5,"top":2,"width":100,"height":20,"items":[)"
        R"({"label":"A","group":"G","disabled":true,"selected":false}]})");
    const auto* opened = std::get_if<SelectOpened>(&select);
    ASSERT_NE(opened, nullptr) << reasonOf(select);
    EXPECT_EQ(opened->id, 3);
    EXPECT_EQ(opened->left, 1.5);
    EXPECT_EQ(opened->height, 20);
    EXPECT_EQ(opened->options, (std::vector<SelectOption>{{"A", "G", true, false}}));
}

TEST(PageMessages, PayloadsThatAreNotMessagesOfThePageScriptAreRejected) {
    struct Case {
        std::string payload;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"", "payload is not JSON"},
        {"{", "payload is not JSON"},
        {R"({"kind":"title","title":"a"} trailing)", "payload is not JSON"},
        {R"({"kind":"title","title":"\ud800"})", "payload is not JSON"},
        {"{\"kind\":\"title\",\"title\":\"\xff\"}", "payload is not JSON"},
        {R"(["kind","title"])", "payload is not an object with a text \"kind\""},
        {R"({"title":"a"})", "payload is not an object with a text \"kind\""},
        {R"({"kind":3})", "payload is not an object with a text \"kind\""},
        {R"({"kind":"navigate","url":"file:///"})", "unknown kind"},
        {R"({"kind":"Title","title":"a"})", "unknown kind"},
        {R"({"kind":"title"})", "missing field \"title\""},
        {R"({"kind":"fullscreen","on":true})", "unexpected field"},
        {R"({"kind":"title","title":null})", "\"title\" is not a text"},
        {R"({"kind":"cursor","cursor":1})", "\"cursor\" is not a text"},
        {R"({"kind":"message"})", "missing field \"value\""},
        {R"({"kind":"permission","id":1,"permission":"camera"})",
         "missing field \"userInitiated\""},
        {R"({"kind":"permission","id":0,"permission":"camera","userInitiated":true})",
         "\"id\" is not an integer from 1 to 2^53 - 1"},
        {R"({"kind":"permission","id":-1,"permission":"camera","userInitiated":true})",
         "\"id\" is not an integer from 1 to 2^53 - 1"},
        {R"({"kind":"permission","id":1.5,"permission":"camera","userInitiated":true})",
         "\"id\" is not an integer from 1 to 2^53 - 1"},
        {R"({"kind":"permission","id":"1","permission":"camera","userInitiated":true})",
         "\"id\" is not an integer from 1 to 2^53 - 1"},
        {R"({"kind":"permission","id":9007199254740992,"permission":"camera","userInitiated":true})",
         "\"id\" is not an integer from 1 to 2^53 - 1"},
        {R"({"kind":"permission","id":18446744073709551617,"permission":"camera","userInitiated":true})",
         "\"id\" is not an integer from 1 to 2^53 - 1"},
        {R"({"kind":"permission","id":1,"permission":"otherSensors","userInitiated":true})",
         "\"permission\" is not a permission that pages can ask for"},
        {R"({"kind":"permission","id":1,"permission":2,"userInitiated":true})",
         "\"permission\" is not a permission that pages can ask for"},
        {R"({"kind":"permission","id":1,"permission":"camera","userInitiated":1})",
         "\"userInitiated\" is not a boolean"},
        // A page cannot speak for another origin: no message carries one.
        {R"({"kind":"permission","id":1,"permission":"camera","userInitiated":true,"origin":"https://bank.example"})",
         "unexpected field"},
        {R"({"kind":"message","value":1,"origin":"https://bank.example"})", "unexpected field"},
        {R"({"kind":"title","title":"a","url":"https://bank.example/"})", "unexpected field"},
        {R"({"kind":"contextMenu","link":"","editable":false})", "missing field \"selection\""},
        {R"({"kind":"tooltip","text":7})", "\"text\" is not a text"},
        {R"({"kind":"select","id":1,"left":0,"top":0,"width":1,"height":1,"items":[1]})",
         "an item is not an object"},
        {R"({"kind":"select","id":0,"left":0,"top":0,"width":1,"height":1,"items":[]})",
         "\"id\" is not an integer from 1 to 2^53 - 1"},
        {R"({"kind":"select","id":1,"left":"0","top":0,"width":1,"height":1,"items":[]})",
         "\"left\" is not a number"},
        {R"({"kind":"select","id":1,"left":0,"top":0,"width":1,"height":1,"items":[{"label":"a","group":"","disabled":false}]})",
         "missing field \"selected\""},
        {R"({"kind":"tooltip","text":"a","x":1})", "unexpected field"},
        {nlohmann::json{{"kind", "tooltip"}, {"text", std::string(4097, 't')}}.dump(),
         "\"text\" is longer than 4096 bytes"},
        {R"({"kind":"contextMenu","link":"","editable":"yes","selection":false})",
         "\"editable\" and \"selection\" are not both booleans"},
        {R"({"kind":"contextMenu","link":null,"editable":false,"selection":false})",
         "\"link\" is not a text"},
        {R"({"kind":"contextMenu","link":"","editable":false,"selection":false,"x":1})",
         "unexpected field"},
        {nlohmann::json{{"kind", "contextMenu"}, {"link", std::string(8193, 'l')},
                        {"editable", false}, {"selection", false}}.dump(),
         "\"link\" is longer than 8192 bytes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reasonOf(parsePageMessage(c.payload)), c.reason) << c.payload;
    }
}

TEST(PageMessages, SizesAndNestingAreCapped) {
    const auto titlePayload = [](size_t bytes) {
        return nlohmann::json{{"kind", "title"}, {"title", std::string(bytes, 't')}}.dump();
    };
    // Pads with spaces before a valid keyword, so the length is bytes + 4 and the spaces count
    // towards the cap even though they mean nothing in CSS.
    const auto cursorPayload = [](size_t bytes) {
        return nlohmann::json{{"kind", "cursor"}, {"cursor", std::string(bytes, ' ') + "text"}}
            .dump();
    };
    // The envelope is the message around an empty text, quotes included. Filling up with bytes -
    // envelope.size() letters makes the payload exactly as long as asked, and bytes must not be
    // smaller than the envelope or the subtraction wraps around.
    const std::string envelope = webMessagePayload(R"("")");
    const auto messageOfSize = [&](size_t bytes) {
        return webMessagePayload('"' + std::string(bytes - envelope.size(), 'x') + '"');
    };
    // Guards the helper itself: if it were off by one, the checks on both sides of the limit below
    // would prove nothing.
    ASSERT_EQ(messageOfSize(kMaxPageMessageBytes).size(), kMaxPageMessageBytes);

    EXPECT_EQ(reasonOf(parsePageMessage(titlePayload(kMaxTitleBytes))), "(accepted)");
    EXPECT_EQ(reasonOf(parsePageMessage(titlePayload(kMaxTitleBytes + 1))),
              "\"title\" is longer than 4096 bytes");
    // The keyword takes 4 bytes, so 252 spaces give exactly 256 bytes and 253 give 257.
    EXPECT_EQ(reasonOf(parsePageMessage(cursorPayload(kMaxCursorBytes - 4))), "(accepted)");
    EXPECT_EQ(reasonOf(parsePageMessage(cursorPayload(kMaxCursorBytes - 3))),
              "\"cursor\" is longer than 256 bytes");
    EXPECT_EQ(reasonOf(parsePageMessage(messageOfSize(kMaxPageMessageBytes))), "(accepted)");
    EXPECT_EQ(reasonOf(parsePageMessage(messageOfSize(kMaxPageMessageBytes + 1))),
              "payload is larger than 1048576 bytes");
    // 200000 numbers of 4 bytes with their commas and brackets make 1000001 bytes, so the payload
    // passes the size check on arrival. Written out again each number takes more than 4 bytes, and
    // a single extra byte for each already brings the value to 1200001, over 1048576. The cap
    // therefore has to be applied to the output as well.
    std::string longWhenWritten = "[1e15";
    for (int i = 1; i < 200000; ++i) {
        longWhenWritten += ",1e15";
    }
    longWhenWritten += "]";
    EXPECT_EQ(reasonOf(parsePageMessage(webMessagePayload(longWhenWritten))),
              "\"value\" is larger than 1048576 bytes when written");
    // The message object is the first level; its value may nest 63 more.
    EXPECT_EQ(reasonOf(parsePageMessage(webMessagePayload(nested(64)))),
              "payload nests deeper than 64 levels");
    // This payload is 1000000 brackets plus the envelope and stays below the size cap, so it is
    // the depth limit that has to stop it.
    EXPECT_EQ(reasonOf(parsePageMessage(webMessagePayload(nested(500000)))),
              "payload nests deeper than 64 levels");
    // The brackets are never closed, yet the reason is the depth and not "payload is not JSON":
    // the limit must take effect before the parser reaches the end of the text.
    EXPECT_EQ(reasonOf(parsePageMessage(std::string(500000, '['))),
              "payload nests deeper than 64 levels");
}

}  // namespace
}  // namespace native
