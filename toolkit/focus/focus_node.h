#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/input/key_event.h"

namespace tk {

class FocusManager;
class FocusScopeNode;

// Where keys and committed text go. A widget that takes keyboard input owns
// a node and gives its handlers; the node belongs to the scope it was
// attached to (widgets attach it to the nearest scope above them). At most
// one node of a manager has the focus; destroying a node gives the focus up.
class FocusNode {
public:
    FocusNode() = default;
    virtual ~FocusNode();
    FocusNode(const FocusNode&) = delete;
    FocusNode& operator=(const FocusNode&) = delete;

    // Answers whether the key was used; an unused key goes on to the
    // enclosing scopes.
    std::function<bool(const KeyEvent&)> onKey;
    std::function<void(const TextInputEvent&)> onText;
    std::function<void(bool hasFocus)> onFocusChange;
    // Where the node lies in the window. A node that answers a rect is a
    // stop of Tab traversal; one without (the default) is reached only by
    // asking for the focus.
    std::function<std::optional<Rect>()> traversalRect;
    // What the node stands for (a panel's content, say). When a focused node
    // goes, the manager keeps its identity, so that the node built anew for
    // the same thing elsewhere (the panel moved by a drop) can take the focus
    // back (FocusManager::lostFocus).
    const void* identity = nullptr;

    FocusScopeNode* scope() const { return _scope; }
    bool hasFocus() const;
    // Takes the focus in the manager of its scope; false when it belongs to
    // no manager or a modal scope keeps the focus elsewhere.
    bool requestFocus();
    void unfocus();

private:
    friend class FocusManager;
    friend class FocusScopeNode;

    FocusScopeNode* _scope = nullptr;
    size_t _indexInScope = 0;  // detaching costs the same in a scope of thousands
};

// A group of nodes that traversal moves within. A modal scope holds the
// keyboard while it is shown: the focus cannot leave it, and keys that its
// nodes leave unused end with it (its own onKey hears them first).
class FocusScopeNode : public FocusNode {
public:
    FocusScopeNode() = default;
    ~FocusScopeNode() override;

    // While this answers true, the nodes of the scope hear no keys or text:
    // only the scope's own handler does (for a prompt that must not be
    // answered before the user could read it).
    std::function<bool()> blocksInput;
    // Hears every key before the focused node does, wherever the focus is,
    // while the scope lies in the active scope: for the few keys that a part
    // of the window takes before whatever has the focus (a page would use
    // them otherwise). Answers whether it took the key.
    std::function<bool(const KeyEvent&)> onShortcut;

    // Takes node out of the scope it was in.
    void attach(FocusNode& node);
    void detach(FocusNode& node);
    // The nodes attached here, scopes among them, in no particular order
    // (traversal orders them by place).
    const std::vector<FocusNode*>& nodes() const { return _nodes; }
    FocusManager* manager() const;
    // Whether node is this scope or lies in it, at any depth.
    bool contains(const FocusNode& node) const;

private:
    friend class FocusManager;

    std::vector<FocusNode*> _nodes;
    FocusManager* _manager = nullptr;  // set on the root scope only
};

}  // namespace tk
