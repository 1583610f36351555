/*
 * Tests a list that builds its rows on demand: a row source makes a box when the list asks for its
 * index and drops the boxes outside the range it is told to keep. A test that scrolls sends a
 * pointer event and lays the list out again before it reads the first row and the offset into it.
 * The source counts its builds, which tells rows that were passed over from rows that were built
 * and then dropped.
 */
#include "toolkit/rendering/lazy_list.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/error_report.h"
#include "toolkit/input/pointer_event.h"
#include "toolkit/rendering/hit_test.h"

namespace tk {
namespace {

// A box as tall as it is told.
class Row : public RenderBox {
public:
    explicit Row(double height) : height(height) {}
    double height;

protected:
    // Asks for no width and so takes the least the constraints allow, which is the list's 50 in
    // these tests. A fixed extent of 20 likewise overrides a height of 5.
    void performLayout() override { setSize(constraints().constrain({0, height})); }
};

// Rows of the given heights, built when the list asks and kept in the list.
class Rows : public RowSource {
public:
    Rows(RenderLazyList& list, std::vector<double> heights, std::optional<double> extent = {})
        : _list(list), _heights(std::move(heights)), _extent(extent) {}

    int rowCount() const override { return int(_heights.size()); }
    std::optional<double> rowExtent() const override { return _extent; }
    RenderBox* row(int index) override {
        // Looking up a missing index inserts an empty entry, which the branch below fills; a row
        // that was kept is returned without being built again.
        auto& box = built[index];
        if (!box) {
            ++builds;
            box = std::make_shared<Row>(_heights[size_t(index)]);
            _list.addChild(box);
        }
        return box.get();
    }
    // Keeps the half-open range from first up to but not including end. A box leaves the list
    // before its map entry goes, and erase gives the iterator to go on from.
    void keepRows(int first, int end) override {
        for (auto it = built.begin(); it != built.end();) {
            if (it->first < first || it->first >= end) {
                _list.removeChild(*it->second);
                it = built.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::map<int, std::shared_ptr<Row>> built;
    int builds = 0;

private:
    RenderLazyList& _list;
    std::vector<double> _heights;
    std::optional<double> _extent;
};

void scroll(RenderLazyList& list, double dy) {
    PointerEvent event{.kind = PointerEventKind::scroll};
    event.scrollDelta = {0, dy};
    list.handleEvent(event, HitTestEntry{});
}

TEST(RenderLazyList, BuildsAndPlacesOnlyTheRowsInView) {
    auto list = std::make_shared<RenderLazyList>();
    Rows rows(*list, std::vector<double>(100, 20));
    list->setRowSource(&rows);
    list->layout(BoxConstraints::tight({50, 70}));
    EXPECT_EQ(rows.built.size(), 4u) << "rows 0 to 3 reach into the 70 pixels";
    EXPECT_EQ(rows.built.at(3)->parentData().offset, (Offset{0, 60}));
    EXPECT_EQ(rows.built.at(3)->size(), (Size{50, 20})) << "rows are as wide as the list";

    scroll(*list, 45);
    list->layout(BoxConstraints::tight({50, 70}));
    EXPECT_EQ(list->firstRow(), 2);
    // The offset counts from the top of the first row in view: 45 is two rows of 20 and 5 more, so
    // row 2 starts at -5.
    EXPECT_EQ(list->scrollOffset(), 5);
    EXPECT_EQ(rows.built.begin()->first, 2) << "rows scrolled out are dropped";
    EXPECT_EQ(rows.built.at(2)->parentData().offset, (Offset{0, -5}));
}

TEST(RenderLazyList, StopsAtBothEndsOfTheContent) {
    struct Case {
        double scrollBy;
        int first;
        double offset;
    };
    // The furthest scroll is 10 * 20 - 70 = 130, which is six rows and 10 pixels; 125 stops just
    // short of it.
    const Case cases[] = {
        {-30, 0, 0},    // above the first row
        {1000, 6, 10},  // 10 rows of 20 in 70 pixels: the last row meets the bottom
        {130, 6, 10},   // exactly there
        {125, 6, 5},
    };
    for (const Case& c : cases) {
        auto list = std::make_shared<RenderLazyList>();
        Rows rows(*list, std::vector<double>(10, 20));
        list->setRowSource(&rows);
        list->layout(BoxConstraints::tight({50, 70}));
        scroll(*list, c.scrollBy);
        list->layout(BoxConstraints::tight({50, 70}));
        EXPECT_EQ(list->firstRow(), c.first) << "scrolled by " << c.scrollBy;
        EXPECT_EQ(list->scrollOffset(), c.offset) << "scrolled by " << c.scrollBy;
    }
}

TEST(RenderLazyList, RowsOfAFixedExtentAreNotBuiltToBePassedOver) {
    auto list = std::make_shared<RenderLazyList>();
    Rows rows(*list, std::vector<double>(1000, 5), 20.0);
    list->setRowSource(&rows);
    list->layout(BoxConstraints::tight({50, 70}));
    // Scrolls by 10000 pixels, past rows 4 to 499, which the source must never be asked for.
    scroll(*list, 20 * 500);
    list->layout(BoxConstraints::tight({50, 70}));
    EXPECT_EQ(list->firstRow(), 500);
    EXPECT_EQ(rows.builds, 8) << "four rows at the start and four at row 500";
    EXPECT_EQ(rows.built.at(500)->size(), (Size{50, 20})) << "the extent, not the row's own height";
}

TEST(RenderLazyList, RefusesUnboundedConstraints) {
    std::vector<std::string> reports;
    const ErrorHandler previous =
        setErrorHandler([&](const ErrorReport& report) { reports.push_back(report.message); });
    auto list = std::make_shared<RenderLazyList>();
    list->layout(BoxConstraints(0, 50, 0, kInfinity));
    // Put back before the assertions, since a failed ASSERT_EQ leaves the test and the handler
    // refers to the local reports.
    setErrorHandler(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("ListView needs a bounded width and height", 0), 0u) << reports[0];
}

}  // namespace
}  // namespace tk
