/*
 * Takes one ReportLimiter through a timeline of reports, with the times passed in so that nothing
 * waits.
 */
#include "native/report_limiter.h"

#include <gtest/gtest.h>

namespace native {
namespace {

using namespace std::chrono_literals;

TEST(ReportLimiter, OneReportOfAKindPerIntervalCarriesTheCountHeldBack) {
    ReportLimiter limiter;
    const ReportLimiter::Clock::time_point start{};
    struct Step {
        const char* kind;
        std::chrono::milliseconds at;
        std::optional<std::string> reported;
    };
    // The steps share the limiter, so their order matters. Those of "a" at 1 and 999 ms are held
    // back, and the one at 1000 ms, a full interval after the first, counts 2. "b" has its own
    // interval.
    const Step steps[] = {
        {"a", 0ms, "a0"},
        {"a", 1ms, std::nullopt},
        {"b", 2ms, "b2"},
        {"a", 999ms, std::nullopt},
        {"a", 1000ms, "a1000 (and 2 more of this kind held back since the last report)"},
        {"a", 1500ms, std::nullopt},
        {"b", 5000ms, "b5000"},
        {"a", 2000ms, "a2000 (and 1 more of this kind held back since the last report)"},
        {"a", 9000ms, "a9000"},
    };
    for (const Step& step : steps) {
        const std::string problem = step.kind + std::to_string(step.at.count());
        EXPECT_EQ(limiter.admit(step.kind, problem, start + step.at), step.reported) << problem;
    }
}

}  // namespace
}  // namespace native
