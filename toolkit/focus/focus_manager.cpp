#include "toolkit/focus/focus_manager.h"

#include <algorithm>

#include "toolkit/core/error_report.h"
#include "toolkit/focus/traversal.h"

namespace tk {

FocusManager::FocusManager() {
    _root._manager = this;
}

FocusManager::~FocusManager() {
    // The nodes outlive the manager often (states freed after the binding):
    // they must find no manager then.
    _root._manager = nullptr;
    _focused = nullptr;
    _modals.clear();
}

FocusScopeNode& FocusManager::activeScope() const {
    return _modals.empty() ? const_cast<FocusScopeNode&>(_root) : *_modals.back().scope;
}

bool FocusManager::setFocus(FocusNode* node) {
    if (node == _focused) {
        return true;
    }
    if (node != nullptr && !activeScope().contains(*node)) {
        return false;
    }
    FocusNode* previous = _focused;
    _focused = node;
    if (node != nullptr) {
        _lost = nullptr;
    }
    if (previous != nullptr && previous->onFocusChange) {
        guarded("while changing the focus", [&] { previous->onFocusChange(false); });
    }
    // The old node's handler may have moved the focus on already.
    if (node != nullptr && _focused == node && node->onFocusChange) {
        guarded("while changing the focus", [&] { node->onFocusChange(true); });
    }
    return true;
}

void FocusManager::pushModal(FocusScopeNode& scope) {
    if (isModal(scope) || scope.manager() != this) {
        return;
    }
    _modals.push_back({&scope, _focused});
    setFocus(&scope);
}

void FocusManager::popModal(FocusScopeNode& scope) {
    const auto it = std::find_if(_modals.begin(), _modals.end(),
                                 [&](const Modal& modal) { return modal.scope == &scope; });
    if (it == _modals.end()) {
        return;
    }
    FocusNode* restore = it->focusBefore;
    if (it + 1 != _modals.end()) {
        // A modal above keeps the keyboard; what it gives back when it goes
        // is what this one would have.
        (it + 1)->focusBefore = restore;
        _modals.erase(it);
        return;
    }
    _modals.erase(it);
    if (restore == nullptr || !setFocus(restore)) {
        setFocus(_modals.empty() ? nullptr : _modals.back().scope);
    }
}

void FocusManager::giveUpFocus(FocusNode& node) {
    if (_focused == &node) {
        const void* identity = node.identity;
        setFocus(nullptr);
        _lost = identity;
    }
}

void FocusManager::passFocus(const void* identity) {
    setFocus(nullptr);
    _lost = identity;
}

bool FocusManager::isModal(const FocusScopeNode& scope) const {
    return std::any_of(_modals.begin(), _modals.end(),
                       [&](const Modal& modal) { return modal.scope == &scope; });
}

bool FocusManager::moveFocus(bool forward) {
    const std::vector<FocusNode*> order = traversalOrder(activeScope());
    if (order.empty()) {
        return false;
    }
    const auto at = std::find(order.begin(), order.end(), _focused);
    size_t next = 0;
    if (at == order.end()) {
        next = forward ? 0 : order.size() - 1;
    } else {
        const auto index = static_cast<size_t>(at - order.begin());
        next = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
    }
    return setFocus(order[next]);
}

bool FocusManager::_blocked(const FocusNode& node) const {
    for (const FocusScopeNode* scope = node.scope(); scope != nullptr; scope = scope->scope()) {
        if (scope->blocksInput && scope->blocksInput()) {
            return true;
        }
    }
    return false;
}

bool FocusManager::_offerShortcut(FocusScopeNode& scope, const KeyEvent& event) {
    if (scope.blocksInput && scope.blocksInput()) {
        return false;
    }
    if (scope.onShortcut) {
        bool used = false;
        guarded("while handling a shortcut", [&] { used = scope.onShortcut(event); });
        if (used) {
            return true;
        }
    }
    // A copy: a shortcut may attach or detach nodes.
    const std::vector<FocusNode*> nodes = scope.nodes();
    for (FocusNode* node : nodes) {
        if (auto* inner = dynamic_cast<FocusScopeNode*>(node);
            inner != nullptr && scope.contains(*inner) && _offerShortcut(*inner, event)) {
            return true;
        }
    }
    return false;
}

bool FocusManager::handleKey(const KeyEvent& event) {
    if (_offerShortcut(activeScope(), event)) {
        return true;
    }
    const FocusScopeNode& active = activeScope();
    FocusNode* node = _focused != nullptr ? _focused : &activeScope();
    if (event.kind == KeyEvent::Kind::down) {
        _pressedInto[event.key] = node;
    } else if (const auto pressed = _pressedInto.find(event.key); pressed != _pressedInto.end()) {
        const bool elsewhere = pressed->second != node;
        if (event.kind == KeyEvent::Kind::up) {
            _pressedInto.erase(pressed);
        }
        if (elsewhere) {
            return true;
        }
    }
    const bool blocked = _blocked(*node);
    // Up the scopes; a handler may move the focus or destroy nodes, so the
    // next one is taken before each call.
    for (FocusNode* at = node; at != nullptr;) {
        FocusNode* const next = at == &active ? nullptr : at->scope();
        const bool isScope = dynamic_cast<FocusScopeNode*>(at) != nullptr;
        if ((!blocked || isScope) && at->onKey) {
            bool used = false;
            guarded("while handling a key", [&] { used = at->onKey(event); });
            if (used) {
                return true;
            }
        }
        at = next;
    }
    if (event.key == KeyEvent::Key::tab && event.kind != KeyEvent::Kind::up && !event.ctrl &&
        !event.alt && !event.meta) {
        return moveFocus(!event.shift);
    }
    return false;
}

void FocusManager::handleText(const TextInputEvent& event) {
    if (_focused != nullptr && _focused->onText && !_blocked(*_focused)) {
        guarded("while handling text input", [&] { _focused->onText(event); });
    }
}

void FocusManager::_forget(FocusNode& node) {
    auto* scope = dynamic_cast<FocusScopeNode*>(&node);
    // The release of a key pressed into it goes nowhere.
    for (auto& pressed : _pressedInto) {
        if (pressed.second == &node) {
            pressed.second = nullptr;
        }
    }
    for (auto it = _modals.begin(); it != _modals.end();) {
        if (it->focusBefore != nullptr &&
            (it->focusBefore == &node || (scope != nullptr && scope->contains(*it->focusBefore)))) {
            it->focusBefore = nullptr;
        }
        ++it;
    }
    if (scope != nullptr) {
        popModal(*scope);
    }
    if (_focused != nullptr &&
        (_focused == &node || (scope != nullptr && scope->contains(*_focused)))) {
        // Gone without a word: a node being destroyed hears nothing more.
        _lost = _focused->identity;
        _focused = nullptr;
        if (!_modals.empty()) {
            setFocus(_modals.back().scope);
        }
    }
}

}  // namespace tk
