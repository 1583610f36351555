/*
 * Feeds literal engine JSON to the decoders and compares the typed values or refusals that come
 * back. decodeEngineMessage sorts a whole text into a reply, an event or a malformed message that
 * carries a reason. The read functions work on JSON that is already parsed, and their result tests
 * false when a needed field is missing or has the wrong type. The tests share no state, so their
 * order does not matter.
 */
#include "native/engine_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace native {
namespace {

using nlohmann::json;

TEST(EngineMessage, ReadsRepliesAndEvents) {
    const auto reply = decodeEngineMessage(R"({"id":7,"result":{"targetId":"T"}})");
    // ASSERT ends the test here on a mismatch, because std::get would throw if the variant held
    // another alternative.
    ASSERT_TRUE(std::holds_alternative<EngineReply>(reply));
    EXPECT_EQ(std::get<EngineReply>(reply).id, 7);
    EXPECT_EQ(std::get<EngineReply>(reply).result, json({{"targetId", "T"}}));
    EXPECT_FALSE(std::get<EngineReply>(reply).error);

    // An error reply is still an EngineReply: the failure travels in its error field, which holds
    // only the message text and not the code.
    const auto failed = decodeEngineMessage(R"({"id":8,"error":{"code":-32000,"message":"No"}})");
    ASSERT_TRUE(std::holds_alternative<EngineReply>(failed));
    EXPECT_EQ(std::get<EngineReply>(failed).error, "No");

    const auto event =
        decodeEngineMessage(R"({"method":"Page.x","params":{"a":1},"sessionId":"S"})");
    ASSERT_TRUE(std::holds_alternative<EngineEvent>(event));
    EXPECT_EQ(std::get<EngineEvent>(event).method, "Page.x");
    EXPECT_EQ(std::get<EngineEvent>(event).sessionId, "S");
    EXPECT_EQ(std::get<EngineEvent>(event).params, json({{"a", 1}}));
}

TEST(EngineMessage, RefusesWhatIsNotAMessage) {
    // The brackets balance, so this is valid JSON and only its depth of 100 is at fault. It is
    // also an array, so the expected reason shows that depth is reported ahead of "not an object".
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // An id marks a text as a reply, so the cases with one fail on the id itself, on the result or
    // on the error. Without an id a method is needed, and then params and sessionId are checked
    // for type.
    const std::pair<std::string, std::string> cases[] = {
        {"", "not JSON"},
        {"{\"id\":1,", "not JSON"},
        {"[1]", "not an object"},
        {deep, "nested too deeply"},
        {R"({"id":"1","result":{}})", "id is not an integer"},
        {R"({"id":1.5,"result":{}})", "id is not an integer"},
        {R"({"id":1})", "reply without a result object"},
        {R"({"id":1,"result":[]})", "reply without a result object"},
        {R"({"id":1,"error":{"code":1}})", "error without a message"},
        {R"({"params":{}})", "neither a reply nor an event"},
        {R"({"method":"A","params":[]})", "params is not an object"},
        {R"({"method":"A","sessionId":5})", "sessionId is not a text"},
    };
    for (const auto& [text, reason] : cases) {
        const auto decoded = decodeEngineMessage(text);
        ASSERT_TRUE(std::holds_alternative<MalformedMessage>(decoded)) << text;
        EXPECT_EQ(std::get<MalformedMessage>(decoded).reason, reason) << text;
    }
    // Brackets inside texts do not count as nesting.
    const std::string quoted =
        R"({"method":"A","params":{"t":")" + std::string(100, '[') + R"("}})";
    EXPECT_TRUE(std::holds_alternative<EngineEvent>(decodeEngineMessage(quoted)));
}

// The engine writes a frame's base64 first, which is read apart from the
// rest of the message; it must read as any other way of writing it does.
TEST(EngineMessage, AFrameReadsTheSameHoweverItIsWritten) {
    // Two fields are called sessionId: the number 3 inside params and the text "S" beside it. Both
    // must come through without one replacing the other.
    const json params = {{"data", "QU/D"}, {"metadata", {{"deviceWidth", 2}}}, {"sessionId", 3}};
    // In turn: data first and compact, data with an escaped slash, keys in another order, and
    // added spaces. JSON reads \/ as a plain slash, so "QU\/D" must give "QU/D", and the
    // comparison of params ignores key order.
    const char* const ways[] = {
        R"({"method":"Page.screencastFrame","params":{"data":"QU/D","metadata":{"deviceWidth":2},"sessionId":3},"sessionId":"S"})",
        R"({"method":"Page.screencastFrame","params":{"data":"QU\/D","metadata":{"deviceWidth":2},"sessionId":3},"sessionId":"S"})",
        R"({"sessionId":"S","params":{"sessionId":3,"metadata":{"deviceWidth":2},"data":"QU/D"},"method":"Page.screencastFrame"})",
        R"({ "method": "Page.screencastFrame", "params": {"data": "QU/D", "metadata": {"deviceWidth": 2}, "sessionId": 3}, "sessionId": "S"})",
    };
    for (const char* text : ways) {
        const auto decoded = decodeEngineMessage(text);
        ASSERT_TRUE(std::holds_alternative<EngineEvent>(decoded)) << text;
        EXPECT_EQ(std::get<EngineEvent>(decoded).params, params) << text;
        EXPECT_EQ(std::get<EngineEvent>(decoded).sessionId, "S") << text;
    }
    // The first two texts stop after and inside the data string, so a frame whose data was
    // readable is still refused when the rest is cut off. In the third, the inner sessionId is a
    // text and the outer one a number; the refusal must come from the outer one.
    const std::pair<std::string, std::string> broken[] = {
        {R"({"method":"Page.screencastFrame","params":{"data":"QU/D","sessionId":3)", "not JSON"},
        {R"({"method":"Page.screencastFrame","params":{"data":"QU/D)", "not JSON"},
        {R"({"method":"Page.screencastFrame","params":{"data":"QU/D","sessionId":"3"},"sessionId":4})",
         "sessionId is not a text"},
    };
    for (const auto& [text, reason] : broken) {
        const auto decoded = decodeEngineMessage(text);
        ASSERT_TRUE(std::holds_alternative<MalformedMessage>(decoded)) << text;
        EXPECT_EQ(std::get<MalformedMessage>(decoded).reason, reason) << text;
    }
}

TEST(EngineMessage, EventReadersRefuseMissingOrMistypedFields) {
    EXPECT_TRUE(readScreencastFrame(json::parse(R"({"data":"QQ==","sessionId":3})")));
    EXPECT_FALSE(readScreencastFrame(json::parse(R"({"data":"QQ==","sessionId":"3"})")));
    EXPECT_FALSE(readScreencastFrame(json::parse(R"({"sessionId":3})")));

    // No parentId means the main frame; the same frame with parentId "P" is a child.
    const auto main = readFrameNavigated(json::parse(R"({"frame":{"id":"F","url":"u"}})"));
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isMainFrame);
    const auto child =
        readFrameNavigated(json::parse(R"({"frame":{"id":"F","url":"u","parentId":"P"}})"));
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->isMainFrame);
    // After a failed load, url is the error page's own address and unreachableUrl keeps the one
    // that could not be reached.
    const auto failed = readFrameNavigated(json::parse(
        R"({"frame":{"id":"F","url":"chrome-error://x","unreachableUrl":"http://a/"}})"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->unreachableUrl, "http://a/");
    // A parentId of the wrong type refuses the whole event; treating it as absent would pass a
    // child off as the main frame.
    EXPECT_FALSE(readFrameNavigated(json::parse(R"({"frame":{"id":"F","url":"u","parentId":1}})")));
    EXPECT_FALSE(readFrameNavigated(json::parse(R"({"frame":"F"})")));

    const auto context = readExecutionContextCreated(json::parse(
        R"({"context":{"id":4,"origin":"https://a.test","auxData":{"frameId":"F","isDefault":true}}})"));
    ASSERT_TRUE(context);
    EXPECT_EQ(context->origin, "https://a.test");
    EXPECT_TRUE(context->isDefault);
    EXPECT_FALSE(
        readExecutionContextCreated(json::parse(R"({"context":{"id":"4","origin":"o"}})")));

    EXPECT_FALSE(
        readBindingCalled(json::parse(R"({"name":"b","payload":{},"executionContextId":1})")));
    EXPECT_FALSE(readTargetInfo(json::parse(R"({"targetInfo":{"targetId":"T","type":"page"}})")));
    EXPECT_FALSE(readRequestPaused(json::parse(R"({"requestId":"R","request":{"url":"u"}})")));

    // A missing frameId is allowed and reads as an empty text, while one that is present but not a
    // text refuses the event.
    const auto sent = readRequestWillBeSent(json::parse(R"({"requestId":"R","type":"Document"})"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->type, "Document");
    EXPECT_EQ(sent->frameId, "");
    EXPECT_FALSE(readRequestWillBeSent(json::parse(R"({"requestId":"R","frameId":7})")));
    const auto failedLoad = readLoadingFailed(
        json::parse(R"({"requestId":"R","errorText":"net::ERR_ABORTED","canceled":true})"));
    ASSERT_TRUE(failedLoad);
    EXPECT_TRUE(failedLoad->canceled);
    EXPECT_FALSE(
        readLoadingFailed(json::parse(R"({"requestId":"R","errorText":"e","canceled":1})")));
    EXPECT_FALSE(readLoadingFailed(json::parse(R"({"requestId":"R"})")));
}

TEST(EngineMessage, HistoryNeedsACurrentIndexInsideItsEntries) {
    // Index 1 selects title "b", and its neighbours at 0 and 2 give the back id 4 and the forward
    // id 6. The ids 4, 9, 6 are out of order on purpose of the check: neighbours go by position,
    // not by id.
    const auto middle = readNavigationHistory(
        json::parse(R"({"currentIndex":1,"entries":[{"id":4,"title":"a"},{"id":9,"title":"b"},)"
                    R"({"id":6,"title":"c"}]})"));
    ASSERT_TRUE(middle);
    EXPECT_TRUE(middle->canGoBack);
    EXPECT_TRUE(middle->canGoForward);
    EXPECT_EQ(middle->title, "b");
    EXPECT_EQ(middle->backEntryId, 4);
    EXPECT_EQ(middle->forwardEntryId, 6);
    // An index past the end, a negative index, entries that are not an array, and a current entry
    // whose title is not a text.
    for (const char* bad :
         {R"({"currentIndex":3,"entries":[{}]})", R"({"currentIndex":-1,"entries":[{}]})",
          R"({"currentIndex":0,"entries":{}})", R"({"currentIndex":0,"entries":[{"title":1}]})"}) {
        EXPECT_FALSE(readNavigationHistory(json::parse(bad))) << bad;
    }
}

TEST(EngineMessage, ThePrimaryScreenIsFoundAmongTheScreens) {
    // Only a boolean true marks the primary screen, and its id must be a text. Input of any other
    // shape here gives nullopt instead of an exception, even when an element is a bare number.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {R"({"screenInfos":[{"id":"7","isPrimary":true,"devicePixelRatio":1}]})", "7"},
        {R"({"screenInfos":[{"id":"1","isPrimary":false},{"id":"2","isPrimary":true}]})", "2"},
        {R"({"screenInfos":[{"id":"1","isPrimary":false}]})", std::nullopt},
        {R"({"screenInfos":[{"id":"1","isPrimary":"yes"}]})", std::nullopt},
        {R"({"screenInfos":[{"id":1,"isPrimary":true}]})", std::nullopt},
        {R"({"screenInfos":{"id":"1","isPrimary":true}})", std::nullopt},
        {R"({"screenInfos":[7]})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& [result, id] : cases) {
        EXPECT_EQ(readPrimaryScreenId(json::parse(result)), id) << result;
    }
}

TEST(EngineMessage, Base64DecodesStrictly) {
    // Each character carries six bits: "QUI=" is 16, 20, 8, or 010000 010100 001000, which gives
    // the bytes 0x41 0x42 and two spare bits. The refused texts have a length that is not a
    // multiple of four, a lone character that cannot fill a byte, padding in the middle, and a
    // line break, which is not skipped.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", std::string()},
        {"QQ==", std::string("A")},
        {"QUI=", std::string("AB")},
        {"QUJD", std::string("ABC")},
        {"/+8=", std::string("\xff\xef")},
        {"QQ=", std::nullopt},
        {"Q===", std::nullopt},
        {"QU=D", std::nullopt},
        {"QU\nD", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto bytes = decodeBase64(text);
        // Once both sides agree on having a value, a decoded result guarantees that expected can
        // be dereferenced below.
        ASSERT_EQ(bytes.has_value(), expected.has_value()) << text;
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *expected) << text;
            EXPECT_EQ(encodeBase64(*expected), text) << "the way back";
        }
    }
}

}  // namespace
}  // namespace native
