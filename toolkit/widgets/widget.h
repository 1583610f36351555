#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/core/keys.h"
#include "toolkit/core/type_name.h"

namespace tk {

class Element;

// An immutable description of a part of the user interface. Widgets are
// shared and never change; rebuilding makes new ones, and the element tree
// decides which existing elements (and their state) they update.
class Widget : public std::enable_shared_from_this<Widget> {
public:
    explicit Widget(KeyPtr key = nullptr) : key(std::move(key)) {}
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual std::unique_ptr<Element> createElement() const = 0;

    // Whether an element showing oldWidget can show newWidget in place: the
    // same dynamic type and equal keys.
    static bool canUpdate(const Widget& oldWidget, const Widget& newWidget);

    const KeyPtr key;
};

using WidgetPtr = std::shared_ptr<const Widget>;

inline std::string widgetTypeName(const Widget& widget) {
    return typeName(typeid(widget));
}

// guarded() with the context "<doing> <widget type>", which is only spelled
// out when fn fails: demangling on every build would cost more than the build.
bool guardedFor(std::string_view doing, const Widget& widget, const std::function<void()>& fn);

}  // namespace tk
