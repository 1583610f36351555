/*
 * Pumps small widget trees through a WidgetTester and checks what a later tree does to the states,
 * elements, render boxes and listeners of an earlier one. Probe and Ticker states write their
 * lifecycle through a raw pointer into a Log the test owns, so a test pins the sequence of calls
 * and not just the outcome. The usual path is to pump a first tree, clear the log to drop the
 * mount entries, pump a second tree and compare what was added. Other tests make a widget or box
 * throw and read the tester's error list. States and boxes are compared by address or serial,
 * since equal contents would not prove that they survived.
 */
#include "toolkit/widgets/framework.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/painting/text_layout.h"
#include "toolkit/rendering/error_box.h"
#include "toolkit/rendering/paragraph.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/error_box.h"
#include "toolkit/widgets/notification.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

// A stateful widget that writes its lifecycle into a log.
class Probe : public StatefulWidget {
public:
    // Without a key argument the probe is unkeyed and can be matched by type and position only.
    // The log is borrowed and must outlive the state, which writes to it as late as dispose.
    Probe(std::string label, Log* log, KeyPtr key = nullptr)
        : StatefulWidget(std::move(key)), label(std::move(label)), log(log) {}
    std::unique_ptr<StateBase> createState() const override;

    const std::string label;
    Log* const log;
};

// Inherits createState, so its state is a ProbeState too. Only the widget's own type differs,
// which makes a discarded state prove that the widget types are compared and not the state types.
class OtherProbe : public Probe {
public:
    using Probe::Probe;
};

class ProbeState : public State<Probe> {
public:
    void initState() override {
        // The count runs on through the whole test process, so a serial can only be compared with
        // another serial and not with a fixed number. Two states get different serials, while a
        // state that is kept shows the same one again.
        static int serials = 0;
        serial = ++serials;
        widget().log->push_back("init " + widget().label);
    }
    // By the time this runs widget() is already the new configuration, and the replaced one is
    // reachable only through the argument. Going from label a to label b therefore logs "update
    // a>b".
    void didUpdateWidget(const Probe& old) override {
        widget().log->push_back("update " + old.label + ">" + widget().label);
    }
    // Reads the label through widget(), so the last configuration must still be attached while the
    // state is disposed.
    void dispose() override { widget().log->push_back("dispose " + widget().label); }
    // The fixed 10 x 10 box is what the expected offsets are computed from: in a column the third
    // probe starts at 10 + 10 = 20.
    WidgetPtr build(BuildContext&) override {
        ++builds;
        return std::make_shared<SizedBox>(10.0, 10.0);
    }

    int serial = 0;
    // Counts the mount as well, so a probe that was never rebuilt stands at 1.
    int builds = 0;
};

std::unique_ptr<StateBase> Probe::createState() const {
    return std::make_unique<ProbeState>();
}

// Start alignment on both axes puts the children at x = 0, packed from the top, so a child's y is
// the sum of the heights before it.
WidgetPtr column(std::vector<WidgetPtr> children) {
    return std::make_shared<Column>(std::move(children), MainAxisAlignment::start,
                                    CrossAxisAlignment::start);
}

// Both widgets sit alone under a Center, so they compete for the same place. The state is kept
// only if the type is the same and the keys are equal, where having no key on both sides counts as
// equal and a key on one side only does not.
TEST(Elements, StateIsKeptOrDiscardedByTypeAndKey) {
    struct Case {
        const char* name;
        // The widgets come from factories because each needs the address of a log that is created
        // anew for its case.
        std::function<WidgetPtr(Log*)> before;
        std::function<WidgetPtr(Log*)> after;
        Log expected;
    };
    const Case cases[] = {
        {"same type without keys",
         [](Log* log) { return std::make_shared<Probe>("a", log); },
         [](Log* log) { return std::make_shared<Probe>("b", log); },
         {"update a>b"}},
        {"equal keys",
         [](Log* log) { return std::make_shared<Probe>("a", log, makeValueKey(1)); },
         [](Log* log) { return std::make_shared<Probe>("b", log, makeValueKey(1)); },
         {"update a>b"}},
        {"other key",
         [](Log* log) { return std::make_shared<Probe>("a", log, makeValueKey(1)); },
         [](Log* log) { return std::make_shared<Probe>("b", log, makeValueKey(2)); },
         {"init b", "dispose a"}},
        {"key added",
         [](Log* log) { return std::make_shared<Probe>("a", log); },
         [](Log* log) { return std::make_shared<Probe>("b", log, makeValueKey(1)); },
         {"init b", "dispose a"}},
        {"other type",
         [](Log* log) { return std::make_shared<Probe>("a", log); },
         [](Log* log) { return std::make_shared<OtherProbe>("b", log); },
         {"init b", "dispose a"}},
    };
    // A discarded state is disposed at the end of the frame's build.
    for (const Case& c : cases) {
        Log log;  // outlives the tester, whose teardown disposes the probes
        WidgetTester tester;
        tester.pumpWidget(std::make_shared<Center>(c.before(&log)));
        // Drops "init a" from the first tree, so that the expected entries describe the
        // replacement alone.
        log.clear();
        tester.pumpWidget(std::make_shared<Center>(c.after(&log)));
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(Elements, KeyedChildrenKeepTheirStateWhereverTheyMove) {
    Log log;
    WidgetTester tester;
    const auto probe = [&](const char* label) {
        // The key is made from the label as a std::string, so lookups must build their key from a
        // std::string as well to compare equal.
        return std::make_shared<Probe>(label, &log, makeValueKey(std::string(label)));
    };
    tester.pumpWidget(column({probe("A"), probe("B"), probe("C")}));
    // Looks the state up anew on each call. A state that was recreated under the same key would be
    // found too, but with another serial.
    const auto serialOf = [&](const char* label) {
        return tester.stateOf<ProbeState>(find::byKey(makeValueKey(std::string(label)))).serial;
    };
    const int a = serialOf("A");
    const int c = serialOf("C");
    log.clear();

    // C goes from index 2 to 0 and A from 0 to 2, D matches nothing, and B is left over. The
    // updates and the init follow the order of the new children, and B's dispose comes last.
    tester.pumpWidget(column({probe("C"), probe("D"), probe("A")}));
    EXPECT_EQ(log, (Log{"update C>C", "init D", "update A>A", "dispose B"}))
        << "a discarded state is disposed at the end of the frame's build";
    EXPECT_EQ(serialOf("A"), a);
    EXPECT_EQ(serialOf("C"), c);
    EXPECT_EQ(tester.topLeftOf(find::byKey(makeValueKey(std::string("C")))), (Offset{0, 0}));
    EXPECT_EQ(tester.topLeftOf(find::byKey(makeValueKey(std::string("A")))), (Offset{0, 20}))
        << "the render boxes follow the new order";

    log.clear();
    // The previous order was C, D, A, so the same three keys come back rotated and the log holds
    // updates only. D ends up third, at 10 + 10 = 20.
    tester.pumpWidget(column({probe("A"), probe("C"), probe("D")}));
    EXPECT_EQ(log, (Log{"update A>A", "update C>C", "update D>D"}));
    EXPECT_EQ(tester.topLeftOf(find::byKey(makeValueKey(std::string("A")))), (Offset{0, 0}));
    EXPECT_EQ(tester.topLeftOf(find::byKey(makeValueKey(std::string("D")))), (Offset{0, 20}))
        << "a new order alone, with no child coming or going, moves the render boxes too";
}

// Each widget takes the element at its index when it can update it; the
// elements left over are disposed at the end of the build.
TEST(Elements, UnkeyedChildrenAreMatchedInOrder) {
    Log log;
    const auto probe = [&](const char* label) { return std::make_shared<Probe>(label, &log); };
    // Same label scheme as probe but another widget type, for an entry that cannot update the
    // Probe at its index.
    const auto other = [&](const char* label) { return std::make_shared<OtherProbe>(label, &log); };
    // In "another type between", y finds the Probe b at index 1 and cannot update it, so y is
    // created. That does not shift the rest: z still takes c at index 2, and b is disposed after
    // the updates.
    const struct {
        const char* name;
        std::vector<WidgetPtr> before, after;
        Log expected;
    } cases[] = {
        {"fewer", {probe("a"), probe("b")}, {probe("x")}, {"update a>x", "dispose b"}},
        {"more", {probe("a")}, {probe("x"), probe("y")}, {"update a>x", "init y"}},
        {"another type between",
         {probe("a"), probe("b"), probe("c")},
         {probe("x"), other("y"), probe("z")},
         {"update a>x", "init y", "update c>z", "dispose b"}},
        {"none", {probe("a"), probe("b")}, {}, {"dispose a", "dispose b"}},
    };
    for (const auto& c : cases) {
        WidgetTester tester;
        tester.pumpWidget(column(c.before));
        // Removes the init entries of this case and also the dispose entries that the previous
        // case's tester wrote when it was destroyed, since the log is shared by the cases.
        log.clear();
        tester.pumpWidget(column(c.after));
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// Rebuilds on demand around a child widget object it is given.
class Holder : public StatefulWidget {
public:
    explicit Holder(WidgetPtr child) : child(std::move(child)) {}
    std::unique_ptr<StateBase> createState() const override;
    // Handed on by pointer, so two builds of the same Holder return the identical child object.
    // The test on object identity depends on this.
    const WidgetPtr child;
};

class HolderState : public State<Holder> {
public:
    // The Center is a new object in each build and only the child inside it is shared, so the
    // comparison that stops the rebuild must happen one level further down, at the child.
    WidgetPtr build(BuildContext&) override {
        ++builds;
        return std::make_shared<Center>(widget().child);
    }
    int builds = 0;
};

std::unique_ptr<StateBase> Holder::createState() const {
    return std::make_unique<HolderState>();
}

// A parent's rebuild ends at a child widget whose pointer did not change. The two state references
// stay usable to the end because type and position match in both pumps, so neither state is
// replaced.
TEST(Elements, TheSameWidgetObjectIsNotRebuilt) {
    Log log;
    WidgetTester tester;
    const WidgetPtr child = std::make_shared<Probe>("a", &log);
    tester.pumpWidget(std::make_shared<Holder>(child));
    auto& holder = tester.stateOf<HolderState>(find::byType<Holder>());
    auto& probe = tester.stateOf<ProbeState>(find::byType<Probe>());

    // Marks the holder alone for a rebuild. Its count goes from 1 for the mount to 2, while the
    // probe stays at 1.
    holder.setState();
    tester.pump();
    EXPECT_EQ(holder.builds, 2);
    EXPECT_EQ(probe.builds, 1) << "its child widget is the same object";

    // The label and the log are the same as before, but the object is another one. Equality of
    // contents is not looked at, so the probe builds again.
    tester.pumpWidget(std::make_shared<Holder>(std::make_shared<Probe>("a", &log)));
    EXPECT_EQ(probe.builds, 2) << "an equal but new widget is built";
}

// setState only marks the state and asks for a frame; build runs inside pump. This is why the
// count is still 1 after two calls and then rises by one, not two.
TEST(Elements, SetStateRebuildsInTheNextFrameOnly) {
    Log log;
    WidgetTester tester;
    tester.pumpWidget(std::make_shared<Probe>("a", &log));
    auto& probe = tester.stateOf<ProbeState>(find::byType<Probe>());
    // Makes sure that mounting left no frame pending, or the later check that setState scheduled
    // one would prove nothing.
    EXPECT_FALSE(tester.binding().hasScheduledFrame());
    probe.setState();
    probe.setState();
    EXPECT_TRUE(tester.binding().hasScheduledFrame());
    EXPECT_EQ(probe.builds, 1);
    tester.pump();
    EXPECT_EQ(probe.builds, 2) << "two calls, one build";
}

TEST(Elements, AGlobalKeyFindsItsElementStateAndRenderBox) {
    Log log;
    WidgetTester tester({100, 100});
    const GlobalKeyPtr key = makeGlobalKey();
    // In a surface of 100 x 100 the centered 10 x 10 box starts at (100 - 10) / 2 = 45 on both
    // axes, the global offset expected below.
    tester.pumpWidget(std::make_shared<Center>(std::make_shared<Probe>("a", &log, key)));
    ASSERT_NE(key->currentElement(), nullptr);
    EXPECT_EQ(key->currentStateAs<ProbeState>(), &tester.stateOf<ProbeState>(find::byKey(key)));
    ASSERT_NE(key->currentRenderBox(), nullptr);
    EXPECT_EQ(key->currentRenderBox()->size(), (Size{10, 10}));
    EXPECT_EQ(key->currentRenderBox()->localToGlobal(), (Offset{45, 45}));

    // Removing the probe must clear what the key points to. The test still holds the key itself,
    // so a stale element pointer would show here.
    tester.pumpWidget(SizedBox::shrink());
    EXPECT_EQ(key->currentElement(), nullptr);
    EXPECT_EQ(key->currentState(), nullptr);
}

// Two bands of 100 x 50, one above the other; the probe with key sits in the
// band holder (or in both with -1). The bands may build their content during
// layout, each in a builder of its own.
WidgetPtr bands(Log& log, const GlobalKeyPtr& key, int holder, bool throughBuilders = false) {
    // Both bands exist whatever the holder is, so moving the probe changes only what the bands
    // contain and not the column around them.
    std::vector<WidgetPtr> slots;
    for (int i = 0; i < 2; ++i) {
        const bool holds = holder == i || holder == -1;
        // A new Probe object is made in each call, so a second pump has a widget to update with
        // and logs "update p>p" if the element was kept.
        WidgetPtr content = holds ? std::make_shared<Probe>("p", &log, key) : nullptr;
        if (throughBuilders) {
            // The lambda holds the content by value because it runs during layout, after this
            // function has returned.
            content = std::make_shared<LayoutBuilder>(
                [content](BuildContext&, const BoxConstraints&) {
                    return content ? content : SizedBox::shrink();
                });
        }
        // The fixed height puts band i at y = 50 * i, whatever the band holds.
        slots.push_back(std::make_shared<SizedBox>(100.0, 50.0, content));
    }
    return column(std::move(slots));
}

// Covers both directions of a move. Going down, the old band gives the probe up before the new one
// asks for it; going up, the new band asks while the old one still has it. With builders the same
// happens during layout instead of during the build.
TEST(Elements, AGlobalKeyMovedToAnotherParentWithinAFrameKeepsItsElementStateAndRenderBox) {
    struct Case {
        const char* name;
        int from;
        int to;
        bool throughBuilders;
    };
    for (const Case c : {Case{"to a parent built later", 0, 1, false},
                         Case{"to one built earlier", 1, 0, false},
                         Case{"to a builder laid out later", 0, 1, true},
                         Case{"to a builder laid out earlier", 1, 0, true}}) {
        SCOPED_TRACE(c.name);
        Log log;
        WidgetTester tester({100, 100});
        const GlobalKeyPtr key = makeGlobalKey();
        tester.pumpWidget(bands(log, key, c.from, c.throughBuilders));
        // Element, state and box are remembered by address, since only the same address proves
        // that the move did not create new ones.
        Element* element = key->currentElement();
        auto* state = key->currentStateAs<ProbeState>();
        RenderBox* box = key->currentRenderBox();
        log.clear();

        tester.pumpWidget(bands(log, key, c.to, c.throughBuilders));
        // While the tree is being updated the key can belong to two places for a moment, which
        // must not be mistaken for a duplicate.
        EXPECT_TRUE(tester.errors().empty());
        EXPECT_EQ(log, Log{"update p>p"}) << "neither disposed nor created anew";
        EXPECT_EQ(key->currentElement(), element);
        EXPECT_EQ(key->currentStateAs<ProbeState>(), state);
        // An ASSERT, because box is dereferenced on the next line and is known to be alive only if
        // the key still leads to it.
        ASSERT_EQ(key->currentRenderBox(), box);
        EXPECT_EQ(box->localToGlobal(), (Offset{0, 50.0 * c.to}));
        // The old band must not keep a second entry for the element that moved.
        EXPECT_EQ(tester.findAll(find::byKey(key)).size(), 1u);
    }
}

TEST(Elements, AGlobalKeyShownTwiceAtOnceIsReported) {
    Log log;
    WidgetTester tester({100, 100});
    const GlobalKeyPtr key = makeGlobalKey();
    // With -1 both bands hold a probe with the same key, so this is a real duplicate within one
    // tree and not a move.
    tester.pumpWidget(bands(log, key, -1));
    const std::vector<ErrorReport> errors = tester.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The message spells out the qualified type name, so renaming Probe or taking it out of the
    // unnamed namespace changes the expected text.
    EXPECT_EQ(errors[0].message,
              "A GlobalKey was used by two widgets at once: tk::(anonymous namespace)::Probe");
}

class Thrower : public StatelessWidget {
public:
    explicit Thrower(bool fail) : fail(fail) {}
    WidgetPtr build(BuildContext&) const override {
        if (fail) {
            // Thrown on each build while fail is set; recovery needs a new Thrower with the flag
            // off, since the field is const.
            throw StateError("broken build");
        }
        return std::make_shared<Text>("fixed");
    }
    const bool fail;
};

TEST(Elements, AFailingBuildIsReportedAndTheRestOfTheTreeStands) {
    WidgetTester tester;
    tester.pumpWidget(column({std::make_shared<Thrower>(true), std::make_shared<Text>("sibling")}));
    // takeErrors hands over the reports and empties the list, which the check for no errors after
    // the second pump relies on.
    const std::vector<ErrorReport> errors = tester.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "broken build");
    // The context must name the widget that failed, as the message alone does not tell where the
    // error came from.
    EXPECT_NE(errors[0].context.find("Thrower"), std::string::npos) << errors[0].context;
    EXPECT_EQ(
        static_cast<const ErrorBox&>(tester.findOne(find::byType<ErrorBox>()).widget()).message,
        "broken build");
    EXPECT_TRUE(tester.exists(find::text("sibling")));

    // The new Thrower has the same type and place as the failed one, so this checks that a failure
    // is not final: the next good build replaces the error box.
    tester.pumpWidget(
        column({std::make_shared<Thrower>(false), std::make_shared<Text>("sibling")}));
    EXPECT_TRUE(tester.errors().empty());
    EXPECT_TRUE(tester.exists(find::text("fixed")));
    EXPECT_FALSE(tester.exists(find::byType<ErrorBox>()));
}

// Ticks into a log every 10 ms from initState until dispose.
class Ticker : public StatefulWidget {
public:
    // The base class is initialized before the members, so the key is made from the parameter
    // before label moves out of it. Keying by label also lets a ticker be matched when its
    // neighbours change.
    Ticker(std::string label, Log* log)
        : StatefulWidget(makeValueKey(label)), label(std::move(label)), log(log) {}
    std::unique_ptr<StateBase> createState() const override;
    const std::string label;
    Log* const log;
};

class TickerState : public State<Ticker> {
public:
    // The callback captures this and repeats, so it must be cancelled before the state goes away.
    void initState() override {
        _timer = EventLoop::current().startTimer(
            std::chrono::milliseconds(10),
            [this] { widget().log->push_back("tick " + widget().label); }, true);
    }
    void dispose() override {
        // Without this the timer would go on calling into a destroyed state.
        EventLoop::current().cancelTimer(_timer);
        widget().log->push_back("dispose " + widget().label);
    }
    WidgetPtr build(BuildContext&) override { return std::make_shared<SizedBox>(10.0, 10.0); }

private:
    TimerId _timer = 0;
};

std::unique_ptr<StateBase> Ticker::createState() const {
    return std::make_unique<TickerState>();
}

// A leaf whose element or render box fails as told.
enum class Failure { none, createState, createRenderObject, updateRenderObject };

// Fails either when its render box is created or when an existing one is updated, so one widget
// type reaches both the mount and the update path.
class Failing : public RenderObjectWidget {
public:
    explicit Failing(Failure failure) : RenderObjectWidget(nullptr, nullptr), failure(failure) {}
    RenderBoxPtr createRenderObject(BuildContext&) const override {
        if (failure == Failure::createRenderObject) {
            // Like a box that needs an ancestor the tree does not have.
            throw StateError("No scope above this box");
        }
        return std::make_shared<RenderBox>();
    }
    // Runs when a later Failing takes over the element of an earlier one. The "update" case
    // therefore starts with Failure::none, which mounts without trouble.
    void updateRenderObject(BuildContext&, RenderBox&) const override {
        if (failure == Failure::updateRenderObject) {
            throw StateError("Cannot take this configuration");
        }
    }
    const Failure failure;
};

// Fails one step earlier than Failing: there is no state yet, and so nothing to build or dispose.
class FailingStateful : public StatefulWidget {
public:
    std::unique_ptr<StateBase> createState() const override {
        throw StateError("No state for this widget");
    }
};

// Each case puts a failing widget between two running tickers. The failure must be contained at
// its own place: one report, an error box in the middle, and the same ticker state and column box
// as before.
TEST(Elements, AChildThatFailsDuringARebuildBecomesAnErrorBoxAndItsSiblingsLiveOn) {
    struct Case {
        const char* name;
        WidgetPtr before;  // between the tickers
        WidgetPtr after;
        const char* message;
    };
    const Case cases[] = {
        {"state creation", nullptr, std::make_shared<FailingStateful>(),
         "No state for this widget"},
        {"mount", nullptr, std::make_shared<Failing>(Failure::createRenderObject),
         "No scope above this box"},
        {"update", std::make_shared<Failing>(Failure::none),
         std::make_shared<Failing>(Failure::updateRenderObject), "Cannot take this configuration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives outside the inner block, so that it can still be read after the tester's
        // destruction has disposed the tickers.
        Log log;
        {
            WidgetTester tester({100, 100});
            const auto tree = [&](WidgetPtr middle) {
                return column({std::make_shared<Ticker>("A", &log), std::move(middle),
                               std::make_shared<Ticker>("B", &log)});
            };
            tester.pumpWidget(tree(c.before));
            const Finder tickerA = find::byKey(makeValueKey(std::string("A")));
            TickerState* a = &tester.stateOf<TickerState>(tickerA);
            // From here on column names this render box and hides the function. The tree lambda
            // above was written before it and still calls the function.
            RenderBox* column = &tester.renderBoxOf(find::byType<Column>());

            tester.pumpWidget(tree(c.after));
            const std::vector<ErrorReport> errors = tester.takeErrors();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].message, c.message);
            EXPECT_TRUE(tester.exists(find::byType<ErrorBox>()));
            EXPECT_EQ(&tester.stateOf<TickerState>(tickerA), a);
            EXPECT_EQ(&tester.renderBoxOf(find::byType<Column>()), column);
            EXPECT_EQ(column->children().size(), 3u) << "both tickers and the error box";

            // Moves time on by one timer period, so each ticker fires once. The log was not
            // cleared before, so it also shows that neither pump above let a tick through.
            tester.pump(std::chrono::milliseconds(10));
            EXPECT_EQ(log, (Log{"tick A", "tick B"})) << "the siblings still run";
            // Leaves room for the dispose entries alone, which show that both tickers are still
            // disposed once, in order, after the failure beside them.
            log.clear();
        }
        EXPECT_EQ(log, (Log{"dispose A", "dispose B"}));
    }
}

// A box whose layout throws.
class RenderFailingLayout : public RenderBox {
protected:
    void performLayout() override { throw StateError("Cannot lay this out"); }
};

// Creating the box succeeds, so the error appears only when the parent lays it out, outside of the
// widget build.
class FailingLayout : public RenderObjectWidget {
public:
    FailingLayout() : RenderObjectWidget(nullptr, nullptr) {}
    RenderBoxPtr createRenderObject(BuildContext&) const override {
        return std::make_shared<RenderFailingLayout>();
    }
};

TEST(Elements, ABoxWhoseLayoutFailsIsReportedOnceAndPaintedAsAnErrorBox) {
    // Three bands of 20 fill the height of 60, and the pixels at y = 10, 30 and 50 lie in the
    // middle of each.
    WidgetTester tester({100, 60});
    const auto band = [](WidgetPtr child) {
        return std::make_shared<SizedBox>(100.0, 20.0, child);
    };
    tester.pumpWidget(
        column({band(std::make_shared<DecoratedBox>(BoxDecoration{.color = colors::black})),
                band(std::make_shared<FailingLayout>()),
                band(std::make_shared<DecoratedBox>(BoxDecoration{.color = colors::black}))}));
    const std::vector<ErrorReport> errors = tester.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Cannot lay this out");
    EXPECT_NE(errors[0].context.find("RenderFailingLayout"), std::string::npos)
        << errors[0].context;
    EXPECT_EQ(tester.pixel(50, 10), colors::black.value);
    EXPECT_EQ(tester.pixel(50, 30), kErrorBoxColor.value);
    EXPECT_EQ(tester.pixel(50, 50), colors::black.value)
        << "the box after it is laid out and painted";

    // Asks for painting only, with no new layout. The failed box must keep its error look without
    // adding a second report.
    tester.renderBoxOf(find::byType<Column>()).markNeedsPaint();
    tester.pump();
    EXPECT_TRUE(tester.errors().empty()) << "tried again in a frame that changed nothing for it";
    EXPECT_EQ(tester.pixel(50, 30), kErrorBoxColor.value) << "painted again as an error box";
}

// Counts how often its inherited dependency changed.
class StyleReader : public StatefulWidget {
public:
    std::unique_ptr<StateBase> createState() const override;
};

class StyleReaderState : public State<StyleReader> {
public:
    void didChangeDependencies() override { ++changes; }
    // Reading the style through the context is what makes this state a dependent, so later changes
    // of the style reach didChangeDependencies.
    WidgetPtr build(BuildContext& context) override {
        seen = DefaultTextStyle::of(context);
        return SizedBox::shrink();
    }
    // Stands at 1 after the mount, because the first call comes before there has been a change.
    int changes = 0;
    TextStyle seen;
};

std::unique_ptr<StateBase> StyleReader::createState() const {
    return std::make_unique<StyleReaderState>();
}

TEST(InheritedWidgets, TextStylesMergeAndDependentsFollowChanges) {
    WidgetTester tester;
    // The inner style sets a size but no color, so its color has to come from the outer one, while
    // "own" opts out of both. The widgets are new objects in each call, so only comparing the
    // style values can tell that nothing changed.
    const auto tree = [](Color color) {
        return std::make_shared<DefaultTextStyle>(
            TextStyle{.color = color, .fontSize = 20.0},
            column({std::make_shared<Text>("outer"),
                    std::make_shared<DefaultTextStyle>(TextStyle{.fontSize = 10.0},
                                                       std::make_shared<Text>("inner")),
                    std::make_shared<Text>("own", TextStyle{.inherit = false, .fontSize = 8.0}),
                    std::make_shared<StyleReader>()}));
    };
    // The cast relies on a Text being rendered by a RenderParagraph. The return type is deduced
    // without a reference, so the caller gets a copy of the style.
    const auto styleOf = [&](const char* text) {
        return static_cast<RenderParagraph&>(tester.renderBoxOf(find::text(text))).style();
    };
    const Color red(0xFFFF0000);
    const Color blue(0xFF0000FF);
    tester.pumpWidget(tree(red));
    EXPECT_EQ(styleOf("outer").color, red);
    EXPECT_EQ(styleOf("outer").fontSize, 20.0);
    // Neither DefaultTextStyle in the tree sets a family, so it falls through to the toolkit's
    // default.
    EXPECT_EQ(styleOf("outer").fontFamily, defaultTextStyle().fontFamily);
    EXPECT_EQ(styleOf("inner").color, red);
    EXPECT_EQ(styleOf("inner").fontSize, 10.0);
    EXPECT_EQ(styleOf("own").color, std::nullopt) << "a style that does not inherit stands alone";

    auto& reader = tester.stateOf<StyleReaderState>(find::byType<StyleReader>());
    EXPECT_EQ(reader.changes, 1);
    tester.pumpWidget(tree(blue));
    EXPECT_EQ(styleOf("outer").color, blue);
    EXPECT_EQ(styleOf("inner").color, blue);
    EXPECT_EQ(reader.seen.color, blue);
    EXPECT_EQ(reader.changes, 2);
    tester.pumpWidget(tree(blue));
    EXPECT_EQ(reader.changes, 2) << "an equal style notifies nobody";
}

TEST(Binding, PostFrameCallbacksRunOnceAfterTheFrameIsLaidOut) {
    WidgetTester tester({100, 100});
    const GlobalKeyPtr key = makeGlobalKey();
    std::vector<Size> seen;
    // Registered before the tree exists. The key is resolved only when the callback runs, and it
    // has a render box with a size by then only if the callback waits for layout.
    tester.binding().addPostFrameCallback([&] { seen.push_back(key->currentRenderBox()->size()); });
    tester.pumpWidget(
        std::make_shared<Center>(std::make_shared<SizedBox>(30.0, 20.0, nullptr, key)));
    EXPECT_EQ(seen, (std::vector<Size>{{30, 20}}));

    // The value pushed does not matter, only how often. The second pump below would bring the
    // count to 3 if callbacks were kept after they ran.
    tester.binding().addPostFrameCallback([&] { seen.push_back({}); });
    EXPECT_TRUE(tester.binding().hasScheduledFrame()) << "a callback asks for a frame";
    tester.pump();
    tester.pump();
    EXPECT_EQ(seen.size(), 2u);
}

class Ping : public Notification {
public:
    explicit Ping(int value) : value(value) {}
    int value;
};
// A sibling type of Ping, used to show that a listener for one type does not hear the other.
class Pong : public Notification {};

TEST(Notifications, BubbleUpUntilAListenerConsumesThem) {
    struct Case {
        const char* name;
        bool innerConsumes;
        Log expected;
    };
    const Case cases[] = {
        {"inner passes it on", false, {"inner 7", "outer 7"}},
        {"inner consumes it", true, {"inner 7"}},
    };
    for (const Case& c : cases) {
        Log log;
        WidgetTester tester;
        const GlobalKeyPtr source = makeGlobalKey();
        const auto listener = [&](const char* name, bool consume, WidgetPtr child) {
            // The handler outlives this call, so name and consume are captured by value. Its
            // return value decides whether the notification stops here.
            return std::make_shared<NotificationListener<Ping>>(
                [&log, name, consume](const Ping& ping) {
                    log.push_back(std::string(name) + " " + std::to_string(ping.value));
                    return consume;
                },
                std::move(child));
        };
        // From the outside in: Ping listener, Pong listener, Ping listener, probe. The Pong
        // listener would log and consume, so if it heard a Ping the outer entry would be missing.
        tester.pumpWidget(listener(
            "outer", true,
            std::make_shared<NotificationListener<Pong>>(
                [&log](const Pong&) {
                    log.push_back("pong");
                    return true;
                },
                listener("inner", c.innerConsumes, std::make_shared<Probe>("p", &log, source)))));
        log.clear();
        // Starts at the probe's element and goes up through its ancestors, which is why "inner"
        // comes before "outer".
        Ping(7).dispatch(*source->currentElement());
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(Notifications, SizeChangesAreReportedAfterTheFirstLayout) {
    WidgetTester tester;
    int reports = 0;
    // The Center lets the box take the width it asks for, so the width alone decides whether the
    // size changes from one pump to the next.
    const auto tree = [&](double width) {
        return std::make_shared<Center>(
            std::make_shared<NotificationListener<SizeChangedLayoutNotification>>(
                [&](const SizeChangedLayoutNotification&) {
                    ++reports;
                    return true;
                },
                std::make_shared<SizeChangedLayoutNotifier>(
                    std::make_shared<SizedBox>(width, 10.0))));
    };
    // The first layout goes from no size to 50 x 10 and is not a change. Then 50 to 60 reports
    // once, and 60 to 60 not at all.
    tester.pumpWidget(tree(50));
    EXPECT_EQ(reports, 0);
    tester.pumpWidget(tree(60));
    EXPECT_EQ(reports, 1);
    tester.pumpWidget(tree(60));
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace tk
