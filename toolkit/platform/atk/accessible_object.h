#pragma once

#include <atk/atk.h>

#include <string>
#include <vector>

#include "toolkit/semantics/semantics_tree.h"

namespace tk {

// What an accessible object asks of the bridge that made it; answers for a
// node that is gone are empty.
class AccessibleSource {
public:
    virtual ~AccessibleSource() = default;
    // Null for the application object and for nodes that are gone.
    virtual const SemanticsNode* node(int id) const = 0;
    virtual std::vector<AtkObject*> children(int id) const = 0;
    virtual int indexInParent(int id) const = 0;
    virtual bool perform(int id, const std::string& action) = 0;
    // Moves the keyboard focus to the node.
    virtual bool grabFocus(int id) = 0;
    // bounds (logical pixels in the window) in the coordinates ATK asks for.
    virtual Rect extents(const Rect& bounds, AtkCoordType coordinates) const = 0;
};

// A new object (one reference, the caller's) for the node id of source,
// which must outlive it or call forgetSource first.
AtkObject* makeAccessibleObject(AccessibleSource& source, int id);
// The object's node is gone for good: it answers as defunct from now on.
void forgetSource(AtkObject* object);

}  // namespace tk
