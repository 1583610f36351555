/*
 * Composes an alert dialog from the inside out: a column of title, content and actions, the
 * painted card around it, the description for screen readers, then the width limits, centring and
 * inset. A missing title or an empty list of actions drops out together with its gap. The dialog
 * holds no state and does not open or close itself.
 */
#include "toolkit/controls/dialog.h"

#include "toolkit/rendering/filled_shape_painter.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

// The width limits hold for the whole card with its padding: less 24 on each side, the parts get
// between 232 and 512.
constexpr double kMinWidth = 280;
constexpr double kMaxWidth = 560;
constexpr double kCornerRadius = 8;
// Keeps the card off the edges of a small window.
constexpr EdgeInsets kInset = EdgeInsets::symmetric(40, 24);
constexpr double kPadding = 24;
constexpr double kTitleGap = 16;
constexpr double kActionsGap = 24;
constexpr double kActionSpacing = 8;
const TextStyle kTitleStyle{.fontSize = 20.0, .fontWeight = FontWeight::w500};

WidgetPtr gap(std::optional<double> width, std::optional<double> height) {
    return std::make_shared<SizedBox>(width, height);
}

WidgetPtr actionsRow(const std::vector<WidgetPtr>& actions) {
    std::vector<WidgetPtr> children;
    for (const WidgetPtr& action : actions) {
        // Spacing goes between actions only, so three actions make five children.
        if (!children.empty()) {
            children.push_back(gap(kActionSpacing, std::nullopt));
        }
        children.push_back(action);
    }
    return std::make_shared<Row>(std::move(children), MainAxisAlignment::end);
}

}  // namespace

AlertDialog::AlertDialog(WidgetPtr title, WidgetPtr content, std::vector<WidgetPtr> actions,
                         KeyPtr key)
    : StatelessWidget(std::move(key)),
      title(std::move(title)),
      content(std::move(content)),
      actions(std::move(actions)) {}

WidgetPtr AlertDialog::build(BuildContext&) const {
    std::vector<WidgetPtr> parts;
    if (title) {
        parts.push_back(std::make_shared<DefaultTextStyle>(kTitleStyle, title));
        parts.push_back(gap(std::nullopt, kTitleGap));
    }
    parts.push_back(content);
    if (!actions.empty()) {
        parts.push_back(gap(std::nullopt, kActionsGap));
        parts.push_back(actionsRow(actions));
    }
    // Stretching gives the row of actions the full width, without which its end alignment could
    // not bring the buttons to the right edge.
    auto body = std::make_shared<Column>(std::move(parts), MainAxisAlignment::start,
                                         CrossAxisAlignment::stretch, MainAxisSize::min);
    auto card = std::make_shared<CustomPaint>(
        // The whole card takes pointer hits, so that a press between its parts
        // never reaches the barrier beneath.
        std::make_shared<FilledShapePainter>(colors::white, kCornerRadius),
        std::make_shared<Padding>(EdgeInsets::all(kPadding), std::move(body)));
    // A title of plain text names the dialog; its text and buttons are
    // the dialog's children.
    const auto* titleText = dynamic_cast<const Text*>(title.get());
    // The name is copied into the closure, which may run after build() has returned. The cast
    // gives null both for a missing title and for a title that is another kind of widget, and the
    // name is then empty.
    auto described = std::make_shared<Semantics>(
        [name = titleText != nullptr ? titleText->text : ""] {
            return SemanticsProperties{.role = SemanticsRole::dialog, .name = name};
        },
        std::move(card));
    return std::make_shared<Padding>(
        kInset, std::make_shared<Center>(std::make_shared<ConstrainedBox>(
                    BoxConstraints(kMinWidth, kMaxWidth, 0, kInfinity), std::move(described))));
}

}  // namespace tk
