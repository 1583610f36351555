#include "toolkit/widgets/focus.h"

#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"

namespace tk {
namespace {

class FocusScopeState : public State<FocusScope> {
public:
    void initState() override { _attach(); }

    void didUpdateWidget(const FocusScope& oldWidget) override {
        if (oldWidget.node != widget().node) {
            _detach(*oldWidget.node);
            _attach();
        }
    }

    void dispose() override { _detach(*widget().node); }

    WidgetPtr build(BuildContext&) override { return widget().child; }

private:
    // A scope that its owner attached already (a route, at its push) stays
    // where it is, and stays there after this widget.
    void _attach() {
        _attachedHere = widget().node->scope() == nullptr;
        if (_attachedHere) {
            attachFocus(*widget().node, context());
        }
    }

    void _detach(FocusScopeNode& node) {
        if (FocusScopeNode* parent = node.scope(); parent != nullptr && _attachedHere) {
            parent->detach(node);
        }
    }

    bool _attachedHere = false;
};

}  // namespace

FocusScopeNode& nearestFocusScope(const BuildContext& context) {
    if (const auto* scope = context.findAncestorWidgetOfExactType<FocusScope>()) {
        return *scope->node;
    }
    return context.binding().focus().rootScope();
}

void attachFocus(FocusNode& node, const BuildContext& context) {
    FocusScopeNode& scope = nearestFocusScope(context);
    if (node.scope() != &scope) {
        scope.attach(node);
    }
}

bool requestFocus(FocusNode& node, const BuildContext& context) {
    attachFocus(node, context);
    return node.requestFocus();
}

std::optional<Rect> windowRectOf(const BuildContext& context) {
    const RenderBox* box = context.mounted() ? context.findRenderObject() : nullptr;
    if (box == nullptr || !box->attached() || !box->hasConstraints()) {
        return std::nullopt;
    }
    return Rect::fromOffsetSize(box->localToGlobal(), box->size());
}

FocusScope::FocusScope(std::shared_ptr<FocusScopeNode> node, WidgetPtr child, KeyPtr key)
    : StatefulWidget(std::move(key)), node(std::move(node)), child(std::move(child)) {}

std::unique_ptr<StateBase> FocusScope::createState() const {
    return std::make_unique<FocusScopeState>();
}

FocusRing::FocusRing(bool visible, WidgetPtr child, KeyPtr key)
    : StatelessWidget(std::move(key)), visible(visible), child(std::move(child)) {}

WidgetPtr FocusRing::build(BuildContext&) const {
    BoxDecoration decoration;
    if (visible) {
        decoration.border = Border::all(BorderSide{kColor, kWidth});
    }
    return std::make_shared<DecoratedBox>(decoration, child);
}

}  // namespace tk
