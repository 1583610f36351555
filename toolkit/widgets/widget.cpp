/*
 * Decides whether an element may take a new widget, and runs callbacks so that whatever they throw
 * becomes an error report and a false result.
 */
#include "toolkit/widgets/widget.h"

#include "toolkit/core/error_report.h"

namespace tk {

bool Widget::canUpdate(const Widget& oldWidget, const Widget& newWidget) {
    return typeid(oldWidget) == typeid(newWidget) && keysEqual(oldWidget.key, newWidget.key);
}

bool guardedFor(std::string_view doing, const Widget& widget, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        reportError(std::current_exception(), std::string(doing) + " " + widgetTypeName(widget));
        return false;
    }
}

}  // namespace tk
