// A modal route holds the keyboard: nothing behind it hears keys or text,
// Tab moves between its buttons with a visible ring, Space and Enter press
// the focused one, Escape dismisses, and the focus comes back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/controls/app_shell.h"
#include "toolkit/controls/buttons.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/text_editing.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

using Key = KeyEvent::Key;

// Mounts an app whose home is a text field holding the focus, so a key or text that gets past a
// dialog shows up in field or submitted. The tests open dialogs through openDialog(), send input
// with sendInOneBatch(), and read the outcome from answered, result and the pixels of the buttons.
class ModalKeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        tester.pumpWidget(std::make_shared<WidgetsApp>(
            std::make_shared<TextField>(TextFieldOptions{
                .controller = field,
                .onSubmitted = [this](const std::string& text) { submitted.push_back(text); },
                .autofocus = true}),
            "", navigatorKey));
        tester.pump();
        // The tests rely on this starting focus: without it an empty field would prove nothing
        // about the dialog holding keys back. A fatal failure here also keeps the test body from
        // running.
        ASSERT_NE(tester.binding().focusedNode(), nullptr) << "the field has the focus";
    }

    // Dereferences the state without a check, so it is usable only while the app from SetUp() is
    // mounted.
    NavigatorState& navigator() { return *navigatorKey->currentStateAs<NavigatorState>(); }

    // A dialog with the buttons "Deny" and "Allow", which pop it with their
    // own name; the answer lands in result.
    void openDialog(bool dismissible = true, Duration inputDelay = Duration::zero()) {
        // One test may open several dialogs, so the answer of the previous one is wiped first;
        // otherwise a stale "Deny" could satisfy the next check.
        answered = false;
        result.reset();
        navigator()
            .push<std::string>(std::make_shared<ModalRoute>(
                [](BuildContext& context) -> WidgetPtr {
                // The buttons run long after this builder has returned, so they capture the
                // navigator's pointer and a copy of the label, not the context.
                NavigatorState* navigator = &Navigator::of(context);
                const auto button = [navigator](const std::string& label) {
                    return std::make_shared<TextButton>(label,
                                                        [navigator, label] { navigator->pop(label); });
                };
                return std::make_shared<AlertDialog>(
                    std::make_shared<Text>("Question"), std::make_shared<Text>("Content"),
                    std::vector<WidgetPtr>{button("Deny"), button("Allow")});
                },
                dismissible, ModalRoute::kBarrierColor, inputDelay))
            .then([this](const std::optional<std::string>& value) {
                // A dismissal also arrives here, with an empty value. That is why answered exists
                // beside result: an empty result alone could mean either "dismissed" or "still
                // open".
                answered = true;
                result = value;
            });
        // Builds the frame that shows the dialog. The buttons can be found, focused or tapped
        // after this, and an input delay is already running when openDialog() returns.
        tester.pump();
    }

    // Text typed, then keys, as the window delivers them: all before the
    // next frame.
    void sendInOneBatch(const std::vector<KeyEvent>& keys, const std::string& text = {}) {
        // Everything is posted to the loop first and runs in that order during the one pump below,
        // so a later key meets whatever state the earlier ones left, with no frame drawn in
        // between. The tasks hold copies, since they run after the loop variable has moved on.
        if (!text.empty()) {
            tester.loop().postTask([this, text] { tester.window().injectText(text); });
        }
        for (const KeyEvent& key : keys) {
            tester.loop().postTask([this, key] { tester.window().injectKey(key); });
        }
        tester.pump();
    }

    static KeyEvent down(Key key, bool shift = false) {
        return {.kind = KeyEvent::Kind::down, .key = key, .shift = shift};
    }

    // Whether the button's left edge shows the focus ring.
    bool ringOn(const std::string& label) {
        // Buttons are matched by the text of their child. The sample is one pixel in the leftmost
        // column at half the button's height, and it must equal the ring colour exactly.
        for (Element* element : tester.findAll(find::byType<TextButton>())) {
            const auto& button = static_cast<const TextButton&>(element->widget());
            const auto* text = dynamic_cast<const Text*>(button.child.get());
            if (text != nullptr && text->text == label) {
                const RenderBox* box = element->findRenderObject();
                const Offset corner = box->localToGlobal();
                return tester.pixel(static_cast<int>(corner.dx),
                                    static_cast<int>(corner.dy + box->size().height / 2)) ==
                       FocusRing::kColor.value;
            }
        }
        // A missing button fails the test here, because a plain false would pass for "no ring" in
        // the checks that expect none.
        ADD_FAILURE() << "no button " << label;
        return false;
    }

    WidgetTester tester{{600, 400}};
    GlobalKeyPtr navigatorKey = makeGlobalKey();
    std::shared_ptr<TextEditingController> field = std::make_shared<TextEditingController>();
    std::vector<std::string> submitted;
    bool answered = false;
    std::optional<std::string> result;
};

TEST_F(ModalKeyboardTest, NothingBehindTheDialogHearsKeysOrText) {
    openDialog();
    // The text is delivered before Enter, so a leak would both fill the field and submit it. Enter
    // also finds no focused button in the fresh dialog and so must press neither.
    sendInOneBatch({down(Key::enter)}, "zzz");
    EXPECT_EQ(field->value().text, "") << "text reached the field behind the dialog";
    EXPECT_TRUE(submitted.empty()) << "Enter reached the field behind the dialog";
    EXPECT_FALSE(answered) << "Enter pressed a button nobody had moved to";
    EXPECT_FALSE(ringOn("Deny"));
    EXPECT_FALSE(ringOn("Allow"));
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(ModalKeyboardTest, TabMovesBetweenTheButtonsAndSpaceOrEnterPressesTheFocusedOne) {
    struct Case {
        std::string what;
        std::vector<KeyEvent> keys;
        std::string focused;
        std::string pressedWith;
    };
    // With the order Deny, Allow, three Tabs go Deny, Allow, and round to Deny again. Shift+Tab
    // with nothing focused enters from the far end, at Allow.
    const std::vector<Case> cases = {
        {"Tab", {down(Key::tab)}, "Deny", "Deny"},
        {"Tab twice", {down(Key::tab), down(Key::tab)}, "Allow", "Allow"},
        {"Shift+Tab from nothing", {down(Key::tab, true)}, "Allow", "Allow"},
        {"round the end", {down(Key::tab), down(Key::tab), down(Key::tab)}, "Deny", "Deny"},
    };
    for (const Case& c : cases) {
        // Pressing a button pops the dialog, so Space and Enter need a dialog of their own, with
        // the Tab keys sent afresh.
        for (const Key activate : {Key::space, Key::enter}) {
            openDialog();
            sendInOneBatch(c.keys);
            const std::string other = c.focused == "Deny" ? "Allow" : "Deny";
            EXPECT_TRUE(ringOn(c.focused)) << c.what;
            EXPECT_FALSE(ringOn(other)) << c.what;
            sendInOneBatch({down(activate)});
            // An unanswered dialog leaves result empty, which equals no label, so this also
            // catches a key that pressed nothing.
            EXPECT_EQ(result, c.pressedWith) << c.what << ", then " << toString(activate);
        }
    }
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(ModalKeyboardTest, EscapeDismissesOnlyADismissibleDialog) {
    for (const bool dismissible : {true, false}) {
        openDialog(dismissible);
        sendInOneBatch({down(Key::escape)});
        EXPECT_EQ(answered, dismissible) << "dismissible " << dismissible;
        // Empty in both rounds: Escape carries no answer, and the dialog that stays has not
        // answered yet. The check on answered above tells the two apart.
        EXPECT_EQ(result, std::nullopt);
        EXPECT_EQ(tester.exists(find::text("Question")), !dismissible);
        // The dialog that ignored Escape is still on the stack and has to be popped by hand.
        if (!dismissible) {
            navigator().pop();
            tester.pump();
        }
    }
    EXPECT_TRUE(submitted.empty()) << "Escape reached the field";
}

TEST_F(ModalKeyboardTest, TheFocusComesBackToTheFieldWhenTheDialogCloses) {
    // Kept as the reference for later: the focus must return to this very node, not just to some
    // node.
    FocusNode* before = tester.binding().focusedNode();
    openDialog();
    openDialog();
    // Two dialogs are open. Tab focuses Deny in the upper one and Space pops it, which leaves the
    // lower dialog on top; the focus must not skip past it to the field. Escape then closes the
    // lower one.
    sendInOneBatch({down(Key::tab), down(Key::space)});
    EXPECT_NE(tester.binding().focusedNode(), before) << "the lower dialog holds the keyboard";
    sendInOneBatch({down(Key::escape)});
    EXPECT_EQ(tester.binding().focusedNode(), before);
    // Comparing nodes is not enough to show that input flows again, so text and Enter are sent
    // through the window as well.
    sendInOneBatch({down(Key::enter)}, "abc");
    EXPECT_EQ(field->value().text, "abc");
    EXPECT_EQ(submitted, std::vector<std::string>{"abc"});
}

// A prompt that must not be answered before the user could read it: for
// the delay after the frame that first shows it on top, presses and keys on
// its buttons do nothing, and a press that began earlier never counts.
TEST_F(ModalKeyboardTest, WithAnInputDelayTheButtonsAnswerOnlyOnceItHasPassed) {
    using std::chrono::milliseconds;
    // The waits below lie 10 ms to either side of this limit: 490 ms is still too early and 510 ms
    // is late enough.
    constexpr Duration kDelay = milliseconds(500);
    struct Case {
        std::string what;
        Duration wait;
        bool byKey;
        bool answers;
    };
    const std::vector<Case> cases = {
        {"a click at once", Duration::zero(), false, false},
        {"a click just before the end", milliseconds(490), false, false},
        {"a click after", milliseconds(510), false, true},
        {"a key at once", Duration::zero(), true, false},
        {"a key after", milliseconds(510), true, true},
    };
    for (const Case& c : cases) {
        openDialog(true, kDelay);
        // openDialog() has already drawn the first frame with the prompt on top, so the wait
        // counts from that frame.
        tester.pump(c.wait);
        if (c.byKey) {
            sendInOneBatch({down(Key::tab), down(Key::space)});
        } else {
            tester.tap(find::text("Allow"));
        }
        EXPECT_EQ(answered, c.answers) << c.what;
        // A prompt that rightly stayed open is taken off here, so the next case starts with a
        // single dialog again.
        if (!answered) {
            EXPECT_TRUE(tester.exists(find::text("Question"))) << c.what;
            navigator().pop();
            tester.pump();
        }
    }

    // The press goes down at 100 ms and comes up at 700 ms. The release lies past the 500 ms
    // limit, yet the press began inside it, so it must not count.
    openDialog(true, kDelay);
    tester.pump(milliseconds(100));
    tester.down(tester.centerOf(find::text("Allow")));
    tester.pump(milliseconds(600));
    tester.up();
    EXPECT_FALSE(answered) << "a press held down from within the delay answered the prompt";
    EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace tk
