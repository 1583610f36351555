/*
 * Paints an endlessly sweeping bar that is driven by its own painting: paint schedules a frame
 * callback, the callback works out the new phase, and a changed phase asks for the next paint.
 * _tick holds the id of the pending callback, or 0 for none. Detaching and destruction cancel it,
 * because the callback captures this.
 */
#include "toolkit/rendering/progress_bar.h"

#include <cmath>

#include "toolkit/painting/canvas.h"

namespace tk {
namespace {

// The bar's ends as fractions of the track. The tail starts slowly and the
// head fast, so the bar grows out of the left edge and shrinks into the
// right one.
struct BarSpan {
    double tail;
    double head;
};

BarSpan barAt(double phase) {
    // At phase 0.5 the tail is at 0.25 and the head at 0.75; at 0 both are 0, at 1 both are 1.
    const double rest = 1 - phase;
    return {phase * phase, 1 - rest * rest};
}

}  // namespace

RenderLinearProgress::RenderLinearProgress(const LinearProgressLook& look) : _look(look) {}

RenderLinearProgress::~RenderLinearProgress() {
    _cancelTick();
}

void RenderLinearProgress::setLook(const LinearProgressLook& look) {
    if (look == _look) {
        return;
    }
    if (look.minHeight != _look.minHeight) {
        markNeedsLayout();
    }
    _look = look;
    markNeedsPaint();
}

void RenderLinearProgress::paint(Canvas& canvas, Offset offset) {
    if (PipelineOwner* pipeline = owner()) {
        if (!_start) {
            _start = pipeline->frameTimeStamp();
        }
        if (_tick == 0) {
            _tick = pipeline->scheduleFrameCallback([this](Duration timeStamp) {
                // This id is used up; clearing it lets the next paint schedule another callback.
                _tick = 0;
                _advance(timeStamp);
            });
        }
    }
    const Rect track = Rect::fromOffsetSize(offset, size());
    canvas.fillRect(track, _look.backgroundColor);
    const BarSpan bar = barAt(_phase);
    canvas.fillRect({track.left + bar.tail * track.width(), track.top,
                     track.left + bar.head * track.width(), track.bottom},
                    _look.color);
}

void RenderLinearProgress::_advance(Duration timeStamp) {
    const std::chrono::duration<double> elapsed = timeStamp - _start.value_or(timeStamp);
    const std::chrono::duration<double> period = kPeriod;
    // Whole periods are dropped: 2700 ms after the start, 2.7 / 1.8 = 1.5 gives phase 0.5.
    const double phase = std::fmod(elapsed / period, 1.0);
    if (phase != _phase) {
        _phase = phase;
        markNeedsPaint();
    }
}

void RenderLinearProgress::detach() {
    // Must come first: the base class clears the owner that cancelling needs.
    _cancelTick();
    RenderBox::detach();
}

void RenderLinearProgress::_cancelTick() {
    if (_tick != 0 && owner() != nullptr) {
        owner()->cancelFrameCallback(_tick);
    }
    _tick = 0;
}

void RenderLinearProgress::performLayout() {
    const BoxConstraints& c = constraints();
    // With no width limit the bar asks for 0, which constrain raises to the minimum width.
    setSize(c.constrain({c.hasBoundedWidth() ? c.maxWidth : 0, _look.minHeight}));
}

}  // namespace tk
