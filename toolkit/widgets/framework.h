#pragma once

// The element framework at once: widgets, elements and their build owner,
// stateless and stateful widgets, inherited values and global keys. Each has
// a header of its own for code that needs only one of them.
#include "toolkit/widgets/build_context.h"
#include "toolkit/widgets/build_owner.h"
#include "toolkit/widgets/component_element.h"
#include "toolkit/widgets/element.h"
#include "toolkit/widgets/global_key.h"
#include "toolkit/widgets/inherited_widget.h"
#include "toolkit/widgets/stateful_widget.h"
#include "toolkit/widgets/stateless_widget.h"
#include "toolkit/widgets/widget.h"
