/*
 * Checks a scrolling list that builds its rows on demand, with rows of a fixed extent and rows
 * measured by the list. Rows supplies the list and logs which indices get built, while
 * expectScrolledTo works out from the row heights alone what a given scroll offset must show and
 * compares that with the mounted texts and their positions. The tests pump a list, scroll it or
 * replace it, and check the result against that model. Keyed counter rows then show when a row's
 * state survives, and the last tests cover bad arguments and failures during build and layout.
 */
#include "toolkit/controls/list_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

// High enough for exactly five rows of 20, which many of the expected row numbers below rest on.
constexpr Size kWindow{200, 100};

// mountedRows cuts off the four characters "Row " to get the index back, so the two must change
// together.
std::string label(int index) {
    return "Row " + std::to_string(index);
}

// A list of "Row i" texts that logs every row it builds. With heights, each
// row makes itself that tall; otherwise the list gives them itemExtent.
struct Rows {
    int count = 100;
    // Without a value the list measures its rows, and heights must then hold an entry for each of
    // the count rows.
    std::optional<double> extent = 20.0;
    std::vector<double> heights;
    // Grows in build order over successive pumps and scrolls; a test clears it to see only what
    // its next action builds.
    std::vector<int> built;

    WidgetPtr list(std::optional<int> revealed = std::nullopt) {
        return ListView::builder(
            count, extent,
            [this](BuildContext&, int index) -> WidgetPtr {
                // The closure holds this, so the Rows object must stay where it is and outlive the
                // tree that uses the list. Tests declare it before the tester for that reason.
                built.push_back(index);
                const WidgetPtr text = std::make_shared<Text>(label(index));
                if (heights.empty()) {
                    return text;
                }
                return std::make_shared<SizedBox>(std::nullopt, heights[size_t(index)], text);
            },
            revealed);
    }

    // With no heights the extent must have a value, as reading an empty optional is undefined.
    double heightOf(int index) const { return heights.empty() ? *extent : heights[size_t(index)]; }
};

std::set<int> mountedRows(const WidgetTester& tester) {
    std::set<int> rows;
    for (Element* element : tester.findAll(find::byType<Text>())) {
        // The search returns only Text elements, which the cast relies on. stoi throws on a text
        // without a number after the prefix, so this works only for trees whose texts all come
        // from label.
        const std::string& text = static_cast<const Text&>(element->widget()).text;
        rows.insert(std::stoi(text.substr(4)));
    }
    return rows;
}

// Scrolled by offset, the list shows exactly the rows that overlap the
// window, each where the sum of the heights above it puts it.
void expectScrolledTo(const WidgetTester& tester, const Rows& rows, double offset,
                      const std::string& step) {
    std::set<int> expected;
    double top = 0;
    for (int i = 0; i < rows.count; ++i) {
        const double height = rows.heightOf(i);
        // Both comparisons are strict, so a row that merely touches an edge is not in view. At
        // offset 30 with rows of 20 the window covers 30 to 130: row 0 ends at 20 and is out, row
        // 1 is in with its top at -10, and row 6, from 120 to 140, is the last one in.
        if (top < offset + kWindow.height && top + height > offset) {
            expected.insert(i);
            EXPECT_EQ(tester.topLeftOf(find::text(label(i))), (Offset{0, top - offset}))
                << step << ", row " << i;
        }
        top += height;
    }
    // Comparing whole sets also catches rows that stay mounted outside the window, which the
    // position checks above would miss.
    EXPECT_EQ(mountedRows(tester), expected) << step;
}

TEST(ListView, BuildsOnlyTheRowsInView) {
    for (double extent : {20.0, 30.0}) {
        Rows rows{.extent = extent};
        WidgetTester tester(kWindow);
        tester.pumpWidget(rows.list());
        // Rows of 30 fill the window with 0 to 2 and part of row 3, which spans 90 to 120. The
        // exact comparison also demands that each row is built once and in order.
        const std::vector<int> inView =
            extent == 20.0 ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{0, 1, 2, 3};
        EXPECT_EQ(rows.built, inView) << "extent " << extent;
        expectScrolledTo(tester, rows, 0, "extent " + std::to_string(extent));
        EXPECT_EQ(tester.sizeOf(find::text(label(0))), (Size{kWindow.width, extent}));
    }
}

TEST(ListView, TheWheelScrollsWithinTheContentBuildingRowsAsTheyShow) {
    struct Case {
        const char* name;
        std::optional<double> extent;
        std::vector<double> heights;
    };
    std::vector<double> mixed(100);
    for (size_t i = 0; i < mixed.size(); ++i) {
        // Heights repeat 10, 20, 30, so 100 rows add up to 33 * 60 + 10 = 1990, and the largest
        // offset is 1890.
        mixed[i] = 10.0 + 10.0 * double(i % 3);
    }
    const Case cases[] = {{"fixed extent", 20.0, {}}, {"measured rows", std::nullopt, mixed}};
    for (const Case& c : cases) {
        Rows rows{.extent = c.extent, .heights = c.heights};
        double total = 0;
        for (int i = 0; i < rows.count; ++i) {
            total += rows.heightOf(i);
        }
        WidgetTester tester(kWindow);
        tester.pumpWidget(rows.list());
        double offset = 0;
        for (const double delta : {30.0, 45.0, -20.0, 100000.0, -35.0, -100000.0, -10.0}) {
            tester.scroll({100, 50}, {0, delta});
            // Clamping after each step means that a scroll past an end is not saved up. With the
            // fixed extent the offsets run 30, 75, 55, 1900, 1865, 0, 0: the step of -35 counts
            // from the end at 1900.
            offset = std::clamp(offset + delta, 0.0, total - kWindow.height);
            expectScrolledTo(tester, rows, offset,
                             std::string(c.name) + ", after " + std::to_string(delta));
        }
        EXPECT_TRUE(tester.errors().empty()) << c.name;
    }
}

TEST(ListView, AScrollBuildsOnlyTheRowsThatComeIntoView) {
    Rows rows;
    WidgetTester tester(kWindow);
    tester.pumpWidget(rows.list());
    rows.built.clear();
    tester.scroll({100, 50}, {0, 30});
    EXPECT_EQ(rows.built, (std::vector<int>{5, 6})) << "row 6 shows its top 10 pixels";
    // At offset 35 the window covers 35 to 135. Row 7 starts at 140, so the log must stay as it
    // was.
    tester.scroll({100, 50}, {0, 5});
    EXPECT_EQ(rows.built, (std::vector<int>{5, 6})) << "nothing new comes into view";
}

TEST(ListView, AShortListDoesNotScroll) {
    Rows rows{.count = 3};
    WidgetTester tester(kWindow);
    tester.pumpWidget(rows.list());
    tester.scroll({100, 10}, {0, 50});
    // The three rows end at y 60, so this wheel event lands on the empty part of the list, while
    // the one before it hits a row.
    tester.scroll({100, 90}, {0, 50});
    expectScrolledTo(tester, rows, 0, "three rows in a window for five");
}

TEST(ListView, ANewListRebuildsTheRowsInViewAndKeepsItsPosition) {
    Rows rows;
    WidgetTester tester(kWindow);
    tester.pumpWidget(rows.list());
    tester.scroll({100, 50}, {0, 30});
    rows.built.clear();
    tester.pumpWidget(rows.list());
    // At offset 30 rows 1 to 6 are in view. All of them are built again although they were
    // mounted, because the new list may describe them differently.
    EXPECT_EQ(rows.built, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    expectScrolledTo(tester, rows, 30, "rebuilt");

    // Three rows are 60 high, less than the window, so the old offset of 30 is no longer possible
    // and must fall back to 0.
    rows.count = 3;
    tester.pumpWidget(rows.list());
    expectScrolledTo(tester, rows, 0, "fewer rows than the position showed");
}

TEST(ListView, ARevealedRowScrollsTheLeastThatShowsItWhole) {
    // Steps build on each other: each starts at the offset the one before it left. Row 10 spans
    // 200 to 220, so its bottom meets the list's bottom at 220 - 100 = 120; row 3 starts at 60,
    // above that, so the offset becomes 60.
    struct Step {
        std::optional<int> revealed;
        double wheel;    // scrolled after the list was built
        double offset;   // where the list stands then
    };
    // Rows of 20 in a list of 100: rows 0-4 show at first.
    const Step steps[] = {
        {10, 0, 120},   // below: its bottom meets the list's bottom
        {8, 0, 120},    // in view: nothing moves
        {3, 0, 60},     // above: its top meets the list's top
        {3, 25, 85},    // unchanged, so the wheel may scroll it away
        {7, 0, 85},     // in view, though not its neighbour
        {9, 0, 100},    // partly below
        {std::nullopt, 0, 100},
        {99, 0, 1900},  // the last row
        {500, 0, 1900},  // beyond the rows: the last one
        {0, 0, 0},
    };
    Rows rows;
    WidgetTester tester(kWindow);
    // Row 4 spans 80 to 100 and already shows whole, so revealing it from the start moves nothing.
    tester.pumpWidget(rows.list(4));
    expectScrolledTo(tester, rows, 0, "given at first");
    for (const Step& step : steps) {
        const std::string name = "row " + (step.revealed ? std::to_string(*step.revealed) : "none") +
                                 ", wheel " + std::to_string(step.wheel);
        // Pumping the same revealed row twice must not scroll again; only a changed row does.
        // Otherwise a rebuild would undo the user's own scrolling.
        tester.pumpWidget(rows.list(step.revealed));
        if (step.wheel != 0) {
            tester.scroll({100, 50}, {0, step.wheel});
        }
        expectScrolledTo(tester, rows, step.offset, name);
    }

    // Rows the list measures, one at the start given far down.
    Rows measured{.count = 10, .extent = std::nullopt,
                  .heights = {10, 30, 50, 10, 60, 20, 40, 10, 30, 10}};
    WidgetTester second(kWindow);
    // The first layout already has to reach row 6, so the heights above it count: 10 + 30 + 50 +
    // 10 + 60 + 20 = 180, plus its own 40 makes 220, and 220 - 100 gives the offset 120.
    second.pumpWidget(measured.list(6));
    expectScrolledTo(second, measured, 120, "measured rows, row 6 ends at 220");
    second.pumpWidget(measured.list(4));
    expectScrolledTo(second, measured, 100, "measured rows, row 4 starts at 100");
}

// A row that counts its taps in its state.
class Counter : public StatefulWidget {
public:
    // The name doubles as the key, so names within one list must differ. The base class is
    // initialised first, so the key is made before the parameter is moved from.
    explicit Counter(std::string name)
        : StatefulWidget(makeValueKey(name)), name(std::move(name)) {}
    std::unique_ptr<StateBase> createState() const override;
    const std::string name;
};

class CounterState : public State<Counter> {
public:
    WidgetPtr build(BuildContext&) override {
        // The name comes from the current widget at each build while the count lives in the state,
        // so a text such as "item1 1" shows that the state stayed with its key. Changing the count
        // inside setState is what brings about the rebuild.
        return std::make_shared<GestureDetector>(
            GestureHandlers{.onTap = [this] { setState([&] { ++_taps; }); }},
            std::make_shared<Text>(widget().name + " " + std::to_string(_taps)));
    }

private:
    int _taps = 0;
};

std::unique_ptr<StateBase> Counter::createState() const {
    return std::make_unique<CounterState>();
}

WidgetPtr counters(std::vector<std::string> names) {
    // Taken before the call because the capture moves names away, and the order in which arguments
    // are evaluated is not fixed.
    const int count = int(names.size());
    return ListView::builder(count, 20.0, [names = std::move(names)](BuildContext&, int index) {
        return std::make_shared<Counter>(names[size_t(index)]);
    });
}

TEST(ListView, AKeyedRowKeepsItsStateWhileInViewWhereverItMoves) {
    WidgetTester tester(kWindow);
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
        names.push_back("item" + std::to_string(i));
    }
    tester.pumpWidget(counters(names));
    tester.tap(find::text("item1 0"));
    ASSERT_TRUE(tester.exists(find::text("item1 1")));

    // Every row shifts by one index. Matching by position would hand the count of item1 to another
    // row; matching by key moves it along to index 2, at y 40.
    names.insert(names.begin(), "new");
    tester.pumpWidget(counters(names));
    EXPECT_EQ(tester.topLeftOf(find::text("item1 1")), (Offset{0, 40})) << "moved down one row";
    EXPECT_TRUE(tester.exists(find::text("new 0")));

    // The window now covers 200 to 400 minus the 100 below its edge, that is rows 10 to 14, so the
    // counter at 40 to 60 is unmounted and its state dropped. Scrolling back makes a new state
    // that starts at 0.
    tester.scroll({100, 50}, {0, 200});
    EXPECT_FALSE(tester.exists(find::text("item1 1")));
    tester.scroll({100, 50}, {0, -200});
    EXPECT_TRUE(tester.exists(find::text("item1 0"))) << "out of view, the row lost its state";
}

TEST(ListView, RejectsRowsItCannotBuild) {
    // A working builder, so that each of the first three throws can only come from the count or
    // the extent.
    const auto builder = [](BuildContext&, int) { return SizedBox::shrink(); };
    EXPECT_THROW(ListView::builder(-1, 20.0, builder), ArgumentError);
    EXPECT_THROW(ListView::builder(5, 0.0, builder), ArgumentError);
    EXPECT_THROW(ListView::builder(5, kInfinity, builder), ArgumentError);
    EXPECT_THROW(ListView::builder(5, 20.0, nullptr), ArgumentError);
    // With no rows the builder is never needed, so an empty one is accepted here though it is
    // rejected for five rows.
    EXPECT_NO_THROW(ListView::builder(0, std::nullopt, nullptr));
}

TEST(ListView, ARowThatFailsToBuildIsReportedAndLeftEmpty) {
    WidgetTester tester(kWindow);
    tester.pumpWidget(ListView::builder(10, 20.0, [](BuildContext&, int index) -> WidgetPtr {
        if (index == 2) {
            throw StateError("row 2 failed");
        }
        return std::make_shared<Text>(label(index));
    }));
    // Exactly one error: the failure of row 2 must neither repeat nor stop the other rows. ASSERT
    // also protects the indexing that follows.
    ASSERT_EQ(tester.errors().size(), 1u);
    EXPECT_EQ(tester.errors()[0].message, "row 2 failed");
    EXPECT_EQ(mountedRows(tester), (std::set<int>{0, 1, 3, 4}));
    // Row 2 keeps its 20 pixels although it shows nothing, so row 3 stays at 3 * 20 = 60.
    EXPECT_EQ(tester.topLeftOf(find::text(label(3))), (Offset{0, 60}));
}

TEST(ListView, AnUnboundedHeightIsReported) {
    Rows rows;
    WidgetTester tester(kWindow);
    // A Column lays out its children without a height limit, and under such a limit a list cannot
    // tell which rows are in view.
    tester.pumpWidget(std::make_shared<Column>(std::vector<WidgetPtr>{rows.list()}));
    ASSERT_FALSE(tester.errors().empty());
    EXPECT_NE(tester.errors()[0].message.find("ListView needs a bounded width and height"),
              std::string::npos)
        << tester.errors()[0].message;
    // The error must come before any row is built; with no bound on the height, all 100 could
    // count as visible.
    EXPECT_TRUE(rows.built.empty());
}

}  // namespace
}  // namespace tk
