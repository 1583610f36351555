/*
 * Gives the text form of a tab status, looked up in the name table that is declared beside the
 * enum.
 */
#include "tabs/tab_status.h"

#include "toolkit/core/enum_text.h"

namespace tabs {

std::string toString(TabStatus status) {
    return tk::enumText("TabStatus", kTabStatusNames, status);
}

}  // namespace tabs
