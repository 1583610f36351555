#pragma once

#include <functional>

#include "toolkit/input/key_event.h"

namespace tk {

class BuildContext;
class WidgetsBinding;

// Where keys and committed text go. A widget that takes keyboard input owns
// a node, asks for focus with requestFocus and gives its handlers. At most
// one node of a binding has the focus; destroying it gives the focus up.
class FocusNode {
public:
    FocusNode() = default;
    ~FocusNode();
    FocusNode(const FocusNode&) = delete;
    FocusNode& operator=(const FocusNode&) = delete;

    // Answers whether the key was used.
    std::function<bool(const KeyEvent&)> onKey;
    std::function<void(const TextInputEvent&)> onText;
    std::function<void(bool hasFocus)> onFocusChange;

    bool hasFocus() const { return _binding != nullptr; }
    // Takes the focus in the binding of context.
    void requestFocus(BuildContext& context);
    void unfocus();

private:
    friend class WidgetsBinding;
    WidgetsBinding* _binding = nullptr;
};

}  // namespace tk
