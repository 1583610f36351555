#pragma once

#include <functional>
#include <optional>

#include "toolkit/rendering/render_box.h"

namespace tk {

// Sized like its child, it calls back after every layout that gave it
// another size than the one before; its first layout is no change.
class RenderSizeChangedWithCallback : public RenderBox {
public:
    explicit RenderSizeChangedWithCallback(std::function<void()> onChanged)
        : _onChanged(std::move(onChanged)) {}

protected:
    void performLayout() override;

private:
    std::function<void()> _onChanged;
    std::optional<Size> _previous;
};

}  // namespace tk
