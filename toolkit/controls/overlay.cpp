/*
 * Keeps an ordered list of entries and turns it into a stack of layers, bottom first. Insertion
 * and removal change the list and then call setState, so the layers are built again from it, while
 * an entry's own markNeedsBuild reaches just the state of its layer. Two raw back pointers tie the
 * parts together: _overlay is set while a list holds the entry, _state while its layer is mounted.
 * The states clear them on disposal, so an entry that outlives its overlay holds null and not a
 * dangling pointer.
 */
#include "toolkit/controls/overlay.h"

#include <algorithm>

#include "toolkit/core/errors.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/offstage.h"

namespace tk {

// The element of one entry's layer; the entry reaches it to rebuild.
class OverlayEntryWidget : public StatefulWidget {
public:
    OverlayEntryWidget(OverlayEntryPtr entry, KeyPtr key)
        : StatefulWidget(std::move(key)), entry(std::move(entry)) {}
    std::unique_ptr<StateBase> createState() const override;

    const OverlayEntryPtr entry;
};

class OverlayEntryState : public State<OverlayEntryWidget> {
public:
    void initState() override { widget().entry->_state = this; }
    void dispose() override {
        // Another state may have registered with the same entry since, for instance after a move
        // to another overlay; its pointer must survive this disposal.
        if (widget().entry->_state == this) {
            widget().entry->_state = nullptr;
        }
    }
    WidgetPtr build(BuildContext& context) override { return widget().entry->builder(context); }
};

std::unique_ptr<StateBase> OverlayEntryWidget::createState() const {
    return std::make_unique<OverlayEntryState>();
}

OverlayEntry::OverlayEntry(WidgetBuilder builder) : builder(std::move(builder)) {
    // The member is tested because the parameter of the same name has been moved from.
    if (!this->builder) {
        throw ArgumentError("An overlay entry needs a builder.");
    }
}

void OverlayEntry::markNeedsBuild() {
    if (_state != nullptr) {
        _state->setState();
    }
}

void OverlayEntry::remove() {
    if (_overlay == nullptr) {
        throw StateError("The overlay entry is not in an overlay.");
    }
    // This may drop the last shared pointer to the entry, so no member may be touched after the
    // call.
    _overlay->_remove(*this);
}

Overlay::Overlay(std::vector<OverlayEntryPtr> initialEntries, KeyPtr key)
    : StatefulWidget(std::move(key)), initialEntries(std::move(initialEntries)) {}

std::unique_ptr<StateBase> Overlay::createState() const {
    return std::make_unique<OverlayState>();
}

OverlayState& Overlay::of(const BuildContext& context) {
    auto* overlay = context.findAncestorStateOfType<OverlayState>();
    if (overlay == nullptr) {
        throw StateError("No Overlay found above " + widgetTypeName(context.widget()) + ".");
    }
    return *overlay;
}

void OverlayState::initState() {
    // Uses the form without setState, since nothing has been built yet that would need a rebuild.
    _insertAll(widget().initialEntries, nullptr);
}

void OverlayState::dispose() {
    for (const OverlayEntryPtr& entry : _entries) {
        entry->_overlay = nullptr;
    }
    _entries.clear();
}

void OverlayState::insert(OverlayEntryPtr entry, const OverlayEntry* above) {
    insertAll({std::move(entry)}, above);
}

void OverlayState::insertAll(const std::vector<OverlayEntryPtr>& entries,
                             const OverlayEntry* above) {
    _insertAll(entries, above);
    setState();
}

void OverlayState::_insertAll(const std::vector<OverlayEntryPtr>& entries,
                              const OverlayEntry* above) {
    // The whole batch and `above` are checked before the list changes, so a throw leaves the list
    // and the entries as they were.
    for (const OverlayEntryPtr& entry : entries) {
        if (!entry) {
            throw ArgumentError("An overlay entry must not be null.");
        }
        if (entry->_overlay != nullptr) {
            throw StateError("The overlay entry is already in an overlay.");
        }
        // Catches a, a in one batch: both still have a null _overlay, so the test before lets them
        // pass, and their layers would share one key.
        if (std::count(entries.begin(), entries.end(), entry) > 1) {
            throw ArgumentError("An overlay entry cannot be inserted twice.");
        }
    }
    auto position = _entries.end();
    if (above != nullptr) {
        position = std::find_if(_entries.begin(), _entries.end(),
                                [&](const OverlayEntryPtr& e) { return e.get() == above; });
        if (position == _entries.end()) {
            throw ArgumentError("The entry to insert above is not in this overlay.");
        }
        // Insertion happens in front of position, hence the step past `above`: with a, b, c in the
        // list and `above` = a, inserting x, y gives a, x, y, b, c.
        ++position;
    }
    _entries.insert(position, entries.begin(), entries.end());
    for (const OverlayEntryPtr& entry : entries) {
        entry->_overlay = this;
    }
}

void OverlayState::_remove(OverlayEntry& entry) {
    entry._overlay = nullptr;
    // Compares addresses only, as the erasure may free the entry; for the same reason _overlay is
    // cleared before it.
    std::erase_if(_entries, [&](const OverlayEntryPtr& e) { return e.get() == &entry; });
    setState();
}

// The entry's unique key sits on the outermost widget of its layer, the direct child of the outer
// stack. That is where children are matched, so a layer keeps its state when others come or go
// beneath it.
WidgetPtr OverlayState::build(BuildContext&) {
    std::vector<WidgetPtr> layers;
    layers.reserve(_entries.size());
    for (const OverlayEntryPtr& entry : _entries) {
        // Each entry (a route, a dialog, a drag's feedback) paints into a
        // layer of its own: the entries beneath are not painted again when
        // one changes. The stack inside keeps an entry's Positioned working.
        layers.push_back(std::make_shared<RepaintBoundary>(
            std::make_shared<Stack>(
                std::vector<WidgetPtr>{std::make_shared<OverlayEntryWidget>(entry, nullptr)},
                Alignment::topLeft, StackFit::expand),
            entry->_key));
    }
    return std::make_shared<Stack>(std::move(layers), Alignment::topLeft, StackFit::expand);
}

}  // namespace tk
