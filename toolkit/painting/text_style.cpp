/*
 * Layers partial text styles: fields set in the inner style win, the rest stay.
 */
#include "toolkit/painting/text_style.h"

namespace tk {

TextStyle TextStyle::merge(const TextStyle& other) const {
    // The copy also keeps this style's own inherit flag; other's is ignored.
    TextStyle result = *this;
    if (other.color) result.color = other.color;
    if (other.fontSize) result.fontSize = other.fontSize;
    if (other.fontFamily) result.fontFamily = other.fontFamily;
    if (other.fontWeight) result.fontWeight = other.fontWeight;
    return result;
}

TextStyle TextStyle::resolve(const TextStyle& surrounding) const {
    return inherit ? surrounding.merge(*this) : *this;
}

}  // namespace tk
