/*
 * Fills in a tab's record and compares tabs by what a view would show, handing each pair of
 * buttons to looksSame.
 */
#include "tabs/tab_data.h"

#include <algorithm>

namespace tabs {

TabData::TabData(std::string text, bool closable, std::shared_ptr<const tk::Widget> content,
                 std::optional<std::vector<TabButton>> buttons, bool keepAlive,
                 std::string semanticLabel, tk::KeyPtr uniqueKey)
    : _uniqueKey(uniqueKey ? std::move(uniqueKey) : tk::makeUniqueKey()),
      _keepAlive(keepAlive),
      _buttons(std::move(buttons)),
      _content(std::move(content)),
      _closable(closable),
      _text(std::move(text)),
      _semanticLabel(std::move(semanticLabel)) {}

bool looksSame(const TabButton& a, const TabButton& b) {
    return a.name == b.name && bool(a.onPressed) == bool(b.onPressed) &&
           bool(a.menuBuilder) == bool(b.menuBuilder) && a.icon.drawsSameAs(b.icon);
}

bool TabData::looksSameAs(const TabData& other) const {
    // Stands in for an unset list, so that unset and empty compare equal.
    static const std::vector<TabButton> none;
    const std::vector<TabButton>& mine = _buttons ? *_buttons : none;
    const std::vector<TabButton>& theirs = other._buttons ? *other._buttons : none;
    // Content is compared by pointer, so equal widgets built separately count as different. The
    // stored _semanticLabel matters only when both texts are empty, since semanticLabel()
    // otherwise answers the text. This form of std::equal also checks the lengths: one button
    // against two is false.
    return _text == other._text && _closable == other._closable && _content == other._content &&
           _keepAlive == other._keepAlive && semanticLabel() == other.semanticLabel() &&
           tk::keysEqual(_uniqueKey, other._uniqueKey) &&
           std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                      [](const TabButton& a, const TabButton& b) { return looksSame(a, b); });
}

}  // namespace tabs
