#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/core/change_notifier.h"
#include "toolkit/core/geometry.h"
#include "toolkit/semantics/semantics_properties.h"

namespace tk {

class Element;
class WidgetsBinding;

// One node as assistive technology sees it: the properties it was read
// from, where it is and what it holds.
struct SemanticsNode {
    int id = 0;
    SemanticsProperties properties;
    Rect bounds;  // logical pixels in the window
    std::vector<int> children;

    bool operator==(const SemanticsNode&) const = default;
};

// What one update changed, for a bridge that mirrors the tree.
struct SemanticsUpdate {
    std::vector<int> added;    // parents before their children
    std::vector<int> changed;  // any field, the children included
    std::vector<int> removed;
    bool focusMoved = false;
};

// The semantics of a window's widgets, beside its render tree: the window
// itself, every Semantics widget shown, and the texts that name nothing
// else. It is read again after each frame that built or laid out anything,
// so that it follows what is on the screen; what is offstage is left out.
//
// A text is left out where it only repeats the name of the node it is in;
// a button or a tab without a name of its own takes the first text in it.
class SemanticsTree {
public:
    static constexpr int kWindowId = 0;

    SemanticsTree(WidgetsBinding& binding, std::string windowName);
    ~SemanticsTree();
    SemanticsTree(const SemanticsTree&) = delete;
    SemanticsTree& operator=(const SemanticsTree&) = delete;

    const SemanticsNode& window() const { return _nodes.at(kWindowId); }
    // Null for an id that is not in the tree (any more).
    const SemanticsNode* node(int id) const;
    std::optional<int> focusedId() const { return _focused; }

    // Called after each update that changed anything.
    void setListener(std::function<void(const SemanticsUpdate&)> listener);

    // Does the node's action in a task of its own, as an input event would
    // be handled; answers whether the node offers it.
    bool performAction(int id, std::string_view action);
    // Gives the node the keyboard focus, the same way; answers whether it
    // can take it.
    bool requestFocus(int id);

    WidgetsBinding& binding() const { return _binding; }

    // Reads the widget tree now; done after frames by itself.
    void update();

private:
    struct Walk;

    void _later(int id, const char* doing, std::function<void(const SemanticsProperties&)> run);

    WidgetsBinding& _binding;
    const std::string _windowName;
    std::unordered_map<int, SemanticsNode> _nodes;
    std::unordered_map<const void*, int> _identities;
    std::optional<int> _focused;
    std::function<void(const SemanticsUpdate&)> _listener;
    ListenerHandle _frames = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tk
