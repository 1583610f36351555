/*
 * Checks a divider thickness once, at construction, and answers the same default theme whatever
 * the context.
 */
#include "split/theme.h"

#include "toolkit/core/errors.h"

namespace split {

MultiSplitViewThemeData::MultiSplitViewThemeData(double dividerThickness)
    : _dividerThickness(dividerThickness) {
    // Written so that NaN is refused too.
    if (!(dividerThickness > 0)) {
        throw tk::Exception("The thickness of the divider must be positive.");
    }
}

const MultiSplitViewThemeData& MultiSplitViewTheme::of(const tk::BuildContext&) {
    return _defaultTheme();
}

const MultiSplitViewThemeData& MultiSplitViewTheme::_defaultTheme() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const MultiSplitViewThemeData theme;
    return theme;
}

}  // namespace split
