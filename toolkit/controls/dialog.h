#pragma once

#include <optional>
#include <vector>

#include "toolkit/controls/navigator.h"

namespace tk {

// Opens a modal route with the dialog that builder makes, over a translucent
// dark barrier; a tap on the barrier closes it without a result when
// barrierDismissible. The future answers what the dialog is popped with.
template <typename T>
Future<std::optional<T>> showDialog(NavigatorState& navigator, WidgetBuilder builder,
                                    bool barrierDismissible = true) {
    return navigator.push<T>(std::make_shared<ModalRoute>(std::move(builder), barrierDismissible));
}

// The same in the nearest navigator above context.
template <typename T>
Future<std::optional<T>> showDialog(BuildContext& context, WidgetBuilder builder,
                                    bool barrierDismissible = true) {
    return showDialog<T>(Navigator::of(context), std::move(builder), barrierDismissible);
}

// A white rounded card centred in the space it is given: an optional title,
// the content below it and the row of actions at the bottom right.
class AlertDialog : public StatelessWidget {
public:
    AlertDialog(WidgetPtr title, WidgetPtr content, std::vector<WidgetPtr> actions,
                KeyPtr key = nullptr);
    WidgetPtr build(BuildContext& context) const override;

    const WidgetPtr title;
    const WidgetPtr content;
    const std::vector<WidgetPtr> actions;
};

}  // namespace tk
