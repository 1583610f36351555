#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace native {

// Keeps what pages can make us report within bounds: of the reports of one
// kind, one goes out per interval; those in between are only counted, and
// their count goes out with the next report of that kind. Twenty thousand
// refused payloads would otherwise be twenty thousand lines on standard
// error.
class ReportLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kInterval = std::chrono::seconds(1);

    // The text to report for a problem of kind at now, or nothing when it is
    // held back.
    std::optional<std::string> admit(std::string_view kind, const std::string& problem,
                                     Clock::time_point now);

private:
    struct Window {
        Clock::time_point lastReport;
        size_t heldBack = 0;
    };
    std::map<std::string, Window, std::less<>> _kinds;
};

}  // namespace native
