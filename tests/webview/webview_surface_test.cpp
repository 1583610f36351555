/*
 * Checks the web view widget from the outside: pointer, key and window events go into a
 * tk::WidgetTester, and the channel calls that come out are read from a ScriptedNativeSide on the
 * same messenger. That side records calls as text, and takeCalls() empties the record, so a test
 * first drains what its setup sent and then compares the whole list, which also catches calls that
 * should not be there. In the other direction the native side pushes page events and permission
 * questions, whose effect shows in the window's cursor, clipboard, selection or the reply. Most
 * tests call initialize() before show(); those that hold the "initialize" reply cover the time
 * before the view exists. errorMessages() drains the tester's error reports in the same way.
 */
#include "webview/webview_surface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/webview/scripted_native_side.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"

namespace webview {
namespace {

using Calls = std::vector<std::string>;
using testing::ScriptedNativeSide;
using Reply = ScriptedNativeSide::Reply;
using tk::PointerDeviceKind;
using tk::PointerEventKind;

// A frame is filled with this one value, so a point sampled anywhere inside the drawn page must
// give exactly it, however the small frame is stretched.
constexpr uint32_t kPagePixel = 0xFF336699;

// buttons is a bit mask: the tables below use 1, 2 and 4 for primary, secondary and middle, and 8
// and 16 for the side buttons. An up or cancel event repeats the mask of the press it ends.
tk::PointerEvent mouse(PointerEventKind kind, int buttons = 0, tk::Offset at = {10, 20}) {
    return {.kind = kind,
            .pointer = tk::WidgetTester::kMousePointer,
            .device = PointerDeviceKind::mouse,
            .buttons = buttons,
            .position = at};
}

// The fixed id 5, radius 3 and pressure 0.5 come back in the expected calls: a touch down at {10,
// 20} is sent as [5, 1, 10.0, 20.0, 3.0, 0.5], where the second number is the kind of contact.
tk::PointerEvent touch(PointerEventKind kind, tk::Offset at = {10, 20}) {
    return {.kind = kind,
            .pointer = 5,
            .device = PointerDeviceKind::touch,
            .buttons = tk::kPrimaryButton,
            .position = at,
            .radiusMajor = 3,
            .pressure = 0.5};
}

// The event keeps the mouse's default position {10, 20}, which lies inside the surface. The delta
// has the toolkit's sign; the native side receives it negated.
tk::PointerEvent wheel(tk::Offset delta) {
    tk::PointerEvent event = mouse(PointerEventKind::scroll);
    event.scrollDelta = delta;
    return event;
}

// Owns the whole chain from window to native side. The members depend on one another in the order
// they are declared, so moving one can break the construction of the next.
class WebviewSurfaceTest : public ::testing::Test {
protected:
    // The default window is exactly the largest size that show() allows the surface, so the page
    // fills it and any point of the window is a point of the page.
    explicit WebviewSurfaceTest(tk::Size window = {1024, 768}) : tester(window) {}
    // The tree still holds the controller; it must not outlive the messenger.
    ~WebviewSurfaceTest() override {
        // The pointer is null after a test that gives the controller away to watch it being freed.
        if (controller) {
            controller->dispose();
        }
    }

    // The pump lets the native answer arrive, and the drained record means that tests do not see
    // the "initialize null" call.
    void initialize() {
        controller->initialize();
        tester.pump();
        native.takeCalls();
    }

    // A surface at the window's top-left corner, where the parent lets it be
    // as small as it likes; a fresh one (new state) unless given the key of
    // the one shown.
    void show(PermissionRequestedCallback permissionRequested = nullptr,
              tk::KeyPtr key = std::make_shared<tk::UniqueKey>()) {
        // A default argument is evaluated at each call, so two plain show() calls carry two
        // different keys and the second surface starts with new state. Passing the same key twice
        // only rebuilds the surface in place.
        tester.pumpWidget(std::make_shared<tk::Align>(
            tk::Alignment::topLeft,
            std::make_shared<Webview>(controller, std::move(permissionRequested), 1024, 768,
                                      std::move(key))));
    }

    // Taking the reports clears them, so a second call returns just what failed since the first.
    // Tests use this to count separate spells of failure.
    Calls errorMessages() {
        Calls messages;
        for (const tk::ErrorReport& report : tester.takeErrors()) {
            messages.push_back(report.context + ": " + report.message);
        }
        return messages;
    }

    // The frame is 4 by 4, hence the 16 pixels. The pump afterwards draws the window again, so
    // that pixel() sees the new frame.
    void publishPage(uint32_t pixel) {
        tester.binding().textures().publishFrame(textureId, std::vector<uint32_t>(16, pixel), 4, 4,
                                                 4);
        tester.pump();
    }

    // Declared first because the messenger runs on its loop and the texture is registered with its
    // binding; it is therefore also destroyed last, together with the widget tree that shares the
    // controller.
    tk::WidgetTester tester;
    tk::BinaryMessenger messenger{tester.loop()};
    // A real registration rather than an invented number: the native side answers "initialize"
    // with this id, so the surface draws the very texture that publishPage() fills.
    const int64_t textureId = tester.binding().textures().registerTexture();
    ScriptedNativeSide native{messenger, textureId};
    // Shared, because the Webview widget in the tree holds it too. Dropping this pointer alone
    // does not end the controller while a surface is shown.
    std::shared_ptr<WebviewController> controller = std::make_shared<WebviewController>(messenger);
};

// Runs event sequences through one controller but a new surface per case, and compares the
// complete list of calls in order.
TEST_F(WebviewSurfaceTest, PointerInputReachesTheNativeSideAsItsTablesSay) {
    struct Case {
        std::string name;
        std::vector<tk::PointerEvent> events;
        Calls expected;
    };
    // On the wire the buttons are numbers, not mask bits: 1 is primary, 2 secondary, 3 tertiary
    // and 0 none.
    const std::string press = R"(setPointerButton {"button": 1, "isDown": true})";
    const std::string release = R"(setPointerButton {"button": 1, "isDown": false})";
    // Masks with exactly one of the bits 1, 2 or 4 become buttons 1, 2 and 3; others, such as 3 or
    // 8, become 0. A press of 8 or 16 alone also sends goBack or goForward, while 8 | 16 matches
    // neither and sends just the press. The wheel's signs flip, so {30, 120} goes out as [-30.0,
    // -120.0] and a zero as -0.0. After touch, the hover at {1, 1} is dropped; the mouse press
    // ends that state, so the hover at {2, 2} is sent.
    const std::vector<Case> cases = {
        {"primary",
         {mouse(PointerEventKind::down, 1), mouse(PointerEventKind::up, 1)},
         {press, release}},
        {"primary and secondary together press none",
         {mouse(PointerEventKind::down, 3), mouse(PointerEventKind::up, 3)},
         {R"(setPointerButton {"button": 0, "isDown": true})",
          R"(setPointerButton {"button": 0, "isDown": false})"}},
        {"middle is tertiary",
         {mouse(PointerEventKind::down, 4), mouse(PointerEventKind::up, 4)},
         {R"(setPointerButton {"button": 3, "isDown": true})",
          R"(setPointerButton {"button": 3, "isDown": false})"}},
        {"the side buttons press none and walk the history",
         {mouse(PointerEventKind::down, 8), mouse(PointerEventKind::up, 8),
          mouse(PointerEventKind::down, 16), mouse(PointerEventKind::up, 16),
          mouse(PointerEventKind::down, 8 | 16)},
         {R"(setPointerButton {"button": 0, "isDown": true})", "goBack null",
          R"(setPointerButton {"button": 0, "isDown": false})",
          R"(setPointerButton {"button": 0, "isDown": true})", "goForward null",
          R"(setPointerButton {"button": 0, "isDown": false})",
          R"(setPointerButton {"button": 0, "isDown": true})"}},
        {"a cancel releases the button that went down",
         {mouse(PointerEventKind::down, 2), mouse(PointerEventKind::cancel, 2)},
         {R"(setPointerButton {"button": 2, "isDown": true})",
          R"(setPointerButton {"button": 2, "isDown": false})"}},
        {"every hover, move and wheel step goes out on its own",
         {mouse(PointerEventKind::hover, 0, {1, 2}), mouse(PointerEventKind::hover, 0, {1, 2}),
          mouse(PointerEventKind::down, 1, {3, 4}), mouse(PointerEventKind::move, 1, {5, 6.5}),
          mouse(PointerEventKind::move, 1, {7, 8}), wheel({30, 120}), wheel({0, -120})},
         {"setCursorPos [1.0, 2.0]", "setCursorPos [1.0, 2.0]", press, "setCursorPos [5.0, 6.5]",
          "setCursorPos [7.0, 8.0]", "setScrollDelta [-30.0, -120.0]",
          "setScrollDelta [-0.0, 120.0]"}},
        {"touch contacts are pointer updates without buttons",
         {touch(PointerEventKind::down), touch(PointerEventKind::move, {11, 22}),
          touch(PointerEventKind::up, {11, 22})},
         {"setPointerUpdate [5, 1, 10.0, 20.0, 3.0, 0.5]",
          "setPointerUpdate [5, 5, 11.0, 22.0, 3.0, 0.5]",
          "setPointerUpdate [5, 4, 11.0, 22.0, 3.0, 0.5]"}},
        {"a touch cancel has no button to release",
         {touch(PointerEventKind::down), touch(PointerEventKind::cancel)},
         {"setPointerUpdate [5, 1, 10.0, 20.0, 3.0, 0.5]"}},
        {"after touch, hovers wait for another kind of pointer",
         {touch(PointerEventKind::down), touch(PointerEventKind::up),
          mouse(PointerEventKind::hover, 0, {1, 1}), mouse(PointerEventKind::down, 1),
          mouse(PointerEventKind::up, 1), mouse(PointerEventKind::hover, 0, {2, 2})},
         {"setPointerUpdate [5, 1, 10.0, 20.0, 3.0, 0.5]",
          "setPointerUpdate [5, 4, 10.0, 20.0, 3.0, 0.5]", press, release,
          "setCursorPos [2.0, 2.0]"}},
    };
    initialize();
    for (const Case& c : cases) {
        // New state matters here: a surface remembers the pressed button and whether touch was
        // used last, and neither may leak from one case into the next.
        show();
        // Drops what showing the surface sent, such as its size report.
        native.takeCalls();
        for (const tk::PointerEvent& event : c.events) {
            tester.sendPointer(event);
        }
        EXPECT_EQ(native.takeCalls(), c.expected) << c.name;
    }
    EXPECT_EQ(errorMessages(), Calls{});
}

// A failure is reported when it starts a spell; further failures stay quiet until a call succeeds,
// which makes the next failure worth a report again.
TEST_F(WebviewSurfaceTest, AViewThatFailsEveryCallIsReportedOncePerSpellOfFailures) {
    initialize();
    show();
    native.takeCalls();
    // The x position starts again at 1 on each use and grows by one, so the recorded calls can be
    // told apart. The pump brings the failed replies back before the errors are read.
    const auto hoverTimes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            tester.sendPointer(mouse(PointerEventKind::hover, 0, {1.0 + i, 2}));
        }
        tester.pump();
    };
    native.script("setCursorPos", Reply::fail);
    native.script("setPointerButton", Reply::fail);
    hoverTimes(5);
    // A different method fails here, yet it belongs to the same spell: the one report names
    // setCursorPos, which failed first.
    tester.sendPointer(mouse(PointerEventKind::down, 1));
    tester.pump();
    EXPECT_EQ(errorMessages(),
              (Calls{"while sending input to the web view: setCursorPos refused by the test"}))
        << "a dead view: one report for all its failures";
    EXPECT_EQ(native.takeCalls(), (Calls{"setCursorPos [1.0, 2.0]", "setCursorPos [2.0, 2.0]",
                                         "setCursorPos [3.0, 2.0]", "setCursorPos [4.0, 2.0]",
                                         "setCursorPos [5.0, 2.0]",
                                         R"(setPointerButton {"button": 1, "isDown": true})"}))
        << "every move and press is still sent";

    native.script("setCursorPos", Reply::answer);
    // One answered hover is enough to end the spell, although setPointerButton is still scripted
    // to fail.
    hoverTimes(1);
    EXPECT_EQ(errorMessages(), Calls{}) << "the view is back";
    native.script("setCursorPos", Reply::fail);
    // Three failures in a row give one report, not three.
    hoverTimes(3);
    EXPECT_EQ(errorMessages(),
              (Calls{"while sending input to the web view: setCursorPos refused by the test"}))
        << "a new spell of failures is reported again";
}

TEST_F(WebviewSurfaceTest, ShowsTheTextureAndTheCursorThatThePageAsksFor) {
    initialize();
    show();
    publishPage(kPagePixel);
    // A point near the far corner shows that the small frame is stretched over the whole surface.
    EXPECT_EQ(tester.pixel(1000, 700), kPagePixel);

    native.pushEvent("cursorChanged", "text");
    tester.pump();
    // The window takes its cursor from what lies under the pointer, so the mouse has to be over
    // the surface before the page's choice can show.
    tester.hover({50, 50});
    EXPECT_EQ(tester.window().cursor(), tk::MouseCursor::text);
    // An unknown name falls back to the basic cursor instead of keeping the last one. The pointer
    // is still inside, so no further hover is needed.
    native.pushEvent("cursorChanged", "no such cursor");
    tester.pump();
    EXPECT_EQ(tester.window().cursor(), tk::MouseCursor::basic);
}

TEST_F(WebviewSurfaceTest, UntilInitializedNothingIsDrawnOrForwardedAndTheSizeWaitsForTheView) {
    // Holding the reply keeps the controller between "asked for a view" and "has a view" for as
    // long as the test wants.
    native.script("initialize", Reply::hold);
    controller->initialize();
    // The frame exists before the surface does, so a missing page pixel below comes from the
    // uninitialized view and not from an empty texture.
    publishPage(kPagePixel);
    // Kept for the second show(), which must rebuild this same surface rather than start a new
    // one.
    const auto key = std::make_shared<tk::UniqueKey>();
    show(nullptr, key);
    EXPECT_EQ(tester.sizeOf(tk::find::byType<Webview>()), tk::Size(1024, 768));
    tester.tap({100, 100});
    tester.hover({120, 100});
    tester.scroll({120, 100}, {0, 120});
    tester.pump();
    EXPECT_NE(tester.pixel(100, 100), kPagePixel);
    // The tap, hover and scroll are dropped, not queued: after the release below, the size is all
    // that goes out.
    EXPECT_EQ(native.takeCalls(), (Calls{"initialize null"}));

    // The size report of the first frame was waiting for the view.
    native.release("initialize");
    tester.pump();
    EXPECT_EQ(native.takeCalls(), (Calls{"setSize [1024.0, 768.0]"}));

    // The surface does not watch the controller: its next build shows the page.
    show(nullptr, key);
    tester.tap({100, 100});
    EXPECT_EQ(tester.pixel(100, 100), kPagePixel);
    // Exactly a press and a release. A second size report would fail this too, since the rebuilt
    // surface keeps its state and its size has not changed.
    EXPECT_THAT(native.takeCalls(),
                ::testing::ElementsAre(::testing::StartsWith("setPointerButton"),
                                       ::testing::StartsWith("setPointerButton")));
    EXPECT_EQ(errorMessages(), Calls{});
}

TEST_F(WebviewSurfaceTest, ASizeReportForASurfaceThatLeftTheTreeSendsNothing) {
    native.script("initialize", Reply::hold);
    controller->initialize();
    show();
    // Takes the surface away while its size report is still waiting for the view.
    tester.pumpWidget(tk::SizedBox::shrink());
    native.release("initialize");
    tester.pump();
    // The view has arrived by now, but the waiting report must notice that its surface is gone and
    // end without a setSize call or an error.
    EXPECT_EQ(native.takeCalls(), (Calls{"initialize null"}));
    EXPECT_EQ(errorMessages(), Calls{});
}

// The surface's size report waits for the controller's ready signal, which
// the controller keeps: the wait must not keep the controller.
TEST_F(WebviewSurfaceTest, AControllerNeverAnsweredIsFreedWithItsSurface) {
    native.script("initialize", Reply::hold);
    controller->initialize();
    show();
    // Releases the tree's share of the controller; the reset below releases the fixture's, which
    // leaves no intended owner.
    tester.pumpWidget(tk::SizedBox::shrink());
    const std::weak_ptr<WebviewController> weak = controller;
    controller.reset();
    tester.pump();
    // The native side still holds the unanswered responder at this point, so this also shows that
    // a pending "initialize" does not own the controller.
    EXPECT_TRUE(weak.expired());
}

TEST_F(WebviewSurfaceTest, APermissionRequestAsksTheCallbackOfTheNewestSurface) {
    initialize();
    // Allows the camera alone, so the two different answers prove that the kind reaches the
    // callback.
    show([](const std::string&, WebviewPermissionKind kind, bool) {
        return tk::Future<WebviewPermissionDecision>::value(kind == WebviewPermissionKind::camera
                                                                ? WebviewPermissionDecision::allow
                                                                : WebviewPermissionDecision::deny);
    });
    // The native side writes its answers into these strings by reference, so they must live until
    // the replies have come.
    std::string camera, microphone, withoutCallback;
    native.askPermission("https://a.test/", WebviewPermissionKind::camera, camera);
    native.askPermission("https://a.test/", WebviewPermissionKind::microphone, microphone);
    tester.pump();
    EXPECT_EQ(camera, "true");
    EXPECT_EQ(microphone, "false");

    show();  // a surface without a callback takes the old one away
    native.askPermission("https://a.test/", WebviewPermissionKind::camera, withoutCallback);
    tester.pump();
    // Without a callback the answer is null, which is distinct from the "false" of a denial.
    EXPECT_EQ(withoutCallback, "null");
}

// Follows the keyboard through its life: not taken by a surface that is merely shown, taken by a
// press, and given up when the surface leaves the tree.
TEST_F(WebviewSurfaceTest, APressInsideTakesTheKeyboardForThePage) {
    initialize();
    show();
    const auto key = [&](tk::KeyEvent event) {
        tester.window().injectKey(event);
        tester.pump();
    };
    native.takeCalls();
    key({.key = tk::KeyEvent::Key::a});
    EXPECT_EQ(native.takeCalls(), (Calls{})) << "no keys before a press";
    EXPECT_FALSE(tester.window().isTextInputActive());

    tester.tap({100, 100});
    EXPECT_TRUE(tester.window().isTextInputActive()) << "the window sends typed text";
    // The window's text input caret is placed where the press was.
    EXPECT_EQ(tester.window().textInputCaret().topLeft(), (tk::Offset{100, 100}));
    // The tap itself sent pointer calls, which are not the subject here.
    native.takeCalls();
    key({.key = tk::KeyEvent::Key::a, .ctrl = true});
    key({.kind = tk::KeyEvent::Kind::up, .key = tk::KeyEvent::Key::a, .ctrl = true});
    // A key the toolkit cannot name produces no call, so four inputs lead to three calls. Typed
    // text travels separately as insertText, not as key events.
    key({.key = tk::KeyEvent::Key::unknown});
    tester.enterText("\u00E9");
    EXPECT_EQ(native.takeCalls(),
              (Calls{R"(sendKeyEvent {"code": "KeyA", "key": "a", "modifiers": 2, "type": )"
                     R"("keyDown", "windowsVirtualKeyCode": 65})",
                     R"(sendKeyEvent {"code": "KeyA", "key": "a", "modifiers": 2, "type": )"
                     R"("keyUp", "windowsVirtualKeyCode": 65})",
                     "insertText {\"text\": \"\u00E9\"}"}));

    tester.pumpWidget(tk::SizedBox::shrink());
    key({.key = tk::KeyEvent::Key::a});
    tester.enterText("x");
    EXPECT_EQ(native.takeCalls(), (Calls{})) << "a removed surface gives the keyboard up";
    EXPECT_FALSE(tester.window().isTextInputActive());
    EXPECT_EQ(errorMessages(), Calls{});
}

// The surface handles clipboard shortcuts itself: paste sends the desktop's text to the page,
// while copy and cut ask the page for text and store the reply.
TEST_F(WebviewSurfaceTest, ClipboardShortcutsGoThroughTheDesktopClipboard) {
    using Key = tk::KeyEvent::Key;
    initialize();
    show();
    tester.tap({100, 100});
    const auto key = [&](tk::KeyEvent event) {
        tester.window().injectKey(event);
        tester.pump();
    };
    struct Case {
        std::string name;
        tk::KeyEvent key;
        tk::ChannelValue pageCopies;  // the reply to "copy" and "cut"
        Calls sent;
        std::string clipboardAfter;
    };
    // An empty pageCopies is a null reply, which must leave the desktop's text alone. The release
    // of Ctrl+C sends nothing, because its press was not sent as a key either. With Alt added the
    // key is no shortcut and goes to the page with modifiers 3, Ctrl's 2 plus Alt's 1.
    const std::vector<Case> cases = {
        {"Ctrl+V pastes the desktop's text", {.key = Key::v, .ctrl = true}, {},
         {R"(paste {"text": "on the desktop"})"}, "on the desktop"},
        {"Shift+Insert pastes too", {.key = Key::insert, .shift = true}, {},
         {R"(paste {"text": "on the desktop"})"}, "on the desktop"},
        {"Ctrl+C puts the page's copy there", {.key = Key::c, .ctrl = true}, "from the page",
         {"copy null"}, "from the page"},
        {"Ctrl+X puts the page's cut there", {.key = Key::x, .ctrl = true}, "cut out",
         {"cut null"}, "cut out"},
        {"a copy of nothing leaves the clipboard", {.key = Key::c, .ctrl = true}, {},
         {"copy null"}, "on the desktop"},
        {"the release belongs to the shortcut",
         {.kind = tk::KeyEvent::Kind::up, .key = Key::c, .ctrl = true}, {}, {}, "on the desktop"},
        {"Ctrl+Alt+C is the page's", {.key = Key::c, .ctrl = true, .alt = true}, {},
         {R"(sendKeyEvent {"code": "KeyC", "key": "c", "modifiers": 3, "type": "keyDown", )"
          R"("windowsVirtualKeyCode": 67})"},
         "on the desktop"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same clipboard, since an earlier copy or cut has overwritten
        // it.
        tester.window().setClipboardText("on the desktop");
        native.answerWith("copy", c.pageCopies);
        native.answerWith("cut", c.pageCopies);
        native.takeCalls();
        // The pump inside key() matters for copy and cut: the page's reply has to come back before
        // the clipboard is read.
        key(c.key);
        EXPECT_EQ(native.takeCalls(), c.sent) << c.name;
        EXPECT_EQ(tester.window().clipboardText(), c.clipboardAfter) << c.name;
    }
    // An empty clipboard pastes nothing.
    tester.window().setClipboardText("");
    // Nothing is sent at all, not even the key event: the shortcut stays the surface's own when
    // there is no text.
    key({.key = Key::v, .ctrl = true});
    EXPECT_EQ(native.takeCalls(), Calls{});
    EXPECT_EQ(errorMessages(), Calls{});
}

TEST_F(WebviewSurfaceTest, ThePrimarySelectionComesFromThePageAndPastesWithTheMiddleButton) {
    initialize();
    show();
    native.pushEvent("selectionChanged", tk::ChannelValue::Map{{"text", "selected words"}});
    tester.pump();
    EXPECT_EQ(tester.window().primarySelectionText(), "selected words");
    EXPECT_EQ(tester.window().clipboardText(), "") << "the clipboard is another thing";

    native.takeCalls();
    // The paste goes between press and release and carries the position of the press, {30, 40}, so
    // the page can insert the text there.
    tester.sendPointer(mouse(PointerEventKind::down, tk::kMiddleButton, {30, 40}));
    tester.sendPointer(mouse(PointerEventKind::up, tk::kMiddleButton, {30, 40}));
    EXPECT_EQ(native.takeCalls(),
              (Calls{R"(setPointerButton {"button": 3, "isDown": true})",
                     R"(pasteAt {"text": "selected words", "x": 30.0, "y": 40.0})",
                     R"(setPointerButton {"button": 3, "isDown": false})"}));

    tester.window().setPrimarySelectionText("");
    tester.sendPointer(mouse(PointerEventKind::down, tk::kMiddleButton));
    // There is no release in this part, so the press is the whole record.
    EXPECT_EQ(native.takeCalls(), (Calls{R"(setPointerButton {"button": 3, "isDown": true})"}))
        << "nothing to paste";
    EXPECT_EQ(errorMessages(), Calls{});
}

TEST_F(WebviewSurfaceTest, ASurfaceMadeForAFullscreenPageHasTheKeyboard) {
    initialize();
    // Pushed before the surface is made: the new surface has to take the keyboard on its own,
    // without a press to give it focus.
    native.pushEvent("fullscreenChanged", true);
    show();
    tester.pump();
    native.takeCalls();
    tester.window().injectKey({.key = tk::KeyEvent::Key::escape});
    tester.pump();
    EXPECT_EQ(native.takeCalls(),
              (Calls{R"(sendKeyEvent {"code": "Escape", "key": "Escape", "modifiers": 0, )"
                     R"("type": "keyDown", "windowsVirtualKeyCode": 27})"}))
        << "Escape ends the page's fullscreen without a press into the page first";

    native.pushEvent("fullscreenChanged", false);
    // A new key again, so the surface that had the keyboard is replaced by one that has to earn
    // it.
    show();
    tester.pump();
    native.takeCalls();
    tester.window().injectKey({.key = tk::KeyEvent::Key::escape});
    tester.pump();
    EXPECT_EQ(native.takeCalls(), Calls{}) << "any other page waits for a press";
    EXPECT_EQ(errorMessages(), Calls{});
}

// Uses a window smaller than the surface's largest size, so that the window limits the size first
// and the surface's own limit takes over later.
class WebviewSurfaceSizeTest : public WebviewSurfaceTest {
protected:
    WebviewSurfaceSizeTest() : WebviewSurfaceTest({800, 600}) {}
};

TEST_F(WebviewSurfaceSizeTest, ReportsItsClampedSizeOnceAndThenOnlyRealChanges) {
    initialize();
    show();
    EXPECT_EQ(tester.sizeOf(tk::find::byType<Webview>()), tk::Size(800, 600));
    EXPECT_EQ(native.takeCalls(), (Calls{"setSize [800.0, 600.0]"}));

    // Past 1024 by 768 the surface stops growing. The second resize therefore changes the window
    // but not the surface, and the two resizes together give one report.
    tester.window().resize({1280, 1000});
    tester.pump();
    EXPECT_EQ(tester.sizeOf(tk::find::byType<Webview>()), tk::Size(1024, 768));
    tester.window().resize({1300, 1000});
    tester.pump();
    EXPECT_EQ(native.takeCalls(), (Calls{"setSize [1024.0, 768.0]"}));
    EXPECT_EQ(errorMessages(), Calls{});
}

}  // namespace
}  // namespace webview
