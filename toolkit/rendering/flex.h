#pragma once

#include "toolkit/rendering/render_box.h"

namespace tk {

enum class Axis { horizontal, vertical };

enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAxisAlignment { start, end, center, stretch };
enum class MainAxisSize { min, max };
enum class FlexFit {
    tight,  // the child fills its share of the free space
    loose,  // the child may be smaller than its share
};

struct FlexParentData : ParentData {
    int flex = 0;  // 0: sized by its content
    FlexFit fit = FlexFit::tight;
};

// Lays children out in a row or a column: first those without flex at their
// own size, then the flexible ones in the space left, shared by flex factor.
class RenderFlex : public RenderBox {
public:
    struct Config {
        Axis direction = Axis::horizontal;
        MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
        CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
        MainAxisSize mainAxisSize = MainAxisSize::max;

        bool operator==(const Config&) const = default;
    };

    explicit RenderFlex(Config config) : _config(config) {}
    void setConfig(Config config);

protected:
    void setupParentData(RenderBox& child) override;
    void performLayout() override;

private:
    double _main(Size size) const;
    double _cross(Size size) const;
    BoxConstraints _childConstraints(double minMain, double maxMain) const;

    Config _config;
};

}  // namespace tk
