/*
 * Thins out repeated reports with one window per kind, which holds the time of the last report let
 * through and the number dropped since; the caller supplies the current time.
 */
#include "native/report_limiter.h"

#include <utility>

namespace native {

std::optional<std::string> ReportLimiter::admit(std::string_view kind, const std::string& problem,
                                                Clock::time_point now) {
    auto found = _kinds.find(kind);
    if (found == _kinds.end()) {
        _kinds.emplace(std::string(kind), Window{now, 0});
        return problem;
    }
    Window& window = found->second;
    // Held-back reports leave lastReport alone, so a steady stream still gets through: of reports
    // at 0, 0.4 and 1 s, the first and third go out, the third with a count of 1.
    if (now - window.lastReport < kInterval) {
        ++window.heldBack;
        return std::nullopt;
    }
    const size_t heldBack = std::exchange(window.heldBack, 0);
    window.lastReport = now;
    if (heldBack == 0) {
        return problem;
    }
    return problem + " (and " + std::to_string(heldBack) +
           " more of this kind held back since the last report)";
}

}  // namespace native
