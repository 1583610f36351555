#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tabs/tab_button.h"
#include "toolkit/core/change_notifier.h"
#include "toolkit/core/keys.h"

namespace tk {
class Widget;
}

namespace tabs {

// Whether two buttons look the same and offer the same kind of press (an
// action, a menu or none), whatever their callbacks do.
bool looksSame(const TabButton& a, const TabButton& b);

// One tab: its label, its content and its extra buttons. The fields never
// change once made; the record is observable all the same, and a controller
// repeats every notification of its tabs (notifyListeners is public).
class TabData : public tk::ChangeNotifier {
public:
    TabData(std::string text, bool closable, std::shared_ptr<const tk::Widget> content,
            std::optional<std::vector<TabButton>> buttons, bool keepAlive = false,
            std::string semanticLabel = {}, tk::KeyPtr uniqueKey = nullptr);

    // The content area keys the tab's content with it, so that the content
    // keeps its state when the tab changes position. Made fresh for every tab
    // unless its creator gives one: a creator that makes new tabs for the
    // same content can keep that content's state with a key of its own.
    const tk::KeyPtr& uniqueKey() const { return _uniqueKey; }
    // Whether the content stays mounted, hidden, while another tab is selected.
    bool keepAlive() const { return _keepAlive; }
    // Drawn after the label. Unset and empty both mean no extra buttons.
    const std::optional<std::vector<TabButton>>& buttons() const { return _buttons; }
    const std::shared_ptr<const tk::Widget>& content() const { return _content; }
    bool closable() const { return _closable; }
    const std::string& text() const { return _text; }
    // What screen readers call the tab: its text, or this when it has none.
    const std::string& semanticLabel() const { return _text.empty() ? _semanticLabel : _text; }

    // Whether a view built for this tab shows other as well: the same text,
    // content, content identity and buttons that look and act alike.
    bool looksSameAs(const TabData& other) const;

private:
    tk::KeyPtr _uniqueKey;
    bool _keepAlive;
    std::optional<std::vector<TabButton>> _buttons;
    std::shared_ptr<const tk::Widget> _content;
    bool _closable;
    std::string _text;
    std::string _semanticLabel;
};

}  // namespace tabs
