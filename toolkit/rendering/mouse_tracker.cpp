/*
 * Turns successive hit paths into enter, exit and hover calls and a cursor choice. Both update and
 * refresh reduce a path to its mouse regions and pass them to _apply, which compares them with the
 * regions kept from the pass before. The last event is kept so that refresh can hit-test again at
 * its position; before the first update, refresh does nothing.
 */
#include "toolkit/rendering/mouse_tracker.h"

#include <algorithm>

#include "toolkit/core/error_report.h"
#include "toolkit/rendering/pointer_boxes.h"

namespace tk {
namespace {

void call(const PointerHandler& handler, const PointerEvent& event, Offset origin,
          const char* context) {
    if (handler) {
        guarded(context, [&] { handler(event.transformed(origin)); });
    }
}

}  // namespace

MouseTracker::MouseTracker(std::function<void(MouseCursor)> setCursor)
    : _setCursor(std::move(setCursor)) {}

std::vector<MouseTracker::Region> MouseTracker::_regionsOf(const std::vector<HitTestEntry>& path) {
    std::vector<Region> regions;
    for (const HitTestEntry& entry : path) {
        // Not a dynamic cast: most boxes of a path are not regions, and a
        // cast that fails walks the whole class hierarchy.
        RenderBox& box = *entry.target;
        // Matches the exact type only: a class derived from RenderMouseRegion would be passed
        // over.
        if (typeid(box) == typeid(RenderMouseRegion)) {
            regions.push_back({static_cast<RenderMouseRegion*>(&box), entry.target, entry.origin});
        }
    }
    return regions;
}

void MouseTracker::update(const PointerEvent& event, const std::vector<HitTestEntry>& path) {
    _lastEvent = event;
    _apply(event, _regionsOf(path), event.kind == PointerEventKind::hover);
}

void MouseTracker::refresh(const std::function<std::vector<HitTestEntry>(Offset)>& hitTest) {
    if (!_lastEvent) {
        return;
    }
    // A copy, because a handler that calls update overwrites _lastEvent while _apply still reads
    // the event.
    PointerEvent event = *_lastEvent;
    _apply(event, _regionsOf(hitTest(event.position)), false);
}

void MouseTracker::_apply(const PointerEvent& event, std::vector<Region> regions, bool hover) {
    const auto contains = [](const std::vector<Region>& list, const RenderMouseRegion* box) {
        return std::any_of(list.begin(), list.end(),
                           [box](const Region& r) { return r.box == box; });
    };
    // The loops below run over locals, so a handler that re-enters the tracker can replace
    // _regions without invalidating them. With B over A before and C over A now, B exits, C enters
    // and A gets neither call.
    std::vector<Region> previous = std::move(_regions);
    _regions = regions;
    for (const Region& old : previous) {
        // The old entry's keepAlive lets a box that has left the tree still be asked whether it is
        // attached.
        if (old.box->attached() && !contains(regions, old.box)) {
            call(old.box->handlers().onExit, event, old.origin, "while handling a mouse exit");
        }
    }
    // Outer regions are entered before the ones inside them.
    for (auto it = regions.rbegin(); it != regions.rend(); ++it) {
        if (!contains(previous, it->box)) {
            call(it->box->handlers().onEnter, event, it->origin, "while handling a mouse enter");
        }
    }
    if (hover) {
        for (const Region& region : regions) {
            call(region.box->handlers().onHover, event, region.origin,
                 "while handling a mouse hover");
        }
    }
    MouseCursor cursor = MouseCursor::basic;
    for (const Region& region : regions) {
        if (region.box->handlers().cursor) {
            cursor = *region.box->handlers().cursor;
            break;
        }
    }
    // _cursor starts as basic, so _setCursor is first called when a region asks for another
    // cursor.
    if (cursor != _cursor) {
        _cursor = cursor;
        if (_setCursor) {
            _setCursor(cursor);
        }
    }
}

}  // namespace tk
