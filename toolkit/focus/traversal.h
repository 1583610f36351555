#pragma once

#include <vector>

#include "toolkit/focus/focus_node.h"

namespace tk {

// The Tab stops of scope and of the scopes inside it, in reading order:
// rows from top to bottom (a node whose vertical centre lies within the
// first node of a row belongs to that row), each row from left to right.
std::vector<FocusNode*> traversalOrder(const FocusScopeNode& scope);

}  // namespace tk
