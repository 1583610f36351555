/*
 * Builds the divider as an empty box that expands to the strip it is placed in; axis and theme are
 * stored on the widget, and the build reads neither.
 */
#include "split/divider_widget.h"

#include "toolkit/widgets/basic.h"

namespace split {
namespace {

class DividerWidgetState : public tk::State<DividerWidget> {
public:
    tk::WidgetPtr build(tk::BuildContext&) override { return tk::SizedBox::expand(); }
};

}  // namespace

DividerWidget::DividerWidget(tk::Axis axis, MultiSplitViewThemeData themeData, tk::KeyPtr key)
    : tk::StatefulWidget(std::move(key)), axis(axis), themeData(themeData) {}

std::unique_ptr<tk::StateBase> DividerWidget::createState() const {
    return std::make_unique<DividerWidgetState>();
}

}  // namespace split
