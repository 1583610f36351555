/*
 * Drives the browser panel and the whole workspace in a simulated window, with a scripted native
 * side in place of the real webview. Events pushed from that side travel through the messenger to
 * the controller and then to the widgets, while taps, keys and text go the other way and end up as
 * recorded calls. The tests compare those calls, the replies to the page's questions and the
 * widgets on screen. Emptying the record changes what a later check sees, so the place of each
 * takeCalls() matters, and a change shows up in the tree after a pump. One fixture mounts the
 * panel alone in a small root, another mounts the real application.
 */
#include "app/browser_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/download_notice.h"
#include "app/my_app.h"
#include "app/navigator_key.h"
#include "app/page_context_menu.h"
#include "app/page_tooltip.h"
#include "dock/docking.h"
#include "dock/layout/docking_layout.h"
#include "tests/webview/scripted_native_side.h"
#include "toolkit/controls/app_shell.h"
#include "toolkit/controls/buttons.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/progress_indicator.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/rendering/paragraph.h"
#include "toolkit/semantics/semantics_tree.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"
#include "webview/webview_surface.h"

namespace app {
namespace {

using Calls = std::vector<std::string>;
using webview::WebviewPermissionKind;
using webview::testing::ScriptedNativeSide;
using Reply = ScriptedNativeSide::Reply;
namespace find = tk::find;

// The native side records a call as the method's name, a space and its argument written as text,
// so a string argument appears in quotes and a missing one as null.
const std::string kLoadStart = R"(loadUrl "https://charts.workspace.test/chart/")";
// The prompt prints the permission through toString, so the enum's type name is part of the
// sentence and the finder has to match it in full.
const std::string kCameraQuestion =
    "WebView has requested permission 'WebviewPermissionKind.camera'";
const std::string kMicrophoneQuestion =
    "WebView has requested permission 'WebviewPermissionKind.microphone'";

// What the root state gives the panel: the two fields, a rebuild, and a
// place in a row of two slots, so that moving the panel makes it anew.
struct Root {
    // Shared between the fixture and the panel. The fixture disposes it, so the panel's coming and
    // going in a test must not end it.
    std::shared_ptr<webview::WebviewController> controller;
    // Tests read this to see what the address field holds, and a test may set it directly to
    // prepare a state.
    std::shared_ptr<tk::TextEditingController> text = std::make_shared<tk::TextEditingController>();
    // 0 or 1. With any other value build() would put an empty box in both slots and no panel would
    // exist.
    int slot = 1;
    // Empty until RootState::initState fills it, so nothing may call it before start() has mounted
    // the root.
    std::function<void()> rebuild;
};

// Keeps a reference to the fixture's Root instead of a copy, so that a test can change the slot
// and have the next build see it without pumping a new widget.
class RootWidget : public tk::StatefulWidget {
public:
    explicit RootWidget(Root& root) : root(root) {}
    std::unique_ptr<tk::StateBase> createState() const override;
    Root& root;
};

class RootState : public tk::State<RootWidget> {
public:
    // Runs once for the mounted root, which is why moving the panel later neither initializes the
    // native side nor loads the start page again.
    void initState() override {
        Root& root = widget().root;
        // Has to be set before the next line passes it on: the rebuild is what replaces the
        // placeholder with the browser once the native side has answered.
        root.rebuild = [this] { setState(); };
        initPlatformState(root.controller, root.text, root.rebuild);
    }

    tk::WidgetPtr build(tk::BuildContext&) override {
        const Root& root = widget().root;
        std::vector<tk::WidgetPtr> slots;
        // Both slots get a child in every build. With slot 1 the row holds an empty box and then
        // the panel, with slot 0 the panel and then an empty box. Each position thus changes its
        // kind of child, and the panel is dropped in one place and created in the other instead of
        // being carried along.
        for (int slot = 0; slot < 2; ++slot) {
            slots.push_back(std::make_shared<tk::Expanded>(
                slot == root.slot ? compositeView(root.controller, root.text)
                                  : tk::SizedBox::shrink()));
        }
        return std::make_shared<tk::Row>(std::move(slots), tk::MainAxisAlignment::start,
                                         tk::CrossAxisAlignment::stretch);
    }
};

// Defined down here because RootState has to be complete before one can be made, and RootState in
// turn needs the definition of RootWidget.
std::unique_ptr<tk::StateBase> RootWidget::createState() const {
    return std::make_unique<RootState>();
}

class BrowserPanelTest : public ::testing::Test {
protected:
    // The destructor's body runs before the members go, so the controller is disposed while the
    // messenger it talks through still exists.
    ~BrowserPanelTest() override { root.controller->dispose(); }

    // Mounts the root and pumps once more for the native side's replies. With nothing scripted,
    // initialize and loadUrl have both been answered when this returns, as browse() asserts.
    // Script a hold or a failure before calling it, otherwise it comes too late for the start.
    void start() {
        tester.pumpWidget(std::make_shared<tk::WidgetsApp>(std::make_shared<RootWidget>(root), "",
                                                           navigatorKey()));
        tester.pump();
    }

    // Started, with the start page's load answered: the full panel shows.
    void browse() {
        start();
        // A failed assertion leaves browse() but not the test that called it, so the test goes on
        // without a panel and reports further failures. Look at the first one.
        ASSERT_TRUE(tester.exists(find::byType<webview::Webview>()));
        // Drops the calls of the start and of the first layout, so that a test's own takeCalls()
        // lists just what the test caused.
        native.takeCalls();
    }

    bool loadingBarShown() const {
        return tester.exists(find::byType<tk::LinearProgressIndicator>());
    }

    // Needs start() first, since the root sets the rebuild. The pump is what makes the old panel
    // go and the new one appear.
    void moveTo(int slot) {
        root.slot = slot;
        root.rebuild();
        tester.pump();
    }

    // Matches by identity, for cases where type or text would fit several widgets. It holds a bare
    // pointer, so use the finder at once, before a pump can remove the element.
    static tk::Finder only(const tk::Element* element, const std::string& description) {
        return tk::Finder(description, [element](const tk::Element& e) { return &e == element; });
    }

    // A prompt answers nothing until it has been on screen for a while.
    void waitUntilThePromptTakesInput() {
        // Two pumps, since the delay counts from the moment the prompt is on screen: the first one
        // builds the dialog, the second one moves the clock on by the delay. A single pump would
        // leave the buttons deaf and the taps of the test without effect.
        tester.pump();
        tester.pump(kPermissionPromptInputDelay);
    }

    // Taps the one of several equal widgets that was made last (the top one
    // of stacked dialogs).
    void tapLast(const tk::Finder& finder) {
        // Relies on the finder listing elements in tree order, where a later dialog comes after an
        // earlier one. At least one widget must match, because back() of an empty list is
        // undefined.
        tester.tap(only(tester.findAll(finder).back(), "last of " + finder.description()));
    }

    // The card that holds the page and its loading bar.
    tk::Rect pageCard() const {
        // Found by climbing from the surface to the nearest Stack above it, so the card needs no
        // key of its own. Putting another Stack between the two would make this return the
        // rectangle of the inner one.
        const tk::Element* stack = nullptr;
        tester.findOne(find::byType<webview::Webview>()).visitAncestorElements([&](tk::Element& e) {
            const tk::Widget& widget = e.widget();
            // Compares the exact dynamic type, so a class derived from Stack is passed over.
            if (typeid(widget) == typeid(tk::Stack)) {
                stack = &e;
            }
            // True asks for the next ancestor, so the climb ends at the first Stack.
            return stack == nullptr;
        });
        return tester.rectOf(only(stack, "the page's card"));
    }

    // The order of these members is the order in which they are built, and each later one uses an
    // earlier one: the messenger needs the tester's loop, the texture its binding, the native side
    // both messenger and texture, and the controller the messenger.
    tk::WidgetTester tester{{1280, 800}};
    tk::BinaryMessenger messenger{tester.loop()};
    const int64_t textureId = tester.binding().textures().registerTexture();
    ScriptedNativeSide native{messenger, textureId};
    Root root{.controller = std::make_shared<webview::WebviewController>(messenger)};
};

TEST_F(BrowserPanelTest, ShowsNotInitializedUntilTheStartPageIsAnsweredAndThenTheBrowser) {
    // Holding the reply keeps the panel between "load sent" and "load answered", a state that is
    // otherwise over when start() returns.
    native.script("loadUrl", Reply::hold);
    start();
    // Also fixes the order: the webview is initialized first, and the load is sent after that.
    EXPECT_EQ(native.takeCalls(), (Calls{"initialize null", kLoadStart}));
    const auto& placeholder =
        static_cast<const tk::Text&>(tester.findOne(find::text("Not Initialized")).widget());
    EXPECT_EQ(placeholder.style.fontSize, 24);
    EXPECT_EQ(placeholder.style.fontWeight, tk::FontWeight::w900);
    // The start page's addresses reach the field before its load is answered.
    native.pushEvent("urlChanged", "https://charts.workspace.test/chart/");
    tester.pump();
    // An address event alone must not bring up the browser. What counts is the answer to the load,
    // which is still held here.
    EXPECT_FALSE(tester.exists(find::byType<webview::Webview>()));

    native.release("loadUrl");
    tester.pump();
    EXPECT_FALSE(tester.exists(find::text("Not Initialized")));
    EXPECT_TRUE(tester.exists(find::byType<tk::TextField>()));
    // The address arrived while the placeholder was showing, when there was no field. It went into
    // the shared text, and the field picks it up from there.
    EXPECT_EQ(root.text->text(), "https://charts.workspace.test/chart/");
    // The record was emptied above, so this single call comes from the surface being laid out for
    // the first time. A second size or a repeated load would fail here.
    EXPECT_THAT(native.takeCalls(), ::testing::ElementsAre(::testing::StartsWith("setSize")));
    // The surface keeps its asked size at the card's top-left, cut to the card.
    const tk::Rect card = pageCard();
    const tk::Rect surface = tester.rectOf(find::byType<webview::Webview>());
    // In each direction the smaller of the card and the asked 1024 by 768 applies. A card 600 wide
    // and 700 high would give a surface of 600 by 700, and one 1200 wide would give 1024 and leave
    // the rest of the card uncovered.
    EXPECT_EQ(surface, tk::Rect::fromLTWH(card.left, card.top, std::min(card.width(), 1024.0),
                                          std::min(card.height(), 768.0)));
    EXPECT_TRUE(tester.errors().empty());
}

// Joins the fixture with a parameter, the name of the native method that refuses. TEST_P needs
// both in one class.
class BrowserPanelFailingStartTest : public BrowserPanelTest,
                                     public ::testing::WithParamInterface<const char*> {};

TEST_P(BrowserPanelFailingStartTest, KeepsNotInitializedAndReportsTheFailure) {
    // Must come before start(), which makes the call that is to fail.
    native.script(GetParam(), Reply::fail);
    start();
    tester.pump();
    EXPECT_TRUE(tester.exists(find::text("Not Initialized")));
    // Exactly one report is expected for either step. When initialize fails, no second error from
    // a load may follow it. Taking the errors also empties the list.
    EXPECT_THAT(tester.takeErrors(),
                ::testing::ElementsAre(::testing::Field(
                    &tk::ErrorReport::message,
                    ::testing::HasSubstr(std::string(GetParam()) + " refused by the test"))));
}

INSTANTIATE_TEST_SUITE_P(EachStep, BrowserPanelFailingStartTest,
                         ::testing::Values("initialize", "loadUrl"));

TEST_F(BrowserPanelTest, TheAddressFieldLoadsWhatIsTypedReloadsAndFollowsThePage) {
    browse();
    // Gives the field the focus. It is still empty, so the first Enter loads an empty address.
    tester.tap(find::byType<tk::TextField>());
    tester.sendKey(tk::KeyEvent::Key::enter);
    tester.enterText(" not an address ");
    tester.sendKey(tk::KeyEvent::Key::enter);
    tester.tap(find::byType<tk::IconButton>());
    // What is typed goes out as it stands: nothing is trimmed, completed or refused, not even an
    // empty text. Judging the address is left to the native side. The icon button then adds the
    // reload.
    EXPECT_EQ(native.takeCalls(),
              (Calls{R"(loadUrl "")", R"(loadUrl " not an address ")", "reload null"}));

    // What the page reports wins over what the user was typing.
    tester.enterText("half-typed");
    native.pushEvent("urlChanged", "https://example.test/next");
    tester.pump();
    // The whole value is compared, caret included. The new address has 25 characters, 8 for the
    // scheme and its slashes, 12 for the host and 5 for the path, and the caret stands behind the
    // last one. "half-typed" is gone.
    EXPECT_EQ(root.text->value(), (tk::TextEditingValue{"https://example.test/next",
                                                        tk::TextSelection::collapsed(25)}));
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(BrowserPanelTest, TypedTextGoesWhereTheLastPressWent) {
    browse();
    tester.tap(find::byType<webview::Webview>());
    tester.enterText("p");
    tester.tap(find::byType<tk::TextField>());
    tester.enterText("f");
    tester.tap(find::byType<webview::Webview>());
    tester.enterText("q");
    // Each tap on the page is a press and a release, hence two pointer calls before each inserted
    // letter. The "f" and the tap on the field leave no call at all, which shows that the page
    // hears nothing while the field has the focus.
    EXPECT_THAT(
        native.takeCalls(),
        ::testing::ElementsAre(
            ::testing::StartsWith("setPointerButton"), ::testing::StartsWith("setPointerButton"),
            R"(insertText {"text": "p"})", ::testing::StartsWith("setPointerButton"),
            ::testing::StartsWith("setPointerButton"), R"(insertText {"text": "q"})"));
    EXPECT_EQ(root.text->text(), "f");
}

TEST_F(BrowserPanelTest, APermissionRequestIsAnsweredByTheUserInADialog) {
    struct Case {
        std::string action;
        std::function<void(tk::WidgetTester&)> answer;
        // What the page gets, as text. "null" means that no decision was made, which is a
        // different answer from "false", a refusal.
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"Allow", [](tk::WidgetTester& t) { t.tap(find::text("Allow")); }, "true"},
        {"Deny", [](tk::WidgetTester& t) { t.tap(find::text("Deny")); }, "false"},
        {"a tap beside the dialog",
         [](tk::WidgetTester& t) {
             // Near the window's top left corner, where the centred dialog does not reach.
             t.tap({5, 5});
         },
         "null"},
    };
    browse();
    for (const Case& c : cases) {
        std::string reply;
        native.askPermission("https://charts.workspace.test/chart/", WebviewPermissionKind::camera,
                             reply);
        // Without the wait the taps below would be ignored and the reply would stay "pending".
        waitUntilThePromptTakesInput();
        EXPECT_TRUE(tester.exists(find::text("WebView permission requested"))) << c.action;
        EXPECT_TRUE(tester.exists(find::text(kCameraQuestion))) << c.action;
        // The request is open as long as the prompt is: showing it must not answer it.
        EXPECT_EQ(reply, "pending");
        c.answer(tester);
        tester.pump();
        EXPECT_EQ(reply, c.reply) << c.action;
        EXPECT_FALSE(tester.exists(find::text(kCameraQuestion))) << c.action;
    }
    EXPECT_TRUE(tester.errors().empty());
}

class BrowserPanelFilesTest : public BrowserPanelTest {
protected:
    // A home folder of its own: the chooser starts there.
    BrowserPanelFilesTest() {
        // mkdtemp needs a name that ends in six X and overwrites them in place, so the string has
        // to be a writable copy, and home can be set only after the call.
        std::string path = (std::filesystem::temp_directory_path() / "chooser-XXXXXX").string();
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(mkdtemp(path.data()));
        home = path;
        // Has to exist before docs/b.txt is written, since a file stream does not create folders.
        std::filesystem::create_directory(home / "docs");
        for (const char* file : {"a.txt", "c.txt", ".hidden", "docs/b.txt"}) {
            std::ofstream(home / file) << file;
        }
        const char* saved = getenv("HOME");
        savedHome = saved ? saved : "";
        // The chooser starts in the home folder, so this must happen before a test opens one. The
        // environment belongs to the whole process, and the destructor therefore puts the old
        // value back for the tests that follow.
        setenv("HOME", home.c_str(), 1);
    }
    ~BrowserPanelFilesTest() override {
        setenv("HOME", savedHome.c_str(), 1);
        std::filesystem::remove_all(home);
    }

    // The path field is the dialog's, made after the address field.
    void typePath(const std::string& path) {
        tapLast(find::byType<tk::TextField>());
        // Selects what the field already shows, so that the typed path replaces it instead of
        // being added to it.
        tester.window().injectKey({.key = tk::KeyEvent::Key::a, .ctrl = true});
        tester.enterText(path);
        tester.sendKey(tk::KeyEvent::Key::enter);
        tester.pump();
    }

    // The expected answer in the form in which the native side writes a list: absolute paths below
    // the home folder, in the order given. Going through the same toString keeps the tests free of
    // its punctuation.
    std::string listOf(std::initializer_list<std::filesystem::path> paths) {
        tk::ChannelValue::List list;
        for (const auto& path : paths) {
            list.emplace_back((home / path).string());
        }
        return tk::ChannelValue(list).toString();
    }

    std::filesystem::path home;
    std::string savedHome;
};

TEST_F(BrowserPanelFilesTest, TheFileChooserAnswersThePagesFileInput) {
    struct Case {
        std::string name;
        bool multiple;
        std::function<void()> choose;
        // "null" for a chooser that was cancelled, otherwise the list, even when a single file was
        // asked for.
        std::string answer;
    };
    // The pump lets the chooser show its new state, so that the next tap finds the entries of the
    // folder just opened.
    const auto tap = [this](const char* text) {
        tester.tap(find::text(text));
        tester.pump();
    };
    const std::vector<Case> cases = {
        {"a file in a folder", false,
         [&] {
             tap("docs");
             tap("b.txt");
             tap("Open");
         },
         listOf({"docs/b.txt"})},
        {"a second click on a file takes it away again", true,
         [&] {
             // The first click chooses a.txt, the second adds c.txt and the third takes a.txt out
             // again, which leaves c.txt alone.
             tap("a.txt");
             tap("c.txt");
             tap("a.txt");
             tap("Open");
         },
         listOf({"c.txt"})},
        {"two files", true,
         [&] {
             // c.txt is clicked first, yet the answer names a.txt first: the order of the clicks
             // does not reach the page.
             tap("c.txt");
             tap("a.txt");
             tap("Open");
         },
         listOf({"a.txt", "c.txt"})},
        {"a path typed into the field", false, [&] { typePath((home / "docs/b.txt").string()); },
         listOf({"docs/b.txt"})},
        {"a folder typed, then up and a file", false,
         [&] {
             typePath((home / "docs").string());
             // Proves that the list now shows the typed folder. Otherwise the tap on a.txt further
             // down could succeed without ".." having done anything.
             EXPECT_FALSE(tester.exists(find::text("a.txt")));
             tap("..");
             tap("a.txt");
             tap("Open");
         },
         listOf({"a.txt"})},
        {"Cancel", false, [&] { tap("Cancel"); }, "null"},
        {"Open without a file does nothing until one is chosen", false,
         [&] {
             // The dialog has to survive this tap, or the next one would find no a.txt.
             tap("Open");
             tap("a.txt");
             tap("Open");
         },
         listOf({"a.txt"})},
    };
    browse();
    for (const Case& c : cases) {
        std::string answer;
        native.requestFiles(c.multiple, answer);
        tester.pump();
        // The title depends on whether several files may be chosen. Asserted, because without the
        // dialog none of the taps that follow would mean anything.
        ASSERT_TRUE(tester.exists(find::text(c.multiple ? "Open Files" : "Open File"))) << c.name;
        EXPECT_TRUE(tester.exists(find::text("docs"))) << c.name;
        EXPECT_FALSE(tester.exists(find::text(".hidden"))) << "hidden entries are left out";
        c.choose();
        EXPECT_EQ(answer, c.answer) << c.name;
        // Checks both titles, since the case may have opened either. A chooser left open would
        // also disturb the next case of the loop.
        EXPECT_FALSE(tester.exists(find::text("Open File")) ||
                     tester.exists(find::text("Open Files")))
            << c.name;
    }
    // A path that names nothing says so and keeps the dialog.
    std::string answer;
    native.requestFiles(false, answer);
    tester.pump();
    typePath("/no/such/place");
    EXPECT_TRUE(tester.exists(find::text("No such file or folder: /no/such/place")));
    // A wrong path is not an answer. The page goes on waiting until the user chooses something or
    // cancels, as the next tap does.
    EXPECT_EQ(answer, "pending");
    tester.tap(find::text("Cancel"));
    tester.pump();
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(BrowserPanelFilesTest, TheChooserShowsTheAcceptedTypesUntilAllFilesIsChosen) {
    // Two names end in capitals on purpose, to show that an extension matches whatever its case.
    for (const char* file : {"photo.PNG", "notes.md", "report.TXT", "source.c"}) {
        std::ofstream(home / file) << file;
    }
    // The accepted types, the label under which the chooser offers them, and samples of both
    // sides. The first entry of each list is used again below, so neither list may be empty.
    struct Case {
        tk::ChannelValue::List accept;
        const char* filter;
        std::vector<const char*> shown;
        std::vector<const char*> left;
    };
    // Extensions, whole families and exact types can be mixed, and a file shows when one of them
    // fits. With ".md, image/png" notes.md passes by its extension and photo.PNG by its type,
    // while a.txt fits neither. The label joins the types with a comma and a space.
    const Case cases[] = {
        {{".txt"}, ".txt", {"a.txt", "c.txt", "report.TXT"}, {"photo.PNG", "notes.md", "source.c"}},
        {{"image/*"}, "image/*", {"photo.PNG"}, {"a.txt", "notes.md", "source.c"}},
        // With the types that are a form of it.
        {{"text/plain"}, "text/plain", {"a.txt", "source.c"}, {"photo.PNG"}},
        {{".md", "image/png"}, ".md, image/png", {"notes.md", "photo.PNG"}, {"a.txt", "source.c"}},
    };
    browse();
    for (const Case& c : cases) {
        std::string answer;
        native.requestFiles(true, answer, c.accept);
        tester.pump();
        ASSERT_TRUE(tester.exists(find::text(c.filter))) << c.filter;
        EXPECT_TRUE(tester.exists(find::text("docs"))) << c.filter << ": folders always show";
        for (const char* file : c.shown) {
            EXPECT_TRUE(tester.exists(find::text(file))) << c.filter << " left out " << file;
        }
        for (const char* file : c.left) {
            EXPECT_FALSE(tester.exists(find::text(file))) << c.filter << " showed " << file;
        }
        // Lifts the filter, so that the files it had left out appear in the same folder.
        tester.tap(find::text("All files"));
        tester.pump();
        for (const char* file : c.left) {
            EXPECT_TRUE(tester.exists(find::text(file))) << "All files left out " << file;
        }
        // Switching back must filter again. The first file that was left out stands for the rest,
        // and its absence shows that the choice works in both directions.
        tester.tap(find::text(c.filter));
        tester.pump();
        EXPECT_FALSE(tester.exists(find::text(c.left[0]))) << c.filter << " chosen again";
        tester.tap(find::text(c.shown[0]));
        tester.pump();
        tester.tap(find::text("Open"));
        tester.pump();
        // One chosen file still comes as a list, here of one entry, because the request allowed
        // several.
        EXPECT_EQ(answer, listOf({c.shown[0]})) << c.filter;
    }
    // Without accepted types there is no filter to choose.
    std::string answer;
    // Leaves out the argument for the accepted types, unlike the requests in the loop.
    native.requestFiles(false, answer);
    tester.pump();
    EXPECT_TRUE(tester.exists(find::text("notes.md")));
    EXPECT_FALSE(tester.exists(find::text("All files")));
    tester.tap(find::text("Cancel"));
    tester.pump();
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(BrowserPanelTest, APageDialogIsAnsweredByTheUserInADialog) {
    // kind selects the dialog: 0 for an alert, 1 for a confirm, 2 for a prompt and 3 for leaving
    // the page. Every kind sends all four values, empty where it has no use for them.
    const auto dialog = [](int kind, const char* message, const char* defaultText) {
        return tk::ChannelValue(tk::ChannelValue::Map{{"kind", kind},
                                                      {"origin", "127.0.0.1:8123"},
                                                      {"message", message},
                                                      {"defaultText", defaultText}});
    };
    // Written by the same toString as the recorded answer, so the comparison does not depend on
    // how a map is printed.
    const auto reply = [](bool accepted, const char* text) {
        return tk::ChannelValue(tk::ChannelValue::Map{{"accepted", accepted}, {"text", text}})
            .toString();
    };
    struct Case {
        std::string name;
        tk::ChannelValue arguments;
        // Normally the message that was sent. Kind 3 comes with an empty message, and the dialog
        // then shows a fixed sentence about unsaved changes.
        std::string shown;
        // False for the alert alone, which has nothing to refuse and so offers just OK.
        bool cancellable;
        std::function<void(tk::WidgetTester&)> answer;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"alert", dialog(0, "Saved.", ""), "Saved.", false,
         [](tk::WidgetTester& t) { t.tap(find::text("OK")); }, reply(true, "")},
        {"confirm, OK", dialog(1, "Delete it?", ""), "Delete it?", true,
         [](tk::WidgetTester& t) { t.tap(find::text("OK")); }, reply(true, "")},
        {"confirm, Cancel", dialog(1, "Delete it?", ""), "Delete it?", true,
         [](tk::WidgetTester& t) { t.tap(find::text("Cancel")); }, reply(false, "")},
        {"prompt, typed and Enter", dialog(2, "Name?", "Bob"), "Name?", true,
         [](tk::WidgetTester& t) {
             // The field starts with the default "Bob", has the focus and keeps its caret at the
             // end, so typing "by" gives "Bobby". Nothing is tapped first, which makes this a
             // check of the initial focus as well.
             t.enterText("by");
             t.sendKey(tk::KeyEvent::Key::enter);
         },
         reply(true, "Bobby")},
        {"prompt, Cancel", dialog(2, "Name?", "Bob"), "Name?", true,
         [](tk::WidgetTester& t) { t.tap(find::text("Cancel")); }, reply(false, "")},
        {"prompt, Escape", dialog(2, "Name?", "Bob"), "Name?", true,
         [](tk::WidgetTester& t) { t.sendKey(tk::KeyEvent::Key::escape); }, reply(false, "")},
        {"confirm, a tap beside it", dialog(1, "Delete it?", ""), "Delete it?", true,
         [](tk::WidgetTester& t) {
             // Counts as Cancel, with accepted false and an empty text. A permission prompt
             // dismissed in the same way answers null instead.
             t.tap({5, 5});
         },
         reply(false, "")},
        {"leaving", dialog(3, "", ""), "Leave this page? Changes that you made may not be saved.",
         true, [](tk::WidgetTester& t) { t.tap(find::text("OK")); }, reply(true, "")},
    };
    browse();
    for (const Case& c : cases) {
        std::string answer;
        native.ask("pageDialog", c.arguments, answer);
        tester.pump();
        EXPECT_TRUE(tester.exists(find::text("127.0.0.1:8123 says"))) << c.name;
        EXPECT_TRUE(tester.exists(find::text(c.shown))) << c.name;
        EXPECT_EQ(tester.exists(find::text("Cancel")), c.cancellable) << c.name;
        c.answer(tester);
        tester.pump();
        // Dismissing a prompt sends an empty text even though its field held "Bob": the default
        // goes back to the page only when it is accepted.
        EXPECT_EQ(answer, c.reply) << c.name;
        EXPECT_FALSE(tester.exists(find::text("127.0.0.1:8123 says"))) << c.name;
    }
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(BrowserPanelTest, APageWithoutHostSpeaksAsThisPageInLinesOfItsMessage) {
    browse();
    std::string answer;
    // An empty origin has no host to name, so the title falls back to "This page".
    native.ask("pageDialog",
               tk::ChannelValue::Map{{"kind", 0},
                                     {"origin", ""},
                                     {"message", "first line\nsecond line"},
                                     {"defaultText", ""}},
               answer);
    tester.pump();
    EXPECT_TRUE(tester.exists(find::text("This page says")));
    // The finder compares whole texts, so finding each line by itself shows that the message was
    // split at the line break.
    EXPECT_TRUE(tester.exists(find::text("first line")));
    EXPECT_TRUE(tester.exists(find::text("second line")));
    tester.tap(find::text("OK"));
    tester.pump();
    // Any answer will do here. The exact replies are checked with the dialogs above.
    EXPECT_NE(answer, "pending");
}

// Calls the function that builds the entries directly, without a window or a page.
TEST(PageContextMenu, EntriesFollowWhatLiesUnderThePointer) {
    using enum PageCommand;
    // Makes back and forward opposites, so one flag covers both directions and each request has
    // exactly one of the two enabled. The parameter named back hides the command of that name
    // inside this lambda.
    const auto request = [](bool editable, bool selection, const char* link, bool back) {
        return webview::ContextMenuRequest{.link = link,
                                           .editable = editable,
                                           .hasSelection = selection,
                                           .canGoBack = back,
                                           .canGoForward = !back};
    };
    // The entries that every menu starts with, for a page that can go back and not forward. Here
    // back and forward are the commands.
    const std::vector<ContextMenuEntry> history = {
        {"Back", back, true}, {"Forward", forward, false}, {"Reload", reload, true}};
    // Appends to a copy, so the history list stays as it is for the cases that follow.
    const auto with = [&](std::vector<ContextMenuEntry> more) {
        std::vector<ContextMenuEntry> all = history;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const struct {
        const char* what;
        webview::ContextMenuRequest request;
        std::vector<ContextMenuEntry> entries;
    } cases[] = {
        {"the page", request(false, false, "", true), history},
        {"selected text", request(false, true, "", true), with({{"Copy", copy, true}})},
        {"a field", request(true, false, "", true),
         with({{"Cut", cut, false},
               {"Copy", copy, false},
               {"Paste", paste, true},
               {"Select all", selectAll, true}})},
        {"a field with a selection", request(true, true, "", true),
         with({{"Cut", cut, true},
               {"Copy", copy, true},
               {"Paste", paste, true},
               {"Select all", selectAll, true}})},
        {"a link", request(false, false, "https://a.test/", true),
         with({{"Copy link address", copyLinkAddress, true}})},
        {"at the start of the history",
         request(false, false, "", false),
         {{"Back", back, false}, {"Forward", forward, true}, {"Reload", reload, true}}},
    };
    for (const auto& c : cases) {
        // Compares order, command and enabled flag. A field keeps entries that cannot run and
        // disables them, as Cut and Copy without a selection, whereas plain selected text gets
        // Copy and no disabled Cut or Paste.
        EXPECT_EQ(contextMenuEntries(c.request), c.entries) << c.what;
    }
}

TEST_F(BrowserPanelTest, TheContextMenuOpensAtThePointerAndRunsTheChosenEntry) {
    browse();
    const tk::Rect page = tester.rectOf(find::byType<webview::Webview>());
    const auto openMenu = [&] {
        // The position is relative to the page's surface, so the checks below add the surface's
        // own corner to it.
        native.pushEvent("contextMenuRequested",
                         tk::ChannelValue::Map{{"x", 100.0},
                                               {"y", 60.0},
                                               {"link", "https://a.test/next"},
                                               {"editable", false},
                                               {"hasSelection", false},
                                               {"canGoBack", true},
                                               {"canGoForward", false}});
        tester.pump();
    };
    openMenu();
    ASSERT_TRUE(tester.exists(find::text("Copy link address")));
    const tk::Rect back = tester.rectOf(find::text("Back"));
    // The label starts 16 to the right of the pointer, within a tolerance of 1, so the menu's left
    // edge can be at the pointer while the text is not.
    EXPECT_NEAR(back.left, page.left + 100 + 16, 1) << "not at the pointer";
    // The first entry's label has to start below the pointer, but less than 32 below it: with the
    // pointer at 60, between 60 and 92 from the page's top.
    EXPECT_GT(back.top, page.top + 60);
    EXPECT_LT(back.top, page.top + 60 + 32);

    tester.tap(find::text("Copy link address"));
    tester.pump();
    EXPECT_EQ(tester.window().clipboardText(), "https://a.test/next");
    EXPECT_FALSE(tester.exists(find::text("Copy link address"))) << "the menu stayed";

    openMenu();
    tester.tap(find::text("Forward"));  // disabled: nothing happens
    tester.pump();
    // The disabled entry was hit and the menu is still open. The tap on "Back" below uses this
    // same menu, without opening it again.
    EXPECT_TRUE(tester.exists(find::text("Back")));
    // Leaves the record empty for the next tap, so that a press leaking through the menu to the
    // page would show up beside goBack.
    native.takeCalls();
    tester.tap(find::text("Back"));
    tester.pump();
    EXPECT_THAT(native.takeCalls(), ::testing::ElementsAre("goBack null"));

    openMenu();
    // Far from the menu but still over the page, which is what makes the check for an empty record
    // mean something.
    tester.tap({page.left + 500, page.top + 500});
    tester.pump();
    EXPECT_FALSE(tester.exists(find::text("Back"))) << "a click outside left the menu open";
    EXPECT_TRUE(native.takeCalls().empty()) << "the click outside reached the page";
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(BrowserPanelTest, ATooltipShowsAfterTheDelayAndLetsThePointerThrough) {
    browse();
    const tk::Rect page = tester.rectOf(find::byType<webview::Webview>());
    const auto tooltip = [&](const char* text) {
        native.pushEvent("tooltipChanged",
                         tk::ChannelValue::Map{{"text", text}, {"x", 100.0}, {"y", 100.0}});
        tester.pump();
    };
    tooltip("Saves the chart");
    // Stops 50 ms short of the delay. The next pump adds 100 ms and ends 50 ms past it, so the two
    // checks enclose the moment when the tooltip appears.
    tester.pump(PageTooltipArea::kTooltipDelay - std::chrono::milliseconds(50));
    EXPECT_FALSE(tester.exists(find::text("Saves the chart"))) << "shown before the delay";
    tester.pump(std::chrono::milliseconds(100));
    ASSERT_TRUE(tester.exists(find::text("Saves the chart")));
    const tk::Rect shown = tester.rectOf(find::text("Saves the chart"));
    EXPECT_GT(shown.left, page.left + 100);
    EXPECT_GT(shown.top, page.top + 100);

    native.takeCalls();
    // Taps the middle of the tooltip itself. It lies over the page, and the press has to go
    // through it as if it were not there.
    tester.tap(shown.center());
    EXPECT_THAT(native.takeCalls(), ::testing::Contains(::testing::StartsWith("setPointerButton")))
        << "the tooltip kept the press from the page";

    // An empty text is how the page says that the pointer has left. The tooltip goes at once, with
    // no delay of its own.
    tooltip("");
    EXPECT_FALSE(tester.exists(find::text("Saves the chart"))) << "stayed after the pointer left";
    // Sets a tooltip and withdraws it before its delay is over. Twice the delay then passes, so a
    // wait that had not been called off would show itself.
    tooltip("Next");
    tooltip("");
    tester.pump(PageTooltipArea::kTooltipDelay * 2);
    EXPECT_FALSE(tester.exists(find::text("Next"))) << "shown although the pointer had left";
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(BrowserPanelTest, ASelectsListOpensUnderItAndPicksTheOptionClicked) {
    browse();
    const tk::Rect page = tester.rectOf(find::byType<webview::Webview>());
    const auto item = [](const char* label, const char* group, bool disabled, bool selected) {
        return tk::ChannelValue(tk::ChannelValue::Map{
            {"label", label}, {"group", group}, {"disabled", disabled}, {"selected", selected}});
    };
    // The control occupies 40 to 190 across and 30 to 54 down, measured from the page's corner.
    // The id comes back in the answer, so that the page knows which list was meant.
    const auto open = [&] {
        native.pushEvent("selectPopupRequested",
                         tk::ChannelValue::Map{{"id", 7},
                                               {"left", 40.0},
                                               {"top", 30.0},
                                               {"width", 150.0},
                                               {"height", 24.0},
                                               {"items", tk::ChannelValue::List{
                                                             item("Plain", "", false, false),
                                                             item("Apple", "Fruit", false, true),
                                                             item("Cherry", "Fruit", true, false),
                                                         }}});
        tester.pump();
    };
    open();
    ASSERT_TRUE(tester.exists(find::text("Fruit")));
    const tk::Rect plain = tester.rectOf(find::text("Plain"));
    // The control's bottom is at 30 + 24 = 54, and the first option may not start above it.
    EXPECT_GE(plain.top, page.top + 54) << "not under the control";
    EXPECT_GT(tester.rectOf(find::text("Apple")).left, plain.left) << "a group's option not indented";
    native.takeCalls();
    // The list has to stay open and send nothing, since the record is emptied before this tap and
    // read after the next one.
    tester.tap(find::text("Cherry"));
    tester.pump();
    EXPECT_TRUE(tester.exists(find::text("Fruit"))) << "a disabled option closed the list";
    tester.tap(find::text("Plain"));
    tester.pump();
    // The index counts options and not rows. Had the disabled option or a press on the page sent
    // something too, there would be more than this one call.
    EXPECT_THAT(native.takeCalls(), ::testing::ElementsAre(R"(pickSelectItem {"id": 7, "index": 0})"));
    EXPECT_FALSE(tester.exists(find::text("Fruit")));

    // Closed without a choice, the list still answers: the page waits.
    const auto unanswered = ::testing::ElementsAre(R"(pickSelectItem {"id": 7, "index": -1})");
    open();
    tester.sendKey(tk::KeyEvent::Key::escape);
    tester.pump();
    EXPECT_FALSE(tester.exists(find::text("Fruit"))) << "Escape left the list open";
    EXPECT_THAT(native.takeCalls(), unanswered) << "Escape";
    open();
    tester.tap({page.left + 600, page.top + 600});
    tester.pump();
    EXPECT_FALSE(tester.exists(find::text("Fruit"))) << "a click outside left the list open";
    EXPECT_THAT(native.takeCalls(), unanswered) << "a click outside";
    // A newer list replaces the open one, which is answered: one Escape
    // closes all.
    open();
    open();
    tester.sendKey(tk::KeyEvent::Key::escape);
    tester.pump();
    EXPECT_FALSE(tester.exists(find::text("Fruit"))) << "the replaced list came back";
    const std::string none = R"(pickSelectItem {"id": 7, "index": -1})";
    // Two answers for two requests: one for the list that was replaced and one for the list that
    // Escape closed.
    EXPECT_THAT(native.takeCalls(), ::testing::ElementsAre(none, none));
    // The page's next document (a reload too) closes its list.
    open();
    native.pushEvent("urlChanged", "https://example.test/next");
    tester.pump();
    EXPECT_FALSE(tester.exists(find::text("Fruit"))) << "the list outlived its document";
    EXPECT_THAT(native.takeCalls(), unanswered) << "a new document";
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(BrowserPanelTest, TheKeysAndTheMouseMoveTheHighlightOfAnOpenListAndEnterPicks) {
    // Options: 0 Plain, in "Fruit" 1 Apple, 2 Cherry (disabled), 3 Banana,
    // 4 Blueberry; 5-24 Item 0-19; 25 Zed (disabled). More than fit.
    const auto open = [&](const std::string& selected) {
        // selected is the label of the option that starts out highlighted. Labels are unique here,
        // so exactly one option matches.
        tk::ChannelValue::List items;
        const auto add = [&](const std::string& label, const char* group, bool disabled) {
            items.emplace_back(tk::ChannelValue::Map{{"label", label},
                                                     {"group", group},
                                                     {"disabled", disabled},
                                                     {"selected", label == selected}});
        };
        add("Plain", "", false);
        add("Apple", "Fruit", false);
        add("Cherry", "Fruit", true);
        add("Banana", "Fruit", false);
        add("Blueberry", "Fruit", false);
        for (int i = 0; i < 20; ++i) {
            add("Item " + std::to_string(i), "", false);
        }
        add("Zed", "", true);
        native.pushEvent("selectPopupRequested",
                         tk::ChannelValue::Map{{"id", 9},
                                               {"left", 40.0},
                                               {"top", 30.0},
                                               {"width", 150.0},
                                               {"height", 24.0},
                                               {"items", std::move(items)}});
        tester.pump();
        // Also throws away the answer of a list closed just before, so what a test reads after
        // this comes from the newly opened list.
        native.takeCalls();
    };
    using Key = tk::KeyEvent::Key;
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string typed;  // one character at a time, after the keys
        int picked;
    };
    // Each case starts on Apple, index 1. A page moves 11 options, so Page Down goes to 12, Page
    // Up from 24 goes to 13, and Page Up from 1 stops at 0. A letter looks for the next option
    // that starts with it: "b" finds 3, "bb" goes on to 4, "bbb" comes round to 3. "z" fits just
    // the disabled option 25, so the highlight stays on 1.
    const Case cases[] = {
        {"the selected option", {}, "", 1},
        {"Down passes over a disabled option", {Key::down}, "", 3},
        {"Up passes over a group's label", {Key::up}, "", 0},
        {"Up stops at the first", {Key::up, Key::up}, "", 0},
        {"Home", {Key::down, Key::home}, "", 0},
        {"End passes back over a disabled last option", {Key::end}, "", 24},
        {"Down stops at the last pickable", {Key::end, Key::down}, "", 24},
        {"Page Down", {Key::pageDown}, "", 12},
        {"Page Up", {Key::end, Key::pageUp}, "", 13},
        {"Page Up to the top", {Key::pageUp}, "", 0},
        {"a letter", {}, "b", 3},
        {"the same letter again", {}, "bb", 4},
        {"round to the first again", {}, "bbb", 3},
        {"either case", {}, "B", 3},
        {"a disabled option's letter", {}, "z", 1},
        {"a letter after a move", {Key::end}, "p", 0},
    };
    browse();
    // Gives the page the focus before any list opens, so that the check at the end of each case
    // can tell whether the keyboard went back to it.
    tester.tap(tester.centerOf(find::byType<webview::Webview>()));
    for (const Case& c : cases) {
        open("Apple");
        // Letters arrive as text input and not as keys. If opening the list switched text input
        // off, choosing by letter could not work.
        EXPECT_TRUE(tester.window().isTextInputActive()) << c.name << ": typed letters never come";
        for (Key key : c.keys) {
            tester.sendKey(key);
            tester.pump();
        }
        for (char typed : c.typed) {
            // One call for each letter, as a keyboard would send them. "bb" in a single call would
            // not be the same letter pressed twice.
            tester.enterText(std::string(1, typed));
            tester.pump();
        }
        tester.sendKey(Key::enter);
        tester.pump();
        EXPECT_THAT(native.takeCalls(),
                    ::testing::ElementsAre(R"(pickSelectItem {"id": 9, "index": )" +
                                           std::to_string(c.picked) + "}"))
            << c.name;
        EXPECT_FALSE(tester.exists(find::text("Fruit"))) << c.name << ": the list stayed open";
        EXPECT_TRUE(tester.window().isTextInputActive()) << c.name << ": the page takes no typing";
    }

    // The highlight stays in view.
    open("Apple");
    // Rows out of view are not in the tree, so existing means being visible in the checks that
    // follow.
    EXPECT_FALSE(tester.exists(find::text("Item 19")));
    tester.sendKey(Key::end);
    tester.pump();
    EXPECT_TRUE(tester.exists(find::text("Item 19"))) << "the highlight scrolled out of view";
    // The other end of the list has left the view, which shows that the list scrolled and did not
    // simply grow.
    EXPECT_FALSE(tester.exists(find::text("Plain")));
    tester.sendKey(Key::escape);
    tester.pump();
    EXPECT_THAT(native.takeCalls(),
                ::testing::ElementsAre(R"(pickSelectItem {"id": 9, "index": -1})"))
        << "Escape picked something";
    // Opens with the last pickable option selected, so the list has to start scrolled down.
    open("Item 19");
    EXPECT_TRUE(tester.exists(find::text("Item 19"))) << "the selected option is out of view";

    // The mouse moves the highlight too, without scrolling a row half in
    // view under it.
    tester.sendKey(Key::escape);
    tester.pump();
    open("Apple");
    // The first row's position stands for the scroll offset: had the list scrolled, this row would
    // have moved or disappeared.
    const tk::Offset top = tester.topLeftOf(find::text("Plain"));
    // Just inside the upper left corner of the row, a spot that is visible even when the row's
    // lower part is cut off.
    tester.hover(tester.topLeftOf(find::text("Item 5")) + tk::Offset(5, 2));
    tester.pump();
    EXPECT_EQ(tester.topLeftOf(find::text("Plain")), top) << "hovering scrolled the list";
    tester.sendKey(Key::escape);
    tester.pump();
    open("Item 19");
    tester.hover(tester.centerOf(find::text("Item 12")));
    tester.pump();
    tester.sendKey(Key::down);
    tester.pump();
    tester.sendKey(Key::enter);
    tester.pump();
    // Item 12 has index 5 + 12 = 17. The pointer puts the highlight there, Down moves it to 18 and
    // Enter picks that. Starting from the selected Item 19 instead, index 24, the answer would
    // have been 24.
    EXPECT_THAT(native.takeCalls(),
                ::testing::ElementsAre(R"(pickSelectItem {"id": 9, "index": 18})"));
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(BrowserPanelTest, ASecondClickBeforeTheDialogHasGoneClosesNothingMore) {
    browse();
    std::string reply;
    native.askPermission("https://a.test/", WebviewPermissionKind::camera, reply);
    waitUntilThePromptTakesInput();
    // Read once, before the first click, because the button may be gone by the second one.
    const tk::Offset allow = tester.centerOf(find::text("Allow"));
    for (int click = 0; click < 2; ++click) {
        for (const auto kind : {tk::PointerEventKind::down, tk::PointerEventKind::up}) {
            // Goes straight to the binding with no pump between the events, so the second click
            // arrives before a frame could take the dialog away.
            tester.binding().handlePointerEvent({.kind = kind,
                                                 .pointer = tk::WidgetTester::kMousePointer,
                                                 .buttons = tk::kPrimaryButton,
                                                 .position = allow});
        }
    }
    tester.pump();
    EXPECT_EQ(reply, "true");
    // If the second click had closed one route more, the page beneath the dialog would be gone.
    EXPECT_TRUE(tester.exists(find::byType<webview::Webview>())) << "the workspace stays";
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(BrowserPanelTest, RequestsInARowStackTheirDialogsInOrderOfArrival) {
    browse();
    std::string camera, microphone;
    // Both requests are made before a pump, so the two prompts come up together. Each reply has
    // its own string, which shows which of them was answered.
    native.askPermission("https://a.test/", WebviewPermissionKind::camera, camera);
    native.askPermission("https://a.test/", WebviewPermissionKind::microphone, microphone);
    waitUntilThePromptTakesInput();
    EXPECT_TRUE(tester.exists(find::text(kCameraQuestion)));
    EXPECT_TRUE(tester.exists(find::text(kMicrophoneQuestion)));

    // The microphone's request came second, so its prompt is on top and its button is the last one
    // in the tree.
    tapLast(find::text("Deny"));
    EXPECT_EQ(microphone, "false");
    EXPECT_EQ(camera, "pending");
    EXPECT_FALSE(tester.exists(find::text(kMicrophoneQuestion)));
    // The camera's prompt was covered until now, so it has to wait anew before it takes a tap.
    waitUntilThePromptTakesInput();
    tester.tap(find::text("Allow"));
    EXPECT_EQ(camera, "true");
    EXPECT_TRUE(tester.errors().empty());
}

// The page moves to another document (a reload tells its address again)
// while two prompts are open: both close unanswered, the keyboard goes back
// to where it was, and the next document's ask gets a prompt of its own.
TEST_F(BrowserPanelTest, OpenPromptsCloseUnansweredWhenThePageLeavesTheirDocument) {
    browse();
    // Puts the focus in the address field, the place it has to come back to once the prompts are
    // gone.
    tester.tap(find::byType<tk::TextField>());
    std::string camera, microphone;
    native.askPermission("https://a.test/", WebviewPermissionKind::camera, camera);
    native.askPermission("https://a.test/", WebviewPermissionKind::microphone, microphone);
    waitUntilThePromptTakesInput();
    native.pushEvent("urlChanged", "https://a.test/");
    tester.pump();
    // Null and not "false": nobody refused, the question just lost its page.
    EXPECT_EQ(camera, "null");
    EXPECT_EQ(microphone, "null");
    EXPECT_FALSE(tester.exists(find::text("WebView permission requested")));
    // No tap comes before this. The letter lands behind the new address, so the focus is back in
    // the field and the caret stands at the end.
    tester.enterText("x");
    EXPECT_EQ(root.text->text(), "https://a.test/x");

    // A new string, since the first request is over and its reply is settled.
    std::string again;
    native.askPermission("https://a.test/", WebviewPermissionKind::camera, again);
    waitUntilThePromptTakesInput();
    tester.tap(find::text("Allow"));
    EXPECT_EQ(again, "true");
    EXPECT_TRUE(tester.errors().empty());
}

// A page asks for the camera, then at once for the microphone, and the user
// double-clicks "Allow" on the prompt on top, the microphone's. Whether the
// second click comes before the next frame or just after it, it must not
// answer the camera's prompt, which the user has not seen yet.
TEST_F(BrowserPanelTest, ADoubleClickOnTheTopPromptAnswersOnlyThatPrompt) {
    struct Case {
        std::string what;
        // Gets the point to click, measured beforehand, so that both clicks hit the same spot
        // whatever dialog lies there by then.
        std::function<void(tk::Offset)> doubleClick;
    };
    const std::vector<Case> cases = {
        {"both clicks before the next frame", [this](tk::Offset at) { tester.tapInOneBatch(at); }},
        {"the second 30 ms after the first",
         [this](tk::Offset at) {
             tester.tap(at);
             // Long enough for a frame that removes the answered prompt and uncovers the camera's.
             // The second click therefore reaches the lower prompt, and it is the input delay that
             // turns it away.
             tester.pump(std::chrono::milliseconds(30));
             tester.tap(at);
         }},
    };
    browse();
    for (const Case& c : cases) {
        std::string camera, microphone;
        native.askPermission("https://a.test/", WebviewPermissionKind::camera, camera);
        native.askPermission("https://a.test/", WebviewPermissionKind::microphone, microphone);
        waitUntilThePromptTakesInput();
        const tk::Offset allow =
            tester.centerOf(only(tester.findAll(find::text("Allow")).back(), "the top Allow"));
        c.doubleClick(allow);
        EXPECT_EQ(microphone, "true") << c.what;
        // This is the point of the test: a "true" here would be a permission given by a click
        // meant for another question.
        EXPECT_EQ(camera, "pending") << c.what;
        EXPECT_TRUE(tester.exists(find::text(kCameraQuestion))) << c.what;

        // Closes the remaining prompt, so that the next case starts with none open, and shows that
        // it still works after the stray click.
        waitUntilThePromptTakesInput();
        tester.tap(find::text("Deny"));
        EXPECT_EQ(camera, "false") << c.what;
    }
    EXPECT_TRUE(tester.errors().empty());
}

// With the prompt open the user types "zzz" and presses Enter: neither the
// address field nor the page hears it, whichever had the focus; Escape
// dismisses the prompt (no decision), and typing goes where it went before.
TEST_F(BrowserPanelTest, APromptTakesTheKeyboardUntilItIsDismissed) {
    struct Case {
        std::string focus;
        tk::Finder target;
    };
    const std::vector<Case> cases = {
        {"the address field", find::byType<tk::TextField>()},
        {"the page", find::byType<webview::Webview>()},
    };
    browse();
    // Runs all the events in one task of the loop, so no frame comes between them and the focus
    // cannot be corrected halfway.
    const auto inOneBatch = [this](std::function<void()> events) {
        tester.loop().postTask(std::move(events));
        tester.pump();
    };
    const auto press = [this](tk::KeyEvent::Key key) {
        tester.window().injectKey({.kind = tk::KeyEvent::Kind::down, .key = key});
        tester.window().injectKey({.kind = tk::KeyEvent::Kind::up, .key = key});
    };
    for (const Case& c : cases) {
        tester.tap(c.target);
        native.takeCalls();
        std::string reply;
        native.askPermission("https://a.test/", WebviewPermissionKind::camera, reply);
        // Pumps once and does not wait for the input delay. During that time Enter must not answer
        // the prompt, while Escape already dismisses it.
        tester.pump();

        inOneBatch([&] {
            tester.window().injectText("zzz");
            press(tk::KeyEvent::Key::enter);
        });
        // No address event has come in this test, so the field is empty unless the typed letters
        // reached it.
        EXPECT_EQ(root.text->text(), "") << c.focus;
        EXPECT_THAT(native.takeCalls(), ::testing::IsEmpty()) << c.focus << " heard the keys";
        EXPECT_TRUE(tester.exists(find::text(kCameraQuestion))) << c.focus;

        inOneBatch([&] { press(tk::KeyEvent::Key::escape); });
        EXPECT_EQ(reply, "null") << c.focus;
        EXPECT_FALSE(tester.exists(find::text(kCameraQuestion))) << c.focus;

        // Sent without another tap, so it goes wherever the closed prompt left the focus.
        tester.enterText("a");
        if (c.focus == "the page") {
            EXPECT_THAT(native.takeCalls(), ::testing::ElementsAre(R"(insertText {"text": "a"})"));
        } else {
            EXPECT_EQ(root.text->text(), "a") << "the focus came back to " << c.focus;
            // Clears the letter again, because the next case expects an empty field.
            root.text->setText("");
        }
    }
    EXPECT_TRUE(tester.errors().empty());
}

// The question names the permission at its end, so it must show whole: it
// wraps within the dialog instead of being cut.
TEST_F(BrowserPanelTest, ThePromptShowsItsWholeQuestion) {
    browse();
    for (const WebviewPermissionKind kind :
         {WebviewPermissionKind::geoLocation, WebviewPermissionKind::notifications,
          WebviewPermissionKind::clipboardRead}) {
        std::string reply;
        native.askPermission("https://a.test/", kind, reply);
        tester.pump();
        const tk::Finder question =
            find::text("WebView has requested permission '" + toString(kind) + "'");
        // The render box of a Text is taken to be a paragraph. The cast is not checked, so the
        // finder must lead to a Text and not to a box around it.
        const auto& paragraph =
            static_cast<const tk::RenderParagraph&>(tester.renderBoxOf(question));
        EXPECT_FALSE(paragraph.isEllipsized()) << toString(kind);
        const tk::Rect text = tester.rectOf(question);
        const tk::Rect dialog = tester.rectOf(find::byType<tk::AlertDialog>());
        // A single line would be lower than 30, so the question has wrapped. With the check above
        // this separates "wrapped" from "cut short on one line".
        EXPECT_GT(text.height(), 30) << toString(kind) << ": on more than one line";
        EXPECT_TRUE(dialog.left <= text.left && text.right <= dialog.right) << toString(kind);
        tester.sendKey(tk::KeyEvent::Key::escape);
        EXPECT_EQ(reply, "null");
    }
}

TEST_F(BrowserPanelTest, TheLoadingBarShowsWhileThePageLoadsAndLetsPointersThroughOtherwise) {
    browse();
    EXPECT_FALSE(loadingBarShown()) << "no state has come yet";
    const tk::Rect page = tester.rectOf(find::byType<webview::Webview>());
    // Just state 1 shows the bar. It is sent again after 2, so the bar has to come back, and 0 has
    // to hide it as 2 does.
    for (const auto& [state, shown] :
         std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {1, true}, {0, false}}) {
        native.pushEvent("loadingStateChanged", state);
        tester.pump();
        EXPECT_EQ(loadingBarShown(), shown) << "state " << state;
    }
    native.pushEvent("loadingStateChanged", 1);
    tester.pump();
    const tk::Rect bar = tester.rectOf(find::byType<tk::LinearProgressIndicator>());
    EXPECT_EQ(bar.top, page.top);
    // The bar is as wide as the card, which can be wider than the surface, since the surface stops
    // at 1024.
    EXPECT_EQ(bar.width(), pageCard().width());

    native.pushEvent("loadingStateChanged", 2);
    tester.pump();
    native.takeCalls();
    // One below the page's top edge, where the bar was a moment ago. Whatever holds its place
    // while it is hidden must not catch the press.
    tester.tap({page.left + 50, page.top + 1});
    EXPECT_THAT(native.takeCalls(), ::testing::Contains(::testing::StartsWith("setPointerButton")));
}

TEST_F(BrowserPanelTest, AFinishedDownloadIsNoticedOverThePageForAWhile) {
    browse();
    const std::string done = "Downloaded report (1).txt";
    native.pushEvent("downloadCompleted", tk::ChannelValue::Map{{"fileName", "report (1).txt"},
                                                                {"path", "/d/report (1).txt"}});
    tester.pump();
    ASSERT_TRUE(tester.exists(find::text(done)));
    const tk::Rect notice = tester.rectOf(find::text(done));
    const tk::Rect card = pageCard();
    // The part shared with the card equals the notice itself, so no edge of the notice sticks out.
    EXPECT_EQ(card.intersect(notice), notice) << "the notice lies over the page";
    EXPECT_GT(notice.top, card.top + card.height() / 2) << "at the page's bottom";
    tester.pump(DownloadNotice::kShownFor);
    EXPECT_FALSE(tester.exists(find::text(done))) << "it goes after a while";

    // A failure carries just the file's name, because there is no saved file to give a path for.
    native.pushEvent("downloadFailed", tk::ChannelValue::Map{{"fileName", "report.txt"}});
    tester.pump();
    tester.tap(find::text("Download failed: report.txt"));
    EXPECT_FALSE(tester.exists(find::text("Download failed: report.txt"))) << "a click closes it";
    // The click closed the notice early, and its timer has to end with it. A timer left running
    // would fire for a notice that is no longer there.
    EXPECT_EQ(tester.loop().activeTimerCount(), 0u);
}

TEST_F(BrowserPanelTest, MovingThePanelWhileThePageLoadsKeepsThePageTheTextAndTheBar) {
    browse();
    // Sent once, before the moves. Each new panel must show the bar although no further event
    // tells it about the loading, so the state has to be kept outside the panel.
    native.pushEvent("loadingStateChanged", 1);
    tester.pump();
    tester.tap(find::byType<tk::TextField>());
    tester.enterText("typed");
    // Made anew before its old self goes, then after it.
    for (const int slot : {0, 1}) {
        // The panel starts in slot 1, so this goes to 0 and then back to 1.
        moveTo(slot);
        EXPECT_TRUE(loadingBarShown()) << "in slot " << slot;
        EXPECT_EQ(root.text->text(), "typed");
        // A new surface reports its size and nothing more. An initialize or loadUrl here would
        // mean that moving the panel had restarted the page.
        EXPECT_THAT(native.takeCalls(), ::testing::ElementsAre(::testing::StartsWith("setSize")))
            << "the surface starts again, the page goes on";
    }
    native.pushEvent("loadingStateChanged", 2);
    tester.pump();
    EXPECT_FALSE(loadingBarShown());
    EXPECT_TRUE(tester.errors().empty());
}

// Quarters of red, green, blue and yellow, so that a picture shows the page
// whole, unturned and scaled into the surface.
void publishQuarters(tk::WidgetTester& tester, int64_t textureId) {
    constexpr int kWidth = 1024, kHeight = 768;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool right = x >= kWidth / 2, bottom = y >= kHeight / 2;
            // Colours are written as alpha, red, green, blue, one row after the other. The pixel
            // at x 800, y 100 is right of 512 and above 384, so it is green.
            pixels[y * kWidth + x] =
                bottom ? (right ? 0xFFFFEB3B : 0xFF2196F3) : (right ? 0xFF4CAF50 : 0xFFF44336);
        }
    }
    tester.binding().textures().publishFrame(textureId, std::move(pixels), kWidth, kHeight, kWidth);
    tester.pump();
}

// Pictures for a person to look at, written where WORKSPACE_PICTURES points.
void writePicture(const tk::WidgetTester& tester, const std::string& name) {
    // Without the variable nothing is written, so an ordinary run leaves no files behind.
    if (const char* folder = std::getenv("WORKSPACE_PICTURES")) {
        tester.writePng(std::string(folder) + "/" + name);
    }
}

TEST_F(BrowserPanelTest, DrawsThePageTheAddressAndTheLoadingBar) {
    browse();
    native.pushEvent("urlChanged", "https://charts.workspace.test/chart/");
    native.pushEvent("loadingStateChanged", 1);
    tester.pump();
    publishQuarters(tester, textureId);

    const tk::Rect page = tester.rectOf(find::byType<webview::Webview>());
    // Takes fractions of the surface, since the page's picture is scaled into it. 0.25 and 0.75
    // are the middles of the quarters, away from the seams and from the bar at the top.
    const auto at = [&](double fx, double fy) {
        return tester.pixel(int(page.left + page.width() * fx), int(page.top + page.height() * fy));
    };
    EXPECT_EQ(at(0.25, 0.25), 0xFFF44336u);
    EXPECT_EQ(at(0.75, 0.25), 0xFF4CAF50u);
    EXPECT_EQ(at(0.25, 0.75), 0xFF2196F3u);
    EXPECT_EQ(at(0.75, 0.75), 0xFFFFEB3Bu);
    // Two in from the left and one down, this would be the red quarter if the bar were not drawn
    // over it.
    EXPECT_NE(tester.pixel(int(page.left + 2), int(page.top + 1)), 0xFFF44336u)
        << "the loading bar lies over the page's top edge";
    // Lets the bar's animation get under way for the picture.
    tester.pump(std::chrono::milliseconds(500));
    writePicture(tester, "browser_panel.png");

    std::string reply;
    native.askPermission("https://charts.workspace.test/chart/", WebviewPermissionKind::camera,
                         reply);
    tester.pump(std::chrono::milliseconds(300));
    writePicture(tester, "browser_panel_permission.png");
    // The full delay on top of the time for the picture, so that the tap on "Deny" is taken.
    tester.pump(kPermissionPromptInputDelay);
    tester.tap(find::text("Deny"));
    EXPECT_EQ(reply, "false");
}

// The real root component, reaching the native side through the messenger
// that the application installs.
class WorkspaceBrowserTest : public ::testing::Test {
protected:
    WorkspaceBrowserTest() {
        // Has to be installed before the application is pumped, because mounting it already starts
        // the webview and loads the page.
        webview::setPluginMessenger(&messenger);
        tester.pumpWidget(std::make_shared<MyApp>());
        tester.pump();
    }
    // The root state owns the controller: gone before the messenger.
    ~WorkspaceBrowserTest() override {
        // Replacing the application by an empty box unmounts it while the messenger is still
        // installed. Taking the messenger away first would leave the root without it during its
        // own cleanup.
        tester.pumpWidget(tk::SizedBox::shrink());
        webview::setPluginMessenger(nullptr);
    }

    // As in the other fixture, each member needs the ones before it. There is no controller among
    // them, since the application makes its own.
    tk::WidgetTester tester{{1280, 800}};
    tk::BinaryMessenger messenger{tester.loop()};
    const int64_t textureId = tester.binding().textures().registerTexture();
    ScriptedNativeSide native{messenger, textureId};
};

TEST_F(WorkspaceBrowserTest, TheWorkspaceOpensTheStartPageAndAsksInItsDialog) {
    // The constructor has started everything and no call has been dropped, so this is the complete
    // start: initialize, load, and the first size of the surface.
    EXPECT_THAT(native.takeCalls(), ::testing::ElementsAre("initialize null", kLoadStart,
                                                           ::testing::StartsWith("setSize")));
    native.pushEvent("urlChanged", "https://charts.workspace.test/chart/");
    native.pushEvent("loadingStateChanged", 1);
    tester.pump();
    publishQuarters(tester, textureId);
    ASSERT_TRUE(tester.exists(find::byType<webview::Webview>()));
    EXPECT_TRUE(tester.exists(find::byType<tk::LinearProgressIndicator>()));
    tester.pump(std::chrono::milliseconds(500));
    writePicture(tester, "workspace_browser.png");

    std::string reply;
    native.askPermission("https://charts.workspace.test/chart/", WebviewPermissionKind::camera,
                         reply);
    tester.pump(std::chrono::milliseconds(300));
    writePicture(tester, "workspace_permission.png");
    tester.pump(kPermissionPromptInputDelay);
    tester.tap(find::text("Allow"));
    EXPECT_EQ(reply, "true");
}

// The item named name (nullopt: the browser's) in the layout.
std::shared_ptr<dock::DockingItem> itemNamed(const dock::DockingLayout& layout,
                                             const std::optional<std::string>& name) {
    for (const auto& area : layout.layoutAreas()) {
        // Null for areas that hold other areas, such as rows and tab groups, which are skipped.
        auto item = std::dynamic_pointer_cast<dock::DockingItem>(area);
        // Compares two optionals: nullopt equals just an item without a name, and "6" never
        // matches that one. The first match wins.
        if (item && item->name == name) {
            return item;
        }
    }
    return nullptr;
}

TEST_F(WorkspaceBrowserTest, AFullscreenPageMaximizesTheBrowserPanelWhileItLasts) {
    // Looks the layout up again for every call, so the test does not depend on the application
    // keeping the same one.
    const auto layout = [&] {
        return static_cast<const dock::Docking&>(
                   tester.findOne(find::byType<dock::Docking>()).widget())
            .layout;
    };
    // "none" without a maximized area, the name for a panel, "browser" for the panel that has no
    // name, and "a group" for an area that is not a single panel. The cast is harmless on null.
    const auto maximized = [&]() -> std::string {
        const auto& area = layout()->maximizedArea();
        const auto* item = dynamic_cast<const dock::DockingItem*>(area.get());
        return !area ? "none" : item ? item->name.value_or("browser") : "a group";
    };
    const auto page = [&](bool fullscreen) {
        native.pushEvent("fullscreenChanged", fullscreen);
        tester.pump();
    };
    page(true);
    EXPECT_EQ(maximized(), "browser");
    EXPECT_FALSE(tester.exists(find::text("Child 1"))) << "the panel is shown alone";
    page(false);
    EXPECT_EQ(maximized(), "none");
    EXPECT_TRUE(tester.exists(find::text("Child 1")));

    // Moved into the tab group, the panel is a clone that shares the content.
    std::shared_ptr<dock::DockingTabs> group;
    // Keeps the first tab group it meets and ignores later ones.
    for (const auto& area : layout()->layoutAreas()) {
        group = group ? group : std::dynamic_pointer_cast<dock::DockingTabs>(area);
    }
    // The move may replace the item, so each later step asks itemNamed for it again instead of
    // keeping a pointer.
    layout()->moveItem(itemNamed(*layout(), std::nullopt), dock::DropPosition::center, group);
    tester.pump();
    page(true);
    EXPECT_EQ(maximized(), "browser");
    // A panel that the user maximizes meanwhile stays so when the page leaves.
    layout()->maximizeDockingItem(itemNamed(*layout(), "6"));
    tester.pump();
    page(false);
    EXPECT_EQ(maximized(), "6");

    // Closed, the panel has nothing to maximize.
    layout()->restore();
    layout()->removeItem(itemNamed(*layout(), std::nullopt));
    tester.pump();
    // The page can still send the event after its panel was closed, and it must change nothing and
    // report no error.
    page(true);
    EXPECT_EQ(maximized(), "none");
    EXPECT_TRUE(tester.errors().empty());
}

// A maximize that hides the focused address field hands the focus to the
// maximized panel's tab strip; the restore gives it back to the field.
TEST_F(WorkspaceBrowserTest, TheFocusFollowsAMaximizeAndComesBackOnRestore) {
    tk::SemanticsTree tree{tester.binding(), "Workspace"};
    // Role and name together, as in "pageTab 6", or "nothing" when no node has the focus.
    const auto focused = [&]() -> std::string {
        const std::optional<int> id = tree.focusedId();
        return id ? toString(tree.node(*id)->properties.role) + " " +
                        tree.node(*id)->properties.name
                  : "nothing";
    };
    const std::shared_ptr<dock::DockingLayout> layout =
        static_cast<const dock::Docking&>(tester.findOne(find::byType<dock::Docking>()).widget())
            .layout;
    tester.tap(find::byType<tk::TextField>());
    const std::string field = focused();
    // rfind with position 0 looks at the start alone, so this tests for a prefix. The whole string
    // is kept, because the last check needs the very same field and not just some entry.
    ASSERT_EQ(field.rfind("entry", 0), 0u) << field;

    layout->maximizeDockingItem(itemNamed(*layout, "6"));
    tester.pump();
    EXPECT_EQ(focused(), "pageTab 6");
    // The accessibility tree could name a focused node while the toolkit had lost its own focus,
    // so both are checked.
    EXPECT_NE(tester.binding().focus().primaryFocus(), nullptr);
    layout->restore();
    tester.pump();
    EXPECT_EQ(focused(), field);
    EXPECT_TRUE(tester.errors().empty());
}

// Keys the panel takes before whatever has the focus, even the page: Ctrl+L
// selects the whole address in a focused address field, F5 and Ctrl+R
// reload; other keys, Tab among them, go to the focused page.
TEST_F(BrowserPanelTest, ShortcutsComeBeforeThePageAndTheRestGoesToIt) {
    browse();
    // Set directly, since what matters is a known address in the field and not how it got there.
    root.text->setText("https://example.test/");
    tester.tap(find::byType<webview::Webview>());
    native.takeCalls();
    // Goes to the binding and not through a text field's input, so a shortcut is tried from
    // wherever the focus is, here the page.
    const auto press = [&](tk::KeyEvent::Key key, bool ctrl) {
        tester.binding().handleKeyEvent(
            {.kind = tk::KeyEvent::Kind::down, .key = key, .ctrl = ctrl});
        tester.binding().handleKeyEvent({.kind = tk::KeyEvent::Kind::up, .key = key, .ctrl = ctrl});
        tester.pump();
    };
    press(tk::KeyEvent::Key::f5, false);
    press(tk::KeyEvent::Key::r, true);
    // Two reloads and nothing else: the page did not also receive the keys.
    EXPECT_EQ(native.takeCalls(), (Calls{"reload null", "reload null"}));

    press(tk::KeyEvent::Key::tab, false);
    const Calls toPage = native.takeCalls();
    ASSERT_EQ(toPage.size(), 2u) << "the page hears Tab down and up";

    press(tk::KeyEvent::Key::l, true);
    EXPECT_TRUE(native.takeCalls().empty()) << "Ctrl+L is not the page's";
    // The address has 21 characters, 8 + 12 + 1, so a selection from 0 to 21 covers all of it.
    EXPECT_EQ(root.text->value(),
              (tk::TextEditingValue{"https://example.test/", tk::TextSelection{0, 21}}));
    // Replaces the whole selection. Had Ctrl+L selected the text without moving the focus, the
    // letter would have gone to the page.
    tester.enterText("x");
    EXPECT_EQ(root.text->value().text, "x") << "the address field has the focus";
}

}  // namespace
}  // namespace app
