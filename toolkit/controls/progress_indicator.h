#pragma once

#include <chrono>

#include "toolkit/core/color.h"
#include "toolkit/widgets/framework.h"

namespace tk {

// An indeterminate progress bar: a thin track as wide as its box with a bar
// that keeps sweeping across it, growing from the left and shrinking into
// the right once per period. It animates only while it is in the tree: one
// timer per indicator, started when it is mounted, gone when it leaves.
class LinearProgressIndicator : public StatefulWidget {
public:
    static constexpr std::chrono::milliseconds kPeriod{1800};
    static constexpr std::chrono::milliseconds kFrameInterval{16};

    // Throws ArgumentError for a height that is negative or not finite.
    explicit LinearProgressIndicator(Color color = Color(0xFF1976D2),
                                     Color backgroundColor = Color(0xFFBBDEFB),
                                     double minHeight = 4, KeyPtr key = nullptr);
    std::unique_ptr<StateBase> createState() const override;

    const Color color;
    const Color backgroundColor;
    const double minHeight;
};

}  // namespace tk
