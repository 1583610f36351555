/*
 * Builds the text from the type's name and the header's name table.
 */
#include "tabs/theme/vertical_alignment.h"

#include "toolkit/core/enum_text.h"

namespace tabs {

std::string toString(VerticalAlignment alignment) {
    return tk::enumText("VerticalAlignment", kVerticalAlignmentNames, alignment);
}

}  // namespace tabs
