#include "toolkit/focus/focus_node.h"

#include "toolkit/focus/focus_manager.h"

namespace tk {

FocusNode::~FocusNode() {
    // No callbacks into a node that is going away.
    onFocusChange = nullptr;
    if (_scope != nullptr) {
        _scope->detach(*this);
    }
}

bool FocusNode::hasFocus() const {
    const FocusManager* manager = _scope != nullptr ? _scope->manager() : nullptr;
    return manager != nullptr && manager->primaryFocus() == this;
}

bool FocusNode::requestFocus() {
    FocusManager* manager = _scope != nullptr ? _scope->manager() : nullptr;
    return manager != nullptr && manager->setFocus(this);
}

void FocusNode::unfocus() {
    if (hasFocus()) {
        _scope->manager()->setFocus(nullptr);
    }
}

FocusScopeNode::~FocusScopeNode() {
    if (FocusManager* manager = this->manager()) {
        manager->_forget(*this);
    }
    for (FocusNode* node : _nodes) {
        node->_scope = nullptr;
    }
    _nodes.clear();
}

void FocusScopeNode::attach(FocusNode& node) {
    if (node._scope == this || &node == this) {
        return;
    }
    if (node._scope != nullptr) {
        node._scope->detach(node);
    }
    node._scope = this;
    node._indexInScope = _nodes.size();
    _nodes.push_back(&node);
}

void FocusScopeNode::detach(FocusNode& node) {
    if (node._scope != this) {
        return;
    }
    if (FocusManager* manager = this->manager()) {
        manager->_forget(node);
    }
    FocusNode* last = _nodes.back();
    _nodes[node._indexInScope] = last;
    last->_indexInScope = node._indexInScope;
    _nodes.pop_back();
    node._scope = nullptr;
}

FocusManager* FocusScopeNode::manager() const {
    const FocusScopeNode* scope = this;
    while (scope->_scope != nullptr) {
        scope = scope->_scope;
    }
    return scope->_manager;
}

bool FocusScopeNode::contains(const FocusNode& node) const {
    for (const FocusNode* at = &node; at != nullptr; at = at->_scope) {
        if (at == this) {
            return true;
        }
    }
    return false;
}

}  // namespace tk
