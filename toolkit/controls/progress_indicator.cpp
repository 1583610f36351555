#include "toolkit/controls/progress_indicator.h"

#include <cmath>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/errors.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {
namespace {

struct ProgressLook {
    Color color;
    Color backgroundColor;
    double minHeight;
    double phase;  // 0 .. 1 through the period

    bool operator==(const ProgressLook&) const = default;
};

// The bar's ends as fractions of the track. The tail starts slowly and the
// head fast, so the bar grows out of the left edge and shrinks into the
// right one.
struct BarSpan {
    double tail;
    double head;
};

BarSpan barAt(double phase) {
    const double rest = 1 - phase;
    return {phase * phase, 1 - rest * rest};
}

class RenderLinearProgress : public RenderBox {
public:
    explicit RenderLinearProgress(const ProgressLook& look) : _look(look) {}

    void setLook(const ProgressLook& look) {
        if (look == _look) {
            return;
        }
        if (look.minHeight != _look.minHeight) {
            markNeedsLayout();
        }
        _look = look;
        markNeedsPaint();
    }

    void paint(Canvas& canvas, Offset offset) override {
        const Rect track = Rect::fromOffsetSize(offset, size());
        canvas.fillRect(track, _look.backgroundColor);
        const BarSpan bar = barAt(_look.phase);
        canvas.fillRect({track.left + bar.tail * track.width(), track.top,
                         track.left + bar.head * track.width(), track.bottom},
                        _look.color);
    }

protected:
    // As wide as allowed: the bar spans whatever it is put across.
    void performLayout() override {
        const BoxConstraints& c = constraints();
        setSize(c.constrain({c.hasBoundedWidth() ? c.maxWidth : 0, _look.minHeight}));
    }

private:
    ProgressLook _look;
};

class ProgressBar : public RenderObjectWidget {
public:
    explicit ProgressBar(const ProgressLook& look) : RenderObjectWidget(nullptr, {}), look(look) {}

    RenderBoxPtr createRenderObject(BuildContext&) const override {
        return std::make_shared<RenderLinearProgress>(look);
    }
    void updateRenderObject(BuildContext&, RenderBox& renderObject) const override {
        static_cast<RenderLinearProgress&>(renderObject).setLook(look);
    }

    const ProgressLook look;
};

class LinearProgressIndicatorState : public State<LinearProgressIndicator> {
public:
    void initState() override {
        _loop = &context().binding().loop();
        _start = _loop->now();
        _timer = _loop->startTimer(
            LinearProgressIndicator::kFrameInterval, [this] { _tick(); }, true);
    }

    void dispose() override {
        // Without a loop initState failed, and there is no timer to stop.
        if (_loop != nullptr) {
            _loop->cancelTimer(_timer);
        }
    }

    WidgetPtr build(BuildContext&) override {
        const LinearProgressIndicator& w = widget();
        return std::make_shared<ProgressBar>(
            ProgressLook{w.color, w.backgroundColor, w.minHeight, _phase});
    }

private:
    void _tick() {
        const std::chrono::duration<double> elapsed = _loop->now() - _start;
        const std::chrono::duration<double> period = LinearProgressIndicator::kPeriod;
        setState([&] { _phase = std::fmod(elapsed / period, 1.0); });
    }

    EventLoop* _loop = nullptr;
    TimePoint _start;
    TimerId _timer = 0;
    double _phase = 0;
};

}  // namespace

LinearProgressIndicator::LinearProgressIndicator(Color color, Color backgroundColor,
                                                 double minHeight, KeyPtr key)
    : StatefulWidget(std::move(key)),
      color(color),
      backgroundColor(backgroundColor),
      minHeight(minHeight) {
    if (!(minHeight >= 0) || !std::isfinite(minHeight)) {
        throw ArgumentError(
            "LinearProgressIndicator height must be a finite number not less than 0");
    }
}

std::unique_ptr<StateBase> LinearProgressIndicator::createState() const {
    return std::make_unique<LinearProgressIndicatorState>();
}

}  // namespace tk
