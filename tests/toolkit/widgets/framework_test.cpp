#include "toolkit/widgets/framework.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/painting/text_layout.h"
#include "toolkit/rendering/paragraph.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/notification.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

// A stateful widget that writes its lifecycle into a log.
class Probe : public StatefulWidget {
public:
    Probe(std::string label, Log* log, KeyPtr key = nullptr)
        : StatefulWidget(std::move(key)), label(std::move(label)), log(log) {}
    std::unique_ptr<StateBase> createState() const override;

    const std::string label;
    Log* const log;
};

class OtherProbe : public Probe {
public:
    using Probe::Probe;
};

class ProbeState : public State<Probe> {
public:
    void initState() override {
        static int serials = 0;
        serial = ++serials;
        widget().log->push_back("init " + widget().label);
    }
    void didUpdateWidget(const Probe& old) override {
        widget().log->push_back("update " + old.label + ">" + widget().label);
    }
    void dispose() override { widget().log->push_back("dispose " + widget().label); }
    WidgetPtr build(BuildContext&) override {
        ++builds;
        return std::make_shared<SizedBox>(10.0, 10.0);
    }

    int serial = 0;
    int builds = 0;
};

std::unique_ptr<StateBase> Probe::createState() const {
    return std::make_unique<ProbeState>();
}

WidgetPtr column(std::vector<WidgetPtr> children) {
    return std::make_shared<Column>(std::move(children), MainAxisAlignment::start,
                                    CrossAxisAlignment::start);
}

TEST(Elements, StateIsKeptOrDiscardedByTypeAndKey) {
    struct Case {
        const char* name;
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
         {"dispose a", "init b"}},
        {"key added",
         [](Log* log) { return std::make_shared<Probe>("a", log); },
         [](Log* log) { return std::make_shared<Probe>("b", log, makeValueKey(1)); },
         {"dispose a", "init b"}},
        {"other type",
         [](Log* log) { return std::make_shared<Probe>("a", log); },
         [](Log* log) { return std::make_shared<OtherProbe>("b", log); },
         {"dispose a", "init b"}},
    };
    for (const Case& c : cases) {
        Log log;  // outlives the tester, whose teardown disposes the probes
        WidgetTester tester;
        tester.pumpWidget(std::make_shared<Center>(c.before(&log)));
        log.clear();
        tester.pumpWidget(std::make_shared<Center>(c.after(&log)));
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(Elements, KeyedChildrenKeepTheirStateWhereverTheyMove) {
    Log log;
    WidgetTester tester;
    const auto probe = [&](const char* label) {
        return std::make_shared<Probe>(label, &log, makeValueKey(std::string(label)));
    };
    tester.pumpWidget(column({probe("A"), probe("B"), probe("C")}));
    const auto serialOf = [&](const char* label) {
        return tester.stateOf<ProbeState>(find::byKey(makeValueKey(std::string(label)))).serial;
    };
    const int a = serialOf("A");
    const int c = serialOf("C");
    log.clear();

    tester.pumpWidget(column({probe("C"), probe("D"), probe("A")}));
    EXPECT_EQ(log, (Log{"dispose B", "update C>C", "init D", "update A>A"}));
    EXPECT_EQ(serialOf("A"), a);
    EXPECT_EQ(serialOf("C"), c);
    EXPECT_EQ(tester.topLeftOf(find::byKey(makeValueKey(std::string("C")))), (Offset{0, 0}));
    EXPECT_EQ(tester.topLeftOf(find::byKey(makeValueKey(std::string("A")))), (Offset{0, 20}))
        << "the render boxes follow the new order";
}

TEST(Elements, UnkeyedChildrenAreMatchedInOrder) {
    Log log;
    WidgetTester tester;
    tester.pumpWidget(
        column({std::make_shared<Probe>("a", &log), std::make_shared<Probe>("b", &log)}));
    log.clear();
    tester.pumpWidget(column({std::make_shared<Probe>("x", &log)}));
    EXPECT_EQ(log, (Log{"dispose b", "update a>x"}));
}

// Rebuilds on demand around a child widget object it is given.
class Holder : public StatefulWidget {
public:
    explicit Holder(WidgetPtr child) : child(std::move(child)) {}
    std::unique_ptr<StateBase> createState() const override;
    const WidgetPtr child;
};

class HolderState : public State<Holder> {
public:
    WidgetPtr build(BuildContext&) override {
        ++builds;
        return std::make_shared<Center>(widget().child);
    }
    int builds = 0;
};

std::unique_ptr<StateBase> Holder::createState() const {
    return std::make_unique<HolderState>();
}

TEST(Elements, TheSameWidgetObjectIsNotRebuilt) {
    Log log;
    WidgetTester tester;
    const WidgetPtr child = std::make_shared<Probe>("a", &log);
    tester.pumpWidget(std::make_shared<Holder>(child));
    auto& holder = tester.stateOf<HolderState>(find::byType<Holder>());
    auto& probe = tester.stateOf<ProbeState>(find::byType<Probe>());

    holder.setState();
    tester.pump();
    EXPECT_EQ(holder.builds, 2);
    EXPECT_EQ(probe.builds, 1) << "its child widget is the same object";

    tester.pumpWidget(std::make_shared<Holder>(std::make_shared<Probe>("a", &log)));
    EXPECT_EQ(probe.builds, 2) << "an equal but new widget is built";
}

TEST(Elements, SetStateRebuildsInTheNextFrameOnly) {
    Log log;
    WidgetTester tester;
    tester.pumpWidget(std::make_shared<Probe>("a", &log));
    auto& probe = tester.stateOf<ProbeState>(find::byType<Probe>());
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
    tester.pumpWidget(std::make_shared<Center>(std::make_shared<Probe>("a", &log, key)));
    ASSERT_NE(key->currentElement(), nullptr);
    EXPECT_EQ(key->currentStateAs<ProbeState>(), &tester.stateOf<ProbeState>(find::byKey(key)));
    ASSERT_NE(key->currentRenderBox(), nullptr);
    EXPECT_EQ(key->currentRenderBox()->size(), (Size{10, 10}));
    EXPECT_EQ(key->currentRenderBox()->localToGlobal(), (Offset{45, 45}));

    tester.pumpWidget(SizedBox::shrink());
    EXPECT_EQ(key->currentElement(), nullptr);
    EXPECT_EQ(key->currentState(), nullptr);
}

class Thrower : public StatelessWidget {
public:
    explicit Thrower(bool fail) : fail(fail) {}
    WidgetPtr build(BuildContext&) const override {
        if (fail) {
            throw StateError("broken build");
        }
        return std::make_shared<Text>("fixed");
    }
    const bool fail;
};

TEST(Elements, AFailingBuildIsReportedAndTheRestOfTheTreeStands) {
    WidgetTester tester;
    tester.pumpWidget(column({std::make_shared<Thrower>(true), std::make_shared<Text>("sibling")}));
    const std::vector<ErrorReport> errors = tester.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "broken build");
    EXPECT_NE(errors[0].context.find("Thrower"), std::string::npos) << errors[0].context;
    EXPECT_TRUE(tester.exists(find::text("sibling")));

    tester.pumpWidget(
        column({std::make_shared<Thrower>(false), std::make_shared<Text>("sibling")}));
    EXPECT_TRUE(tester.errors().empty());
    EXPECT_TRUE(tester.exists(find::text("fixed")));
}

// Counts how often its inherited dependency changed.
class StyleReader : public StatefulWidget {
public:
    std::unique_ptr<StateBase> createState() const override;
};

class StyleReaderState : public State<StyleReader> {
public:
    void didChangeDependencies() override { ++changes; }
    WidgetPtr build(BuildContext& context) override {
        seen = DefaultTextStyle::of(context);
        return SizedBox::shrink();
    }
    int changes = 0;
    TextStyle seen;
};

std::unique_ptr<StateBase> StyleReader::createState() const {
    return std::make_unique<StyleReaderState>();
}

TEST(InheritedWidgets, TextStylesMergeAndDependentsFollowChanges) {
    WidgetTester tester;
    const auto tree = [](Color color) {
        return std::make_shared<DefaultTextStyle>(
            TextStyle{.color = color, .fontSize = 20.0},
            column({std::make_shared<Text>("outer"),
                    std::make_shared<DefaultTextStyle>(TextStyle{.fontSize = 10.0},
                                                       std::make_shared<Text>("inner")),
                    std::make_shared<Text>("own", TextStyle{.inherit = false, .fontSize = 8.0}),
                    std::make_shared<StyleReader>()}));
    };
    const auto styleOf = [&](const char* text) {
        return static_cast<RenderParagraph&>(tester.renderBoxOf(find::text(text))).style();
    };
    const Color red(0xFFFF0000);
    const Color blue(0xFF0000FF);
    tester.pumpWidget(tree(red));
    EXPECT_EQ(styleOf("outer").color, red);
    EXPECT_EQ(styleOf("outer").fontSize, 20.0);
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
    tester.binding().addPostFrameCallback([&] { seen.push_back(key->currentRenderBox()->size()); });
    tester.pumpWidget(
        std::make_shared<Center>(std::make_shared<SizedBox>(30.0, 20.0, nullptr, key)));
    EXPECT_EQ(seen, (std::vector<Size>{{30, 20}}));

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
            return std::make_shared<NotificationListener<Ping>>(
                [&log, name, consume](const Ping& ping) {
                    log.push_back(std::string(name) + " " + std::to_string(ping.value));
                    return consume;
                },
                std::move(child));
        };
        tester.pumpWidget(listener(
            "outer", true,
            std::make_shared<NotificationListener<Pong>>(
                [&log](const Pong&) {
                    log.push_back("pong");
                    return true;
                },
                listener("inner", c.innerConsumes, std::make_shared<Probe>("p", &log, source)))));
        log.clear();
        Ping(7).dispatch(*source->currentElement());
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(Notifications, SizeChangesAreReportedAfterTheFirstLayout) {
    WidgetTester tester;
    int reports = 0;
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
    tester.pumpWidget(tree(50));
    EXPECT_EQ(reports, 0);
    tester.pumpWidget(tree(60));
    EXPECT_EQ(reports, 1);
    tester.pumpWidget(tree(60));
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace tk
