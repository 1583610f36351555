/*
 * Passes notifications up through the ancestor elements and creates the element and render box
 * that listeners and the size notifier need. A size change reported by the box becomes a dispatch
 * from the notifier's own element.
 */
#include "toolkit/widgets/notification.h"

#include "toolkit/core/error_report.h"
#include "toolkit/rendering/size_changed_box.h"

namespace tk {

void Notification::dispatch(BuildContext& context) const {
    context.visitAncestorElements([this](Element& element) {
        const auto* listener = dynamic_cast<const NotificationListenerBase*>(&element.widget());
        // True lets the walk go on to the next ancestor, false ends it.
        if (listener == nullptr) {
            return true;
        }
        // Starts out false, so a handler that throws hasn't consumed the notification.
        bool consumed = false;
        guarded("while handling a notification", [&] { consumed = listener->handle(*this); });
        return !consumed;
    });
}

std::unique_ptr<Element> NotificationListenerBase::createElement() const {
    return std::make_unique<ProxyElement>(*this);
}

SizeChangedLayoutNotifier::SizeChangedLayoutNotifier(WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)) {}

RenderBoxPtr SizeChangedLayoutNotifier::createRenderObject(BuildContext& context) const {
    // The box lays out only while its element is in the tree.
    return std::make_shared<RenderSizeChangedWithCallback>(
        [element = &context] { SizeChangedLayoutNotification().dispatch(*element); });
}

}  // namespace tk
