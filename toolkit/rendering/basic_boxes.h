#pragma once

#include <functional>
#include <optional>

#include "toolkit/core/geometry.h"
#include "toolkit/rendering/alignment.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

// Adds limits of its own to the ones the parent gives (clamped to them).
class RenderConstrainedBox : public RenderBox {
public:
    explicit RenderConstrainedBox(const BoxConstraints& additional) : _additional(additional) {}
    void setAdditionalConstraints(const BoxConstraints& additional);

protected:
    void performLayout() override;

private:
    BoxConstraints _additional;
};

// Keeps the insets free around its child.
class RenderPadding : public RenderBox {
public:
    explicit RenderPadding(const EdgeInsets& padding) : _padding(padding) {}
    void setPadding(const EdgeInsets& padding);

protected:
    void performLayout() override;

private:
    EdgeInsets _padding;
};

// Places its child at an alignment. Unbounded or factored dimensions shrink
// to the child (times the factor); bounded ones take the maximum.
class RenderAlign : public RenderBox {
public:
    RenderAlign(Alignment alignment, std::optional<double> widthFactor,
                std::optional<double> heightFactor);
    void setAlignment(Alignment alignment);
    void setFactors(std::optional<double> widthFactor, std::optional<double> heightFactor);

protected:
    void performLayout() override;

private:
    Alignment _alignment;
    std::optional<double> _widthFactor;
    std::optional<double> _heightFactor;
};

// Runs a callback during layout whenever its constraints differ from the
// ones of the last run (by BoxConstraints::equals) or a run was requested,
// then sizes itself like its child. The callback may replace the children.
class RenderLayoutBuilder : public RenderBox {
public:
    using Callback = std::function<void(const BoxConstraints&)>;

    void setCallback(Callback callback) { _callback = std::move(callback); }
    // The next layout runs the callback even with equal constraints.
    void markNeedsBuild();

protected:
    void performLayout() override;

private:
    Callback _callback;
    std::unique_ptr<BoxConstraints> _lastBuilt;
    bool _needsBuild = true;
};

}  // namespace tk
