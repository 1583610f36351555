#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/widgets/framework.h"

namespace tk {

class OverlayState;
class OverlayEntryState;

using WidgetBuilder = std::function<WidgetPtr(BuildContext&)>;

// One layer of an Overlay, built by its builder. An entry lives in at most
// one overlay at a time; its layer keeps its state while other entries come
// and go around it.
class OverlayEntry {
public:
    explicit OverlayEntry(WidgetBuilder builder);
    OverlayEntry(const OverlayEntry&) = delete;
    OverlayEntry& operator=(const OverlayEntry&) = delete;

    // The overlay holding this entry, or null.
    OverlayState* overlay() const { return _overlay; }
    // Builds the layer again in the next frame.
    void markNeedsBuild();
    // Takes the layer out of its overlay; StateError when it is in none.
    void remove();

    const WidgetBuilder builder;

private:
    friend class OverlayState;
    friend class OverlayEntryState;

    OverlayState* _overlay = nullptr;
    OverlayEntryState* _state = nullptr;
    const KeyPtr _key = makeUniqueKey();
};

using OverlayEntryPtr = std::shared_ptr<OverlayEntry>;

// Layers stacked over each other: each entry is laid out to the overlay's
// size, painted from the first (bottom) to the last (top) and hit-tested
// from the top down. Widgets below find it with Overlay::of to float things
// above the rest of the tree.
class Overlay : public StatefulWidget {
public:
    explicit Overlay(std::vector<OverlayEntryPtr> initialEntries = {}, KeyPtr key = nullptr);
    std::unique_ptr<StateBase> createState() const override;

    // The nearest overlay above context; StateError when there is none.
    static OverlayState& of(const BuildContext& context);

    // Taken into the overlay when it is first built; later widgets' lists
    // are ignored, entries are then inserted and removed through the state.
    const std::vector<OverlayEntryPtr> initialEntries;
};

class OverlayState : public State<Overlay> {
public:
    // Puts the entries, in order, just above `above`, or on top when it is
    // null. StateError when an entry already is in an overlay, ArgumentError
    // when `above` is not in this one; nothing is inserted then.
    void insertAll(const std::vector<OverlayEntryPtr>& entries,
                   const OverlayEntry* above = nullptr);
    void insert(OverlayEntryPtr entry, const OverlayEntry* above = nullptr);
    // Bottom to top.
    const std::vector<OverlayEntryPtr>& entries() const { return _entries; }

    void initState() override;
    void dispose() override;
    WidgetPtr build(BuildContext& context) override;

private:
    friend class OverlayEntry;
    void _insertAll(const std::vector<OverlayEntryPtr>& entries, const OverlayEntry* above);
    void _remove(OverlayEntry& entry);

    std::vector<OverlayEntryPtr> _entries;
};

}  // namespace tk
