#pragma once

#include <functional>

#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// A message that travels up the element tree from where it is dispatched,
// offered to each NotificationListener on the way, nearest first, until one
// consumes it.
class Notification {
public:
    virtual ~Notification() = default;
    // Starts at the ancestors of context.
    void dispatch(BuildContext& context) const;
};

class NotificationListenerBase : public ProxyWidget {
public:
    using ProxyWidget::ProxyWidget;
    std::unique_ptr<Element> createElement() const override;
    // Answers whether the notification is consumed (travels no further).
    virtual bool handle(const Notification& notification) const = 0;
};

// Listens for notifications of type T (and types derived from it) coming up
// from its subtree. onNotification answers true to consume one.
template <typename T>
class NotificationListener : public NotificationListenerBase {
public:
    NotificationListener(std::function<bool(const T&)> onNotification, WidgetPtr child,
                         KeyPtr key = nullptr)
        : NotificationListenerBase(std::move(key), std::move(child)),
          onNotification(std::move(onNotification)) {}

    bool handle(const Notification& notification) const override {
        const auto* typed = dynamic_cast<const T*>(&notification);
        return typed != nullptr && onNotification && onNotification(*typed);
    }

    const std::function<bool(const T&)> onNotification;
};

// Sent by SizeChangedLayoutNotifier when its size changes.
class SizeChangedLayoutNotification : public Notification {};

// Dispatches a SizeChangedLayoutNotification from its place whenever a
// layout gives it another size than the previous one (not on the first
// layout). Listeners run during layout: they must not rebuild synchronously
// (setState is fine: it takes effect in the next frame).
class SizeChangedLayoutNotifier : public RenderObjectWidget {
public:
    explicit SizeChangedLayoutNotifier(WidgetPtr child, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
};

}  // namespace tk
