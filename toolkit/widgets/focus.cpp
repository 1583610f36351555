/*
 * Connects focus nodes to the element tree and draws the focus ring. nearestFocusScope finds the
 * enclosing scope, or the binding's root scope if there is none; attachFocus puts a node there and
 * requestFocus attaches before asking for focus. FocusScopeState uses the same path to attach its
 * own scope node, and detaches it only if it did the attaching.
 */
#include "toolkit/widgets/focus.h"

#include "toolkit/rendering/basic_boxes.h"
#include "toolkit/rendering/painting_boxes.h"
#include "toolkit/widgets/binding.h"

namespace tk {
namespace {

class RenderFocusRing : public RenderPadding {
public:
    RenderFocusRing(bool visible, const EdgeInsets& padding)
        : RenderPadding(padding), _visible(visible) {}

    void setVisible(bool visible) {
        if (visible != _visible) {
            _visible = visible;
            // A repaint is enough: the padding takes up its room whether or not the ring shows, so
            // the layout does not change.
            markNeedsPaint();
        }
    }

    void paint(Canvas& canvas, Offset offset) override {
        if (_visible) {
            paintBoxDecoration(
                canvas, Rect::fromOffsetSize(offset, size()),
                {.border = Border::all(BorderSide{FocusRing::kColor, FocusRing::kWidth})});
        }
        // Painted after the border, so the child lies on top where they overlap.
        paintChildren(canvas, offset);
    }

private:
    bool _visible;
};

class FocusScopeState : public State<FocusScope> {
public:
    void initState() override { _attach(); }

    void didUpdateWidget(const FocusScope& oldWidget) override {
        if (oldWidget.node != widget().node) {
            // The old node goes first, while _attachedHere still describes it; _attach overwrites
            // the flag for the new node.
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
        // The scope is read from the node now rather than remembered, so the node is detached from
        // wherever it currently is.
        if (FocusScopeNode* parent = node.scope(); parent != nullptr && _attachedHere) {
            parent->detach(node);
        }
    }

    bool _attachedHere = false;
};

}  // namespace

// The search starts at the parent, so a FocusScope asking from its own element gets the scope
// around it, not itself.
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
    // An unmounted context is not asked for its render object. The result is also empty when there
    // is no box, or when the box is detached or has no constraints yet.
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

FocusRing::FocusRing(bool visible, WidgetPtr child, EdgeInsets padding, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)), visible(visible), padding(padding) {}

RenderBoxPtr FocusRing::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderFocusRing>(visible, padding);
}

void FocusRing::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    // The cast relies on createRenderObject making a RenderFocusRing.
    auto& ring = static_cast<RenderFocusRing&>(renderObject);
    ring.setVisible(visible);
    ring.setPadding(padding);
}

}  // namespace tk
