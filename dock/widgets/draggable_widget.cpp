#include "dock/widgets/draggable_widget.h"

#include "toolkit/controls/drag_target.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace dock {
namespace {

constexpr double kFeedbackMinWidth = 30;
constexpr double kFeedbackMaxWidth = 150;
constexpr double kFeedbackPadding = 4;
constexpr tk::Color kFeedbackColor{0xFFE0E0E0};
// Where the pointer holds the feedback, from its top-left corner.
constexpr tk::Offset kFeedbackAnchor{20, 20};

// The label that follows the pointer. Every tab of the workspace carries
// one, and every rebuild makes them anew, but only a started drag shows one:
// its boxes are made then.
class DragFeedback : public tk::StatelessWidget {
public:
    explicit DragFeedback(std::string text) : text(std::move(text)) {}

    tk::WidgetPtr build(tk::BuildContext&) const override {
        return std::make_shared<tk::ConstrainedBox>(
            tk::BoxConstraints(kFeedbackMinWidth, kFeedbackMaxWidth, 0, tk::kInfinity),
            std::make_shared<tk::DecoratedBox>(
                tk::BoxDecoration{.color = kFeedbackColor,
                                  .border = tk::Border::all(
                                      tk::BorderSide{.color = tk::colors::black, .width = 1})},
                std::make_shared<tk::Padding>(tk::EdgeInsets::all(kFeedbackPadding),
                                              std::make_shared<tk::Text>(text))));
    }

    const std::string text;
};

}  // namespace

DraggableWidget::DraggableWidget(std::shared_ptr<DockingDrag> dragModel, tk::KeyPtr key)
    : tk::StatelessWidget(std::move(key)), dragModel(std::move(dragModel)) {}

tk::WidgetPtr DraggableWidget::buildDraggable(const std::shared_ptr<DockingItem>& item,
                                              tk::WidgetPtr tab) const {
    // The callbacks outlive this widget when the drag starts: the view then
    // rebuilds every panel inside its drop zones.
    const std::shared_ptr<DockingDrag> model = dragModel;
    return std::make_shared<tk::Draggable<std::shared_ptr<DockingItem>>>(
        item, std::move(tab), buildFeedback(item->name.value_or("")),
        tk::DraggableCallbacks{
            .onDragStarted = [model] { model->setEnable(true); },
            .onDragEnd = [model](const tk::DraggableDetails&) { model->setEnable(false); },
        },
        kFeedbackAnchor);
}

tk::WidgetPtr DraggableWidget::buildFeedback(const std::string& text) {
    return std::make_shared<DragFeedback>(text);
}

}  // namespace dock
