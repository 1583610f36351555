#pragma once

#include <chrono>

#include "toolkit/core/color.h"
#include "toolkit/rendering/pipeline_owner.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

struct LinearProgressLook {
    Color color;
    Color backgroundColor;
    double minHeight = 4;

    bool operator==(const LinearProgressLook&) const = default;
};

// An indeterminate progress bar: a track as wide as the box with a bar that
// keeps sweeping across it, growing from the left and shrinking into the
// right once per period. It moves on frame callbacks, with the frames' time
// stamps, and only while it is painted: a bar that is not shown asks for no
// frames. A layer of its own, so that a tick repaints the bar alone.
class RenderLinearProgress : public RenderBox {
public:
    static constexpr std::chrono::milliseconds kPeriod{1800};

    explicit RenderLinearProgress(const LinearProgressLook& look);
    ~RenderLinearProgress() override;

    void setLook(const LinearProgressLook& look);
    // 0 .. 1 through the period.
    double phase() const { return _phase; }

    bool isRepaintBoundary() const override { return true; }
    void paint(Canvas& canvas, Offset offset) override;
    void detach() override;

protected:
    // As wide as allowed: the bar spans whatever it is put across.
    void performLayout() override;

private:
    void _advance(Duration timeStamp);
    void _cancelTick();

    LinearProgressLook _look;
    std::optional<Duration> _start;
    double _phase = 0;
    FrameCallbackId _tick = 0;
};

}  // namespace tk
