#pragma once

#include <map>
#include <vector>

#include "toolkit/focus/focus_node.h"

namespace tk {

// The keyboard focus of one window: which node has it, the stack of modal
// scopes that hold the keyboard, and where keys and text go.
//
// A key goes to the focused node, then to each scope that encloses it, up to
// the active scope (the newest modal scope, or the root). Tab and Shift+Tab
// that nobody used move the focus through the stops of the active scope in
// reading order. Text goes to the focused node only. The release of a key
// goes where its press went, or nowhere when the focus has moved since (a
// dialog that Escape closed must not leave the Escape's release to the page
// behind it).
class FocusManager {
public:
    FocusManager();
    ~FocusManager();
    FocusManager(const FocusManager&) = delete;
    FocusManager& operator=(const FocusManager&) = delete;

    // Where nodes go that no other scope takes.
    FocusScopeNode& rootScope() { return _root; }
    FocusScopeNode& activeScope() const;
    FocusNode* primaryFocus() const { return _focused; }

    // Moves the focus (null: nobody), telling the old and the new node; a
    // node outside the active scope is refused (false).
    bool setFocus(FocusNode* node);

    // scope holds the keyboard until it is popped or destroyed; it takes the
    // focus itself, so that no node in it is a default that a key activates
    // unseen. Popping gives the focus back to what had it before the push,
    // if that still exists.
    void pushModal(FocusScopeNode& scope);
    void popModal(FocusScopeNode& scope);
    bool isModal(const FocusScopeNode& scope) const;

    // The identity of the node that had the focus when it went, until the
    // focus is given to another node; null when there is none.
    const void* lostFocus() const { return _lost; }
    // The focused node lets the focus go as if it had gone itself: what it
    // stood for is no longer shown by it (a strip whose tab was dragged out).
    void giveUpFocus(FocusNode& node);
    // The focus leaves whatever has it for the node built next for identity:
    // a view about to show another thing in place of the focused one (a
    // maximized panel) hands it over.
    void passFocus(const void* identity);

    // Tab order: forward or backward through the active scope's stops,
    // round at the ends. False when it has none.
    bool moveFocus(bool forward);

    // Answers whether someone used the key: the shortcuts of the active
    // scope and the scopes in it first, outer before inner, then the
    // focused node and the scopes up from it.
    bool handleKey(const KeyEvent& event);
    void handleText(const TextInputEvent& event);

private:
    friend class FocusNode;
    friend class FocusScopeNode;

    struct Modal {
        FocusScopeNode* scope;
        FocusNode* focusBefore;
    };

    // A node leaves the tree of scopes: nothing may point at it any more.
    void _forget(FocusNode& node);
    bool _blocked(const FocusNode& node) const;
    bool _offerShortcut(FocusScopeNode& scope, const KeyEvent& event);

    FocusScopeNode _root;
    FocusNode* _focused = nullptr;
    const void* _lost = nullptr;
    std::vector<Modal> _modals;
    // Where the press of each key that is down went.
    std::map<KeyEvent::Key, FocusNode*> _pressedInto;
};

}  // namespace tk
