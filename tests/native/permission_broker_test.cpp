#include "native/permission_broker.h"

#include <gtest/gtest.h>

namespace native {
namespace {

using Action = PermissionBroker::Action;
using Waiters = std::vector<PermissionBroker::Waiter>;
using enum webview::WebviewPermissionKind;

TEST(PermissionBroker, RepeatsWhileAnAskIsOpenShareItsAnswer) {
    PermissionBroker broker;
    const auto first = broker.request(camera, 1, 10);
    ASSERT_EQ(first.action, Action::ask);
    EXPECT_EQ(broker.request(camera, 1, 11).action, Action::wait);
    EXPECT_EQ(broker.request(camera, 2, 20).action, Action::refuse)
        << "another document's ask of a kind already in front of the user";
    const auto microphoneAsk = broker.request(microphone, 2, 21);
    EXPECT_EQ(microphoneAsk.action, Action::ask) << "another kind has an ask of its own";

    EXPECT_EQ(broker.answer(first.ticket, true), (Waiters{{1, 10}, {1, 11}}));
    EXPECT_EQ(broker.answer(first.ticket, true), std::nullopt) << "answered twice";
    EXPECT_EQ(broker.request(camera, 2, 22).action, Action::ask) << "the kind is free again";
    EXPECT_EQ(broker.answer(microphoneAsk.ticket, true), (Waiters{{2, 21}}));
}

TEST(PermissionBroker, AnAskEndsWithItsDocument) {
    for (const bool all : {false, true}) {
        PermissionBroker broker;
        const auto ask = broker.request(camera, 1, 10);
        const auto other = broker.request(geoLocation, 2, 20);
        all ? broker.forgetAll() : broker.forget(1);
        EXPECT_EQ(broker.answer(ask.ticket, true), std::nullopt)
            << "an answer after the document went grants nothing";
        const auto next = broker.request(camera, 3, 30);
        EXPECT_EQ(next.action, Action::ask);
        EXPECT_NE(next.ticket, ask.ticket) << "the late answer must not settle the new ask";
        EXPECT_EQ(broker.answer(other.ticket, false).has_value(), !all);
    }
}

TEST(PermissionBroker, ARefusedDocumentIsRefusedUnaskedUntilItGoes) {
    PermissionBroker broker;
    const auto ask = broker.request(camera, 1, 10);
    ASSERT_TRUE(broker.answer(ask.ticket, false));
    EXPECT_EQ(broker.request(camera, 1, 11).action, Action::refuse);
    const auto microphoneAsk = broker.request(microphone, 1, 12);
    EXPECT_EQ(microphoneAsk.action, Action::ask) << "another kind";
    const auto otherDocument = broker.request(camera, 2, 20);
    EXPECT_EQ(otherDocument.action, Action::ask) << "the refusal is document 1's own";
    ASSERT_TRUE(broker.answer(otherDocument.ticket, true));
    broker.forget(1);
    EXPECT_EQ(broker.request(camera, 1, 13).action, Action::ask) << "a new document";
}

TEST(PermissionBroker, AnOpenAskHoldsABoundedNumberOfRepeats) {
    PermissionBroker broker;
    const auto ask = broker.request(camera, 1, 0);
    for (int64_t id = 1; id < int64_t(PermissionBroker::kMaxWaiters); ++id) {
        ASSERT_EQ(broker.request(camera, 1, id).action, Action::wait) << id;
    }
    EXPECT_EQ(broker.request(camera, 1, 1000).action, Action::refuse);
    EXPECT_EQ(broker.answer(ask.ticket, true)->size(), PermissionBroker::kMaxWaiters);
}

}  // namespace
}  // namespace native

namespace native {
namespace {

TEST(PermissionGrant, AFrameIsGrantedInsideItsTopDocumentOnly) {
    const ExecutionContext top{1, "https://top.test", "main", true};
    const ExecutionContext frame{2, "https://frame.test", "child", true};
    const ExecutionContext opaque{3, "null", "child", true};
    struct Case {
        const char* what;
        webview::WebviewPermissionKind kind;
        const ExecutionContext& asking;
        const ExecutionContext* top;
        std::optional<nlohmann::json> grant;
    };
    const nlohmann::json camera = {{"name", "camera"}};
    const Case cases[] = {
        {"the top document", webview::WebviewPermissionKind::camera, top, &top,
         nlohmann::json{{"permission", camera}, {"setting", "granted"}, {"origin", top.origin}}},
        {"a frame", webview::WebviewPermissionKind::camera, frame, &top,
         nlohmann::json{{"permission", camera},
                        {"setting", "granted"},
                        {"origin", top.origin},
                        {"embeddedOrigin", frame.origin}}},
        {"an opaque frame", webview::WebviewPermissionKind::camera, opaque, &top, std::nullopt},
        {"a frame under an opaque top", webview::WebviewPermissionKind::camera, frame, &opaque,
         std::nullopt},
        {"a frame whose top is unknown", webview::WebviewPermissionKind::camera, frame, nullptr,
         std::nullopt},
        {"a kind with no permission", webview::WebviewPermissionKind::unknown, top, &top,
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(permissionGrant(c.kind, c.asking, c.top), c.grant) << c.what;
    }
}

}  // namespace
}  // namespace native
