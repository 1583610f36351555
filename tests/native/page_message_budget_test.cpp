#include "native/page_message_budget.h"

#include <gtest/gtest.h>

namespace native {
namespace {

using Admission = PageMessageBudget::Admission;
constexpr size_t kQuarter = PageMessageBudget::kMaxQueuedBytes / 4;

TEST(PageMessageBudget, ASessionHoldsAtMostItsBudgetOnTheWay) {
    PageMessageBudget budget;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(budget.admit("a", kQuarter), Admission::queued) << i;
    }
    EXPECT_EQ(budget.admit("a", 1), Admission::firstDropped);
    EXPECT_EQ(budget.admit("a", kQuarter), Admission::dropped);
    EXPECT_EQ(budget.admit("b", kQuarter), Admission::queued) << "each session has its own";

    budget.release("a", kQuarter);
    EXPECT_EQ(budget.admit("a", kQuarter), Admission::queued) << "room again";
    EXPECT_EQ(budget.admit("a", kQuarter), Admission::dropped) << "not reported yet";
    EXPECT_EQ(budget.takeDropped("a"), 3u);
    EXPECT_EQ(budget.takeDropped("a"), 0u);
    EXPECT_EQ(budget.admit("a", kQuarter), Admission::firstDropped) << "a new run of drops";
}

TEST(PageMessageBudget, AMessageLargerThanTheBudgetPassesAlone) {
    PageMessageBudget budget;
    EXPECT_EQ(budget.admit("a", 2 * PageMessageBudget::kMaxQueuedBytes), Admission::queued);
    EXPECT_EQ(budget.admit("a", 1), Admission::firstDropped);
    budget.release("a", 2 * PageMessageBudget::kMaxQueuedBytes);
    EXPECT_EQ(budget.admit("a", 2 * PageMessageBudget::kMaxQueuedBytes), Admission::queued);
}

}  // namespace
}  // namespace native
