#include "native/page_message_budget.h"

#include <gtest/gtest.h>

namespace native {
namespace {

using Admission = PageMessageBudget::Admission;
constexpr size_t kMegabyte = size_t(1) << 20;

TEST(PageMessageBudget, ASessionHoldsAtMostItsBudgetOnTheWay) {
    PageMessageBudget budget;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(budget.admit("a", kMegabyte), Admission::queued) << i;
    }
    EXPECT_EQ(budget.admit("a", 1), Admission::firstDropped);
    EXPECT_EQ(budget.admit("a", kMegabyte), Admission::dropped);
    EXPECT_EQ(budget.admit("b", kMegabyte), Admission::queued) << "each session has its own";

    budget.release("a", kMegabyte);
    EXPECT_EQ(budget.admit("a", kMegabyte), Admission::queued) << "room again";
    EXPECT_EQ(budget.admit("a", kMegabyte), Admission::dropped) << "not reported yet";
    EXPECT_EQ(budget.takeDropped("a"), 3u);
    EXPECT_EQ(budget.takeDropped("a"), 0u);
    EXPECT_EQ(budget.admit("a", kMegabyte), Admission::firstDropped) << "a new run of drops";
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
