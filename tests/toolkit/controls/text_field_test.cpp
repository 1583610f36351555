/*
 * Checks the editing controller alone and then a whole text field, driven by simulated pointer,
 * key, text and clipboard input. Offsets are bytes into UTF-8 text and must fall between
 * characters, so many expectations come from adding up character lengths. Input changes the
 * controller, and the field follows it on screen, in scrolling and in the caret position it gives
 * the window. Edits by the user are reported through onChanged, while changes made on the
 * controller by the program are not. The fixture looks into the render tree and at pixels to see
 * what was really drawn.
 */
#include "toolkit/controls/text_field.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/painting/text_layout.h"
#include "toolkit/rendering/editable_line.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/controls/text_editing.h"

namespace tk {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in tk itself and not in
// the unnamed namespace below. A failure then reads like "ab" [2, 0), base first, even when the
// selection runs backwards.
void PrintTo(const TextEditingValue& value, std::ostream* out) {
    *out << "\"" << value.text << "\" [" << value.selection.base << ", " << value.selection.extent
         << ")";
}

namespace {

using Key = KeyEvent::Key;
using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// "a", "é", "€", "😀", "b": code points of one to four bytes, starting at
// bytes 0, 1, 3, 6 and 10.
constexpr const char* kMixed = "a\u00E9\u20AC\U0001F600b";

TEST(TextEditingController, NotifiesEveryChangeAndNothingElse) {
    // The accented letter takes two bytes, so these five characters end at offset 6.
    TextEditingController controller("h\u00E9llo");
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(6)) << "the caret starts at the end";
    int notified = 0;
    controller.addListener([&] { ++notified; });

    controller.setText("h\u00E9llo");
    EXPECT_EQ(notified, 0) << "the same text with the caret already at the end";
    controller.setSelection({0, 6});
    EXPECT_EQ(notified, 1);
    // The text is the same, but the selection changes from 0..6 to a caret at 6, and that alone is
    // worth a notification.
    controller.setText("h\u00E9llo");
    EXPECT_EQ(notified, 2) << "setText moves the caret to the end";
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(6));
    controller.clear();
    EXPECT_EQ(notified, 3);
    // Clearing must equal a default value, so the caret has to go back to 0 along with the text.
    EXPECT_EQ(controller.value(), TextEditingValue{});
}

TEST(TextEditingController, RejectsWhatItCannotHoldAndStaysAsItWas) {
    struct Case {
        const char* name;
        std::function<void(TextEditingController&)> change;
        std::string message;
    };
    const std::string invalidUtf8 = "Text must be valid UTF-8 without NUL characters";
    const auto setText = [](std::string text) {
        return [text](TextEditingController& c) { c.setText(text); };
    };
    const auto select = [](size_t base, size_t extent) {
        return [=](TextEditingController& c) { c.setSelection({base, extent}); };
    };
    // The selections refer to kMixed, whose characters start at 0, 1, 3, 6 and 10 and which ends
    // at 11: offset 2 splits the second character, 8 splits the fourth, and 12 is past the end.
    // Among the texts, C0 AF is a two-byte form of "/", ED A0 80 encodes U+D800, and F4 90 80 80
    // encodes U+110000. The NUL case passes its length, as a plain literal would end at the NUL.
    const Case cases[] = {
        {"extent past the end", select(0, 12),
         "RangeError (extent): Index out of range: index must be in 0..11: 12"},
        {"base inside a character", select(2, 6), "Selection base 2 is inside a UTF-8 character"},
        {"extent inside a character", select(0, 8),
         "Selection extent 8 is inside a UTF-8 character"},
        {"a character cut short", setText("ab\xC3"), invalidUtf8},
        {"a stray continuation byte", setText("ab\x80"), invalidUtf8},
        {"an overlong form", setText("\xC0\xAF"), invalidUtf8},
        {"a surrogate", setText("\xED\xA0\x80"), invalidUtf8},
        {"past U+10FFFF", setText("\xF4\x90\x80\x80"), invalidUtf8},
        {"a NUL character", setText(std::string("a\0b", 3)), invalidUtf8},
    };
    for (const Case& c : cases) {
        // A fresh controller for each case, so one wrongly accepted change cannot spoil the cases
        // after it.
        TextEditingController controller(kMixed);
        const TextEditingValue before = controller.value();
        int notified = 0;
        controller.addListener([&] { ++notified; });
        try {
            c.change(controller);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.message(), c.message) << c.name;
        }
        // A refused change must leave no trace: neither the text nor the selection may be half
        // applied, and listeners hear nothing.
        EXPECT_EQ(controller.value(), before) << c.name;
        EXPECT_EQ(notified, 0) << c.name;
    }
}

// A field of a fixed width at the window's top-left, bound to a controller
// the test holds, recording what it reports.
class FieldTest : public ::testing::Test {
protected:
    // Set explicitly so the tests can work out where the line starts and which points lie in the
    // padding.
    static constexpr double kPadding = 10;

    void pumpField(TextFieldOptions options = {}, double width = 200,
                   std::optional<double> height = {}) {
        // These four options are overwritten whatever the caller passes, so a test can choose the
        // others, such as the hint, suffix or autofocus. Tests that need another controller or
        // callback build their own TextField.
        options.controller = controller;
        options.contentPadding = EdgeInsets::all(kPadding);
        options.onChanged = [this](const std::string& text) { changed.push_back(text); };
        options.onSubmitted = [this](const std::string& text) { submitted.push_back(text); };
        tester.pumpWidget(std::make_shared<Align>(
            Alignment::topLeft,
            std::make_shared<SizedBox>(width, height,
                                       std::make_shared<TextField>(std::move(options)))));
    }

    // The field's line and its rect in the window.
    RenderEditableLine& line() {
        // Looked up afresh on each call, because a rebuild may replace the render object; do not
        // keep the reference across a pump.
        RenderEditableLine* found = findLine(*tester.binding().renderView());
        if (found == nullptr) {
            throw StateError("No editable line in the tree");
        }
        return *found;
    }
    // Searches depth first and returns the first line found, so the helpers suit a tree with a
    // single field.
    static RenderEditableLine* findLine(RenderBox& box) {
        if (auto* line = dynamic_cast<RenderEditableLine*>(&box)) {
            return line;
        }
        for (const RenderBoxPtr& child : box.children()) {
            if (RenderEditableLine* found = findLine(*child)) {
                return found;
            }
        }
        return nullptr;
    }
    Rect lineRect() { return Rect::fromOffsetSize(line().localToGlobal(), line().size()); }
    // The render object gives its caret in its own coordinates; shifting by its origin makes it
    // comparable with lineRect() and with what the window is told.
    Rect caretRect() { return line().caretRect().shift(line().localToGlobal()); }
    // The window x of the caret before byte offset index of text.
    double xOf(const std::string& text, size_t index) {
        // Lays the text out again in the line's own style. The scroll offset is not taken into
        // account, so this holds only while the line is not scrolled.
        return lineRect().left + TextLayout(text, line().content().style).caretX(index);
    }

    // The point lies in the padding at the field's corner. Like any press it also moves the caret,
    // so a test that needs a certain selection sets it after this call.
    void focus() { tester.tap({1, 1}); }
    void press(Key key, bool shift = false, bool ctrl = false) {
        // Goes through the window like a real key, so it reaches whatever has the focus; the pump
        // then makes the result visible on screen.
        tester.window().injectKey({.key = key, .shift = shift, .ctrl = ctrl});
        tester.pump();
    }

    // Pixels of rect whose green channel is below threshold: ink of text,
    // caret or hint on the white window.
    int inkPixels(const Rect& rect, int threshold) const {
        // The bounds are cut to whole pixels, with right and bottom excluded. White has green
        // 0xFF, so a threshold of 0xF0 counts nearly any ink, 0x90 passes over the grey hint, and
        // 0x40 leaves just the near-black pixels.
        int count = 0;
        for (int y = int(rect.top); y < int(rect.bottom); ++y) {
            for (int x = int(rect.left); x < int(rect.right); ++x) {
                count += Color(tester.pixel(x, y)).green() < threshold ? 1 : 0;
            }
        }
        return count;
    }

    WidgetTester tester{{300, 100}};
    std::shared_ptr<TextEditingController> controller = std::make_shared<TextEditingController>();
    // Each report from onChanged in order, so a test can check both that an edit was reported and
    // that nothing else was.
    Texts changed;
    Texts submitted;
};

// One user action: committed text when typed is set, a key otherwise.
struct Step {
    // An empty string marks the step as a key press, so a step cannot stand for typing nothing.
    std::string typed;
    Key key = Key::unknown;
    bool shift = false;
    bool ctrl = false;
};
Step type(std::string text) {
    return {.typed = std::move(text)};
}
Step key(Key key) {
    return {.key = key};
}
Step shifted(Key key) {
    return {.key = key, .shift = true};
}

TEST_F(FieldTest, EditsWholeCodePointsAndReplacesTheSelection) {
    struct Case {
        const char* name;
        const char* text;
        TextSelection selection;
        std::vector<Step> steps;
        const char* textAfter;
        TextSelection selectionAfter;
    };
    using S = TextSelection;
    // The length of kMixed: 1 + 2 + 3 + 4 + 1 bytes. Backspacing from 10 thus removes bytes 6 to 9
    // and then 3 to 5, leaving the caret at 3. Shift+Right from 1 extends to 3 and then 6, and
    // from {3, 6} two Shift+Left give {3, 3} and then {3, 1}, with the base fixed.
    const S end = S::collapsed(11);
    // clang-format off
    const std::vector<Case> cases = {
        {"typing one- to four-byte characters", "", {},
         {type("a"), type("\u00E9"), type("\u20AC\U0001F600"), type("b")}, kMixed,
         end},
        {"typing replaces the selection", kMixed, {1, 6}, {type("x")},
         "ax\U0001F600b", S::collapsed(2)},
        {"backspace removes the four- then the three-byte character", kMixed, S::collapsed(10),
         {key(Key::backspace), key(Key::backspace)}, "a\u00E9b", S::collapsed(3)},
        {"delete removes the character after the caret", kMixed, S::collapsed(1),
         {key(Key::del)}, "a\u20AC\U0001F600b", S::collapsed(1)},
        {"backspace removes a selection", kMixed, {10, 3}, {key(Key::backspace)},
         "a\u00E9b", S::collapsed(3)},
        {"delete removes a selection", kMixed, {1, 6}, {key(Key::del)},
         "a\U0001F600b", S::collapsed(1)},
        {"nothing to delete at the ends", "ab", S::collapsed(0),
         {key(Key::backspace), key(Key::end), key(Key::del)}, "ab", S::collapsed(2)},
        {"arrows step over whole characters", kMixed, end,
         {key(Key::left), key(Key::left), key(Key::right)}, kMixed, S::collapsed(10)},
        {"arrows stop at the ends", kMixed, S::collapsed(1), {key(Key::left), key(Key::left)},
         kMixed, S::collapsed(0)},
        {"shift extends the selection character by character", kMixed, S::collapsed(1),
         {shifted(Key::right), shifted(Key::right)}, kMixed, {1, 6}},
        {"shift back across the base turns the selection", kMixed, S::collapsed(3),
         {shifted(Key::right), shifted(Key::left), shifted(Key::left)}, kMixed, {3, 1}},
        {"left without shift collapses to the start", kMixed, {6, 1}, {key(Key::left)}, kMixed,
         S::collapsed(1)},
        {"right without shift collapses to the end", kMixed, {6, 1}, {key(Key::right)}, kMixed,
         S::collapsed(6)},
        {"shift home selects to the start", kMixed, S::collapsed(3), {shifted(Key::home)}, kMixed,
         {3, 0}},
        {"shift end selects to the end", kMixed, S::collapsed(3), {shifted(Key::end)}, kMixed,
         {3, 11}},
        {"home", kMixed, S::collapsed(3), {key(Key::home)}, kMixed, S::collapsed(0)},
        {"ctrl+a selects all", kMixed, S::collapsed(3), {{.key = Key::a, .ctrl = true}}, kMixed,
         {0, 11}},
        {"control characters are left out", "", {}, {type("a\tb\r\nc")}, "abc", S::collapsed(3)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field stays mounted from case to case, and the shared controller still holds the
        // previous result until setValue() below replaces it.
        pumpField();
        focus();
        // Set after focus(), whose press would otherwise replace the selection with a bare caret.
        controller->setValue({c.text, c.selection});
        for (const Step& step : c.steps) {
            if (!step.typed.empty()) {
                tester.enterText(step.typed);
            } else {
                press(step.key, step.shift, step.ctrl);
            }
        }
        EXPECT_EQ(controller->value(), (TextEditingValue{c.textAfter, c.selectionAfter}));
        EXPECT_TRUE(tester.takeErrors().empty());
    }
}

TEST_F(FieldTest, APressPutsTheCaretWhereItLandsAndADragSelects) {
    const std::string text = "hello world";
    controller->setText(text);
    pumpField();
    const double y = lineRect().center().dy;

    // One pixel past the boundary before byte 6 is still nearer to that boundary than to the next
    // one, so the caret must land at 6.
    tester.tap({xOf(text, 6) + 1, y});
    EXPECT_EQ(controller->selection(), TextSelection::collapsed(6));
    EXPECT_TRUE(tester.window().isTextInputActive()) << "the press focused the field";

    // The second argument is the distance moved, so the drag ends one pixel past the boundary at
    // byte 8.
    tester.drag({xOf(text, 2) + 1, y}, {xOf(text, 8) - xOf(text, 2), 0});
    EXPECT_EQ(controller->selection(), (TextSelection{2, 8}));
    tester.drag({xOf(text, 8) + 1, y}, {xOf(text, 2) - xOf(text, 8), 0});
    // The base stays where the button went down and the extent follows the pointer, so a backward
    // drag keeps base 8 above extent 2.
    EXPECT_EQ(controller->selection(), (TextSelection{8, 2})) << "dragging backwards";

    // Halfway into the right padding and near the top, outside the line itself; the press still
    // counts and goes to the nearest end of the text.
    tester.tap({lineRect().right + kPadding / 2, 5});
    EXPECT_EQ(controller->selection(), TextSelection::collapsed(text.size()))
        << "a press in the padding past the text";
    EXPECT_EQ(changed, Texts{}) << "selecting changes no text";
}

TEST_F(FieldTest, WhatTheUserSelectsBecomesThePrimarySelectionWhichTheMiddleButtonPastes) {
    const std::string text = "hello world";
    controller->setText(text);
    pumpField();
    // A marker value: as long as it is still there, nothing has been published to the primary
    // selection.
    tester.window().setPrimarySelectionText("untouched");
    controller->setValue({text, {0, 5}});
    EXPECT_EQ(tester.window().primarySelectionText(), "untouched") << "the program's selection";

    const double y = lineRect().center().dy;
    // The drag is done in separate steps so the primary selection can be read before the button is
    // released; it is published on release, not on every move.
    tester.down({xOf(text, 2) + 1, y});
    tester.moveTo({xOf(text, 8) + 1, y});
    EXPECT_EQ(tester.window().primarySelectionText(), "untouched") << "while the drag goes on";
    tester.up();
    EXPECT_EQ(tester.window().primarySelectionText(), "llo wo");

    // Shift+Left moves the extent from 8 to 7, and a selection changed by key is published at
    // once.
    press(Key::left, true);
    EXPECT_EQ(tester.window().primarySelectionText(), "llo w");
    press(Key::a, false, true);
    EXPECT_EQ(tester.window().primarySelectionText(), text);
    // Left collapses the selection and the tap sets a bare caret. Neither may overwrite the
    // primary selection with an empty text, so the last real one stays.
    press(Key::left);
    tester.tap({xOf(text, 3) + 1, y});
    EXPECT_EQ(tester.window().primarySelectionText(), text) << "nothing selected, nothing offered";

    // The middle button pastes it where it presses, without line breaks.
    tester.window().setPrimarySelectionText("big\n");
    for (PointerEventKind kind : {PointerEventKind::down, PointerEventKind::up}) {
        tester.sendPointer({.kind = kind, .buttons = kMiddleButton, .position = {xOf(text, 6) + 1, y}});
    }
    // "big" goes in at byte 6 and the line break is dropped, which puts the caret at 6 + 3 = 9.
    // The press alone chooses the place; the caret was at 3 before.
    EXPECT_EQ(controller->value(), (TextEditingValue{"hello bigworld", TextSelection::collapsed(9)}));
    // The paste counts as one user edit. The selecting and the controller calls before it have
    // reported nothing, so this is the whole list.
    EXPECT_EQ(changed, Texts{"hello bigworld"});
}

TEST_F(FieldTest, CutCopyAndPasteGoThroughTheWindowsClipboard) {
    pumpField();
    focus();
    tester.enterText("h\u00E9llo w\u00F6rld");
    tester.window().setClipboardText("untouched");
    press(Key::c, false, true);
    // Copying with a bare caret must not wipe what the clipboard holds.
    EXPECT_EQ(tester.window().clipboardText(), "untouched") << "nothing selected, nothing copied";

    // Five steps select the five characters of the last word, which take six bytes; a step per
    // byte would cut the accented letter.
    for (int i = 0; i < 5; ++i) {
        press(Key::left, true);
    }
    press(Key::x, false, true);
    EXPECT_EQ(tester.window().clipboardText(), "w\u00F6rld");
    EXPECT_EQ(controller->text(), "h\u00E9llo ");

    press(Key::home);
    press(Key::v, false, true);
    // The pasted word is six bytes long, so the caret stands at 6, right behind it.
    EXPECT_EQ(controller->value(),
              (TextEditingValue{"w\u00F6rldh\u00E9llo ", TextSelection::collapsed(6)}));

    press(Key::a, false, true);
    press(Key::c, false, true);
    EXPECT_EQ(tester.window().clipboardText(), "w\u00F6rldh\u00E9llo ");

    tester.window().setClipboardText("one\ntwo\n");
    press(Key::v, false, true);
    // The whole text was selected, so nothing of it remains. Both line breaks are dropped, and the
    // caret ends at 6.
    EXPECT_EQ(controller->value(), (TextEditingValue{"onetwo", TextSelection::collapsed(6)}))
        << "a paste replaces the selection, without line breaks";
    EXPECT_EQ(changed.back(), "onetwo");
}

TEST_F(FieldTest, ReportsUserEditsAndSubmitsTheTextOnEnter) {
    pumpField();
    focus();
    tester.enterText("a");
    tester.enterText("b");
    // The caret moves between "a" and "b", so the first backspace removes "a" and reports "b". The
    // second finds the caret at 0 and changes nothing, so it must not report either.
    press(Key::left);
    press(Key::backspace);
    press(Key::backspace);
    EXPECT_EQ(changed, (Texts{"a", "ab", "b"})) << "a backspace with nothing before the caret";

    controller->setText("https://example.org/");
    press(Key::enter);
    // Enter submits what the controller holds now, even when the program and not the user put it
    // there.
    EXPECT_EQ(submitted, Texts{"https://example.org/"});
    EXPECT_EQ(changed.size(), 3u) << "changes made through the controller are not reported";
    EXPECT_EQ(controller->text(), "https://example.org/") << "submitting keeps the text";
}

TEST_F(FieldTest, ShowsTheHintInGreyOnlyWhileEmptyAndFollowsTheController) {
    pumpField({.hintText = "Search"});
    const Rect area = lineRect();
    // The hint's grey never gets as dark as black text.
    EXPECT_GT(inkPixels(area, 0xF0), 20) << "hint shown";
    EXPECT_EQ(inkPixels(area, 0x90), 0) << "the hint is grey";

    // A narrow letter, chosen so that 12 pixels further on nothing but a leftover hint could leave
    // ink.
    controller->setText("i");
    tester.pump();
    EXPECT_GT(inkPixels(area, 0x90), 0) << "the controller's text is shown in black";
    EXPECT_EQ(inkPixels(Rect{area.left + 12, area.top, area.right, area.bottom}, 0xF0), 0)
        << "no hint beside the text";

    controller->clear();
    tester.pump();
    EXPECT_EQ(inkPixels(area, 0x90), 0);
    EXPECT_GT(inkPixels(area, 0xF0), 20) << "the hint is back";
}

TEST_F(FieldTest, TheCaretBlinksWhileFocusedAndShowsAtOnceAfterAnEdit) {
    controller->setText("ab");
    pumpField();
    // The low threshold lets just the near-black caret count. The rectangle is read anew each
    // time, as the caret moves with the edits.
    const auto caretInk = [this] { return inkPixels(caretRect(), 0x40); };
    EXPECT_EQ(caretInk(), 0) << "no caret before the focus";

    focus();
    // The focusing press set the caret near the start; End moves it behind the last letter, where
    // no glyph adds ink to its rectangle.
    press(Key::end);
    const int shown = caretInk();
    // The caret is two pixels wide, and one row of two pixels may be lost where its height is cut
    // to whole pixels.
    EXPECT_GE(shown, int(caretRect().height()) * 2 - 2) << "a two-pixel bar";
    tester.pump(500ms);
    EXPECT_EQ(caretInk(), 0) << "blinked off";
    tester.pump(500ms);
    EXPECT_EQ(caretInk(), shown) << "blinked on";
    // The caret went off at 500 ms and on at 1000 ms, and this third step turns it off again, so
    // the ink found right after typing must come from the edit and not from the blinking.
    tester.pump(500ms);
    tester.enterText("c");
    EXPECT_EQ(caretInk(), shown) << "typing shows the caret";
    tester.pump(400ms);
    EXPECT_EQ(caretInk(), shown) << "and restarts the blinking";

    tester.binding().setFocus(nullptr);
    tester.pump();
    // Samples half a second apart would meet the caret in both phases if it were still blinking,
    // so a single look would not be enough.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(caretInk(), 0) << "no caret after the focus left, " << i;
        tester.pump(500ms);
    }
}

TEST_F(FieldTest, TellsTheInputMethodWhereTheCaretIsWhileFocused) {
    pumpField();
    EXPECT_FALSE(tester.window().isTextInputActive());
    focus();
    EXPECT_TRUE(tester.window().isTextInputActive());
    // The window gets the caret in its own coordinates, the same as caretRect(), so an input
    // method can place its popup beside it.
    EXPECT_EQ(tester.window().textInputCaret(), caretRect());
    const double before = caretRect().left;
    tester.enterText("abc");
    EXPECT_GT(caretRect().left, before);
    EXPECT_EQ(tester.window().textInputCaret(), caretRect()) << "the caret moved with the text";
    // Giving up the focus must also end text input, or the window would go on composing text for a
    // field that no longer listens.
    tester.binding().setFocus(nullptr);
    tester.pump();
    EXPECT_FALSE(tester.window().isTextInputActive());
}

TEST_F(FieldTest, LongTextScrollsToKeepTheCaretInView) {
    // A field 80 wide leaves 80 - 2 * 10 = 60 for the line, far less than the sentence needs.
    pumpField({}, 80);
    focus();
    // Taken once: the line's box stays put in the window while its content scrolls inside it.
    const Rect box = lineRect();
    const auto inView = [&] {
        return caretRect().left >= box.left && caretRect().right <= box.right;
    };
    tester.enterText("the quick brown fox jumps over the lazy dog");
    EXPECT_TRUE(inView()) << caretRect().toString() << " in " << box.toString();
    // Scrolling goes just as far as needed, so the caret touches the right edge with no gap behind
    // it.
    EXPECT_EQ(caretRect().right, box.right) << "the end of the text meets the right edge";
    EXPECT_GT(line().scrollOffset(), 0);
    EXPECT_EQ(tester.window().textInputCaret(), caretRect());

    press(Key::home);
    EXPECT_EQ(line().scrollOffset(), 0);
    EXPECT_EQ(caretRect().left, box.left);
    // Starting from the unscrolled line, the caret reaches the right edge on the way and the line
    // has to scroll along; checking after each step catches a scroll that comes one key late.
    for (int i = 0; i < 20; ++i) {
        press(Key::right);
        EXPECT_TRUE(inView()) << "after " << i + 1 << " steps right";
    }
    // Deleting everything leaves the old offset pointing past the content. It must go back to 0,
    // or the next text typed would start out of view.
    press(Key::a, false, true);
    press(Key::backspace);
    EXPECT_EQ(line().scrollOffset(), 0) << "an empty line slides back";
}

TEST_F(FieldTest, CentresItsLineBesideTheSuffixWithTheTextCursorOverTheLine) {
    int suffixTaps = 0;
    auto suffix = std::make_shared<GestureDetector>(
        GestureHandlers{.onTap = [&] { ++suffixTaps; }},
        std::make_shared<SizedBox>(
            30.0, 30.0, std::make_shared<DecoratedBox>(BoxDecoration{.color = colors::black})));
    pumpField({.suffix = suffix}, 200, 60);

    const Rect field = tester.rectOf(find::byType<TextField>());
    // The suffix ends at the field's right edge, so it starts at 200 - 30 = 170, and it is centred
    // at (60 - 30) / 2 = 15 from the top.
    EXPECT_EQ(tester.rectOf(find::byType<GestureDetector>()), Rect::fromLTWH(170, 15, 30, 30));
    EXPECT_EQ(lineRect().right, 170 - kPadding) << "the line stops at the suffix";
    EXPECT_NEAR(caretRect().center().dy, field.center().dy, 1) << "the line is centred";

    // The text cursor belongs to the whole field, padding included, since a press there places the
    // caret too; the suffix is the exception.
    tester.hover({5, 5});
    EXPECT_EQ(tester.window().cursor(), MouseCursor::text) << "also in the padding";
    tester.hover({185, 30});
    EXPECT_EQ(tester.window().cursor(), MouseCursor::basic) << "the suffix is not text";
    tester.tap({185, 30});
    EXPECT_EQ(suffixTaps, 1);
    // The field has not been focused in this test, so active text input here would mean that the
    // tap on the suffix went through to it.
    EXPECT_FALSE(tester.window().isTextInputActive()) << "the suffix does not focus the field";
}

TEST_F(FieldTest, InvalidTextFromTheInputMethodIsReportedAndChangesNothing) {
    pumpField();
    focus();
    tester.enterText("ok");
    // C3 announces a two-byte character, but "(" cannot continue one, so the whole piece is
    // refused, including its valid part.
    tester.enterText("\xC3(");
    // The refusal arrives as an error report rather than an exception in the test, and exactly one
    // is expected.
    const std::vector<ErrorReport> errors = tester.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Text must be valid UTF-8 without NUL characters");
    EXPECT_EQ(controller->value(), (TextEditingValue{"ok", TextSelection::collapsed(2)}));
    // Typing goes on from the old text and caret, so a refused piece does not leave the field
    // stuck.
    tester.enterText("!");
    EXPECT_EQ(controller->text(), "ok!");
}

TEST_F(FieldTest, PaintsTheSelectionLightBehindTheTextWhileFocused) {
    controller->setValue({"selected text", {0, 8}});
    pumpField();
    const Rect selected{xOf("selected text", 0), lineRect().top, xOf("selected text", 8),
                        lineRect().bottom};
    // Counts along one row just below the top of the line and matches the selection colour
    // exactly. Pixels touched by a glyph do not match, so the check further down asks for more
    // than half of the width instead of all of it.
    const auto highlighted = [&] {
        int count = 0;
        for (int x = int(selected.left); x < int(selected.right); ++x) {
            count +=
                Color(tester.pixel(x, int(selected.top) + 1)) == RenderEditableLine::kSelectionColor
                    ? 1
                    : 0;
        }
        return count;
    };
    EXPECT_EQ(highlighted(), 0) << "no highlight without the focus";
    focus();
    controller->setSelection({0, 8});  // the focusing press put a bare caret down
    tester.pump();
    EXPECT_GT(highlighted(), int(selected.width()) / 2);
    EXPECT_GT(inkPixels(selected, 0x60), 0) << "the text shows over the highlight";
}

TEST_F(FieldTest, WithoutAWidthLimitTheFieldIsAsWideAsItsHintOrItsText) {
    const TextStyle style = defaultTextStyle();
    // Uses the default text style, which the field is expected to use too; otherwise the widths
    // could not match exactly.
    const auto widthOf = [&](const std::string& text) {
        return TextLayout(text, style).size().width;
    };
    // A Row puts no limit on the width of its child, so the field has to choose its own. It is
    // built without pumpField(), whose padding would add to the width. The autofocus lets the
    // typing below reach it without a tap.
    tester.pumpWidget(std::make_shared<Row>(std::vector<WidgetPtr>{std::make_shared<TextField>(
        TextFieldOptions{.controller = controller, .hintText = "Search", .autofocus = true})}));
    const double caret = RenderEditableLine::kCaretWidth;
    EXPECT_EQ(tester.sizeOf(find::byType<TextField>()).width, widthOf("Search") + caret);
    tester.enterText("a longer text than the hint");
    EXPECT_EQ(tester.sizeOf(find::byType<TextField>()).width,
              widthOf("a longer text than the hint") + caret);
    // The field grew with its text, so there was no reason to scroll.
    EXPECT_EQ(line().scrollOffset(), 0);
}

TEST_F(FieldTest, AutofocusTakesTheFocusAfterTheFirstFrame) {
    pumpField({.autofocus = true});
    EXPECT_TRUE(tester.window().isTextInputActive());
    // No tap comes first, so the text can arrive only if autofocus has really taken the keyboard.
    tester.enterText("typed");
    EXPECT_EQ(controller->text(), "typed");
}

TEST_F(FieldTest, WithoutAControllerTheFieldKeepsItsOwnText) {
    Texts changes;
    tester.pumpWidget(std::make_shared<TextField>(
        TextFieldOptions{.onChanged = [&](const std::string& text) { changes.push_back(text); },
                         .autofocus = true}));
    tester.enterText("own");
    // The second widget updates the field in place. It has no autofocus, so the typing below also
    // shows that the focus survived the rebuild, and the edit must be reported through the new
    // callback.
    tester.pumpWidget(std::make_shared<TextField>(
        TextFieldOptions{.onChanged = [&](const std::string& text) { changes.push_back(text); }}));
    tester.enterText("!");
    EXPECT_EQ(changes, (Texts{"own", "own!"})) << "a rebuilt field keeps its text";
}

TEST_F(FieldTest, FollowsOnlyTheControllerOfItsLatestWidget) {
    auto first = std::make_shared<TextEditingController>("first");
    auto second = std::make_shared<TextEditingController>("second");
    // Passing null makes a field that falls back on a controller of its own.
    const auto field = [](std::shared_ptr<TextEditingController> controller) {
        return std::make_shared<TextField>(
            TextFieldOptions{.controller = std::move(controller), .autofocus = true});
    };
    tester.pumpWidget(field(first));
    tester.pumpWidget(field(second));
    EXPECT_EQ(line().content().text, "second");
    // The field must stop listening to the controller it gave up, or a later change to it would
    // still disturb the field.
    EXPECT_FALSE(first->hasListeners());
    first->setText("ignored");
    tester.enterText("!");
    EXPECT_EQ(second->text(), "second!");
    EXPECT_EQ(line().content().text, "second!");

    // Moving from a given controller to none copies the last text, so nothing vanishes on screen;
    // from then on edits no longer reach the second controller.
    tester.pumpWidget(field(nullptr));
    tester.enterText("?");
    EXPECT_EQ(line().content().text, "second!?") << "its own controller starts from the last text";
    EXPECT_EQ(second->text(), "second!");
    EXPECT_FALSE(second->hasListeners());
}

TEST_F(FieldTest, AFocusedFieldThatLeavesTheTreeLetsGoOfTheWindowAndItsController) {
    pumpField({.autofocus = true});
    ASSERT_TRUE(tester.window().isTextInputActive());
    // The field leaves while it has the focus, an active text input, a listener on the controller
    // and a running blink, and it must release them all itself.
    tester.pumpWidget(SizedBox::shrink());
    EXPECT_FALSE(tester.window().isTextInputActive());
    EXPECT_FALSE(controller->hasListeners());
    // Long enough for several blinks of 500 ms, so a timer left running would fire on the field
    // that is gone and show up as an error.
    tester.pump(2s);
    EXPECT_TRUE(tester.errors().empty()) << "no blinking after the field is gone";
}

}  // namespace
}  // namespace tk
