#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/platform/atk/accessible_object.h"
#include "toolkit/platform/glib_main_context.h"
#include "toolkit/semantics/semantics_tree.h"

namespace tk {

class EventLoop;

// Shows a semantics tree on the desktop's accessibility bus (AT-SPI2) through
// ATK and its bridge: the application, its window and every node as
// accessible objects, kept in step with the tree's updates (names, states,
// children, caret) and telling screen readers where the focus went. The
// bridge's D-Bus connection runs on the loop's thread, through GLib's main
// context. One per process.
class AtkBridge : private AccessibleSource {
public:
    struct Options {
        std::string applicationName;
        // The window's top-left corner on the screen and its device pixel
        // ratio, for bounds in screen coordinates.
        std::function<Offset()> windowOrigin;
        std::function<double()> devicePixelRatio;
    };

    // Throws StateError when there is no accessibility bus to talk to, or
    // when another bridge is running.
    AtkBridge(SemanticsTree& tree, EventLoop& loop, Options options);
    ~AtkBridge() override;
    AtkBridge(const AtkBridge&) = delete;
    AtkBridge& operator=(const AtkBridge&) = delete;

    // The accessible object of a node, for tests; null when it has none.
    AtkObject* objectOf(int id) const;
    AtkObject* application() const { return _application; }

private:
    struct Mirror {
        AtkObject* object = nullptr;
        SemanticsNode seen;  // as ATK was last told of it
        int parent = 0;
    };

    const SemanticsNode* node(int id) const override;
    std::vector<AtkObject*> children(int id) const override;
    int indexInParent(int id) const override;
    bool perform(int id, const std::string& action) override;
    bool grabFocus(int id) override;
    Rect extents(const Rect& bounds, AtkCoordType coordinates) const override;

    void _apply(const SemanticsUpdate& update);
    void _change(Mirror& mirror, const SemanticsNode& node);
    // Makes parentId the parent of each of children.
    void _adopt(int parentId, const std::vector<int>& children);
    void _moveFocus(std::optional<int> to);
    void _forgetAll();

    SemanticsTree& _tree;
    Options _options;
    GlibMainContext _glib;
    AtkObject* _application = nullptr;
    std::unordered_map<int, Mirror> _mirrors;
    std::optional<int> _focused;
};

}  // namespace tk
