#include "tabs/tab_data.h"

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

}  // namespace tabs
