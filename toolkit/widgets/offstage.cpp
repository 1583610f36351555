#include "toolkit/widgets/offstage.h"

namespace tk {
namespace {

class RenderOffstage : public RenderBox {
public:
    explicit RenderOffstage(bool offstage) : _offstage(offstage) {}

    void setOffstage(bool offstage) {
        if (_offstage == offstage) {
            return;
        }
        _offstage = offstage;
        markNeedsLayout();
    }

    void paint(Canvas& canvas, Offset offset) override {
        if (!_offstage) {
            RenderBox::paint(canvas, offset);
        }
    }

    bool hitTest(HitTestResult& result, Offset position) override {
        return !_offstage && RenderBox::hitTest(result, position);
    }

protected:
    void performLayout() override {
        RenderBox::performLayout();
        if (_offstage) {
            setSize(constraints().smallest());
        }
    }

private:
    bool _offstage;
};

class RenderIgnorePointer : public RenderBox {
public:
    bool hitTest(HitTestResult&, Offset) override { return false; }
};

}  // namespace

Offstage::Offstage(bool offstage, WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), {std::move(child)}), offstage(offstage) {}

RenderBoxPtr Offstage::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderOffstage>(offstage);
}

void Offstage::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    static_cast<RenderOffstage&>(renderObject).setOffstage(offstage);
}

IgnorePointer::IgnorePointer(WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), {std::move(child)}) {}

RenderBoxPtr IgnorePointer::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderIgnorePointer>();
}

}  // namespace tk
