#include "toolkit/widgets/focus.h"

#include "toolkit/widgets/binding.h"

namespace tk {

FocusNode::~FocusNode() {
    if (_binding != nullptr) {
        // No callbacks into a node that is going away.
        onFocusChange = nullptr;
        _binding->setFocus(nullptr);
    }
}

void FocusNode::requestFocus(BuildContext& context) {
    context.binding().setFocus(this);
}

void FocusNode::unfocus() {
    if (_binding != nullptr) {
        _binding->setFocus(nullptr);
    }
}

}  // namespace tk
