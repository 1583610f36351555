#include "split/multi_split_view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "split/divider_widget.h"
#include "split/sizes_cache.h"
#include "split/theme.h"
#include "toolkit/core/errors.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/pointer_widgets.h"

namespace split {
namespace {

// Where a divider drag started, for the divider between pane i and pane i+1.
// Every update works from these values and the total displacement, so the
// pair keeps its sum and no other pane moves.
struct InitialDrag {
    int dividerIndex;
    // Measured along the axis in the view's own coordinates, like the positions it is compared
    // with.
    double initialDragPos;
    double initialChild1Size;
    double initialChild2Size;
    double minimalChild1Size;
    double minimalChild2Size;
    // When this reaches sumSizes the pair has no space to trade, and updates do nothing.
    double sumMinimals;
    double sumSizes;
    // True when the drag began before the point where pane 1 has its minimal size. Moves towards
    // the start are then ignored, and the flag clears once pane 1 has grown past its minimum.
    bool posBeforeMinimalChild1;
    // The same for pane 2 and moves towards the end.
    bool posAfterMinimalChild2;
};

// Distances of a placed box's edges from the split view's edges.
struct DistanceFrom {
    double top;
    double left;
    double right;
    double bottom;
};

// The key of the box that places a pane: equal where the pane's keys are
// equal, so that panes are matched by their keys, but never the pane's key
// itself, which a global key allows on one widget only.
class PaneBoxKey final : public tk::Key {
public:
    explicit PaneBoxKey(tk::KeyPtr paneKey) : _paneKey(std::move(paneKey)) {}

    bool equals(const tk::Key& other) const override {
        const auto* box = dynamic_cast<const PaneBoxKey*>(&other);
        return box != nullptr && _paneKey->equals(*box->_paneKey);
    }
    size_t hash() const override { return _paneKey->hash(); }
    std::string toString() const override { return "[pane " + _paneKey->toString() + "]"; }

private:
    tk::KeyPtr _paneKey;
};

tk::KeyPtr paneBoxKey(const tk::KeyPtr& paneKey) {
    return paneKey ? std::make_shared<const PaneBoxKey>(paneKey) : nullptr;
}

}  // namespace

// Named (not anonymous) because the controller befriends it.
class MultiSplitViewState : public tk::State<MultiSplitView> {
public:
    void initState() override { _adopt(widget().controller); }

    void didUpdateWidget(const MultiSplitView&) override {
        const auto& controller = widget().controller;
        // A controller that compares equal to the current one changes nothing: the state keeps the
        // object it already listens to.
        if (_controller != nullptr && *controller == *_controller) {
            return;
        }
        _unstamp();
        _unlisten();
        // Cleared before adopting, so if the new controller is refused the view builds an empty
        // box and no longer shows the old one.
        _controller = nullptr;
        // The sizes cache stays: with the same pane count and extent the new
        // controller's weights show only once the cache is replaced.
        _adopt(controller);
    }

    // The controller is free for another view from here on, even if this
    // state comes back into the tree.
    void deactivate() override { _unstamp(); }

    void dispose() override { _unlisten(); }

    tk::WidgetPtr build(tk::BuildContext& context) override {
        if (widget().children.empty() || _controller == nullptr) {
            return tk::SizedBox::expand();
        }
        const MultiSplitViewThemeData theme = MultiSplitViewTheme::of(context);
        // The pane sizes depend on the extent, which is known only during layout, so the boxes are
        // built inside the LayoutBuilder.
        return std::make_shared<tk::LayoutBuilder>(
            [this, theme](tk::BuildContext&, const tk::BoxConstraints& constraints) {
                return _layout(constraints, theme);
            });
    }

private:
    bool _horizontal() const { return widget().axis == tk::Axis::horizontal; }
    // The state's address serves as its identity, since two states alive at once cannot share one.
    std::size_t _identityHash() const { return reinterpret_cast<std::size_t>(this); }

    void _stateHashCodeValidation(const MultiSplitViewController& controller) const {
        if (controller._stateHashCode && *controller._stateHashCode != _identityHash()) {
            throw tk::StateError(
                "It is not allowed to share MultiSplitViewController between MultiSplitView "
                "instances.");
        }
    }

    // Validates before taking the controller, so a refused controller stays
    // with the view that shows it.
    void _adopt(const std::shared_ptr<MultiSplitViewController>& controller) {
        _stateHashCodeValidation(*controller);
        _controller = controller;
        _controller->_stateHashCode = _identityHash();
        _listener = _controller->addListener([this] { _rebuild(); });
    }

    void _unstamp() {
        // Only this state's own stamp is removed; after deactivate() another view may have put its
        // stamp on the controller.
        if (_controller != nullptr && _controller->_stateHashCode == _identityHash()) {
            _controller->_stateHashCode.reset();
        }
    }

    void _unlisten() {
        if (_controller != nullptr && _listener) {
            _controller->removeListener(*_listener);
        }
        _listener.reset();
    }

    // A drag works from the sizes it started with: once those are gone, it
    // ends, and the panes show the new sizes instead.
    void _rebuild() {
        _sizesCache.reset();
        _initialDrag.reset();
        setState();
    }

    tk::WidgetPtr _layout(const tk::BoxConstraints& constraints,
                          const MultiSplitViewThemeData& theme) {
        const auto& children = widget().children;
        const int count = static_cast<int>(children.size());
        const double extent = _horizontal() ? constraints.maxWidth : constraints.maxHeight;
        const double thickness = theme.dividerThickness();

        _controller->fixWeights(count);
        if (!_sizesCache || _sizesCache->childrenCount != count ||
            _sizesCache->fullSize != extent) {
            _sizesCache.emplace(_controller->areas(), extent);
            _initialDrag.reset();
        }

        std::vector<tk::WidgetPtr> boxes;
        double start = 0;
        for (int i = 0; i < count; ++i) {
            const double size = _sizesCache->sizes[i];
            const bool last = i == count - 1;
            // The last pane of a vertical view rounds, so that it reaches the
            // bottom edge where flooring would leave a gap.
            const bool round = last && !_horizontal();
            boxes.push_back(_buildPositioned(_span(start, extent - size - start), round,
                                             std::make_shared<tk::ClipRect>(children[i]),
                                             paneBoxKey(children[i]->key)));
            if (!last) {
                boxes.push_back(
                    _buildPositioned(_span(start + size, (extent - size - start) - thickness),
                                     false, _divider(i, theme), nullptr));
                start = start + size + thickness;
            }
        }
        _reportWeightChange();
        return std::make_shared<tk::Stack>(std::move(boxes), tk::Alignment::topLeft,
                                           tk::StackFit::expand);
    }

    // A box that starts at distance `from` from the leading edge along the
    // axis and ends at distance `to` from the trailing edge, across the
    // whole view.
    DistanceFrom _span(double from, double to) const {
        if (_horizontal()) {
            return {.top = 0, .left = from, .right = to, .bottom = 0};
        }
        return {.top = from, .left = 0, .right = 0, .bottom = to};
    }

    // Sizes that come from weights (after a restore, say) meet the sizes a
    // drag gave only to their last digits: a distance a hair below a whole
    // pixel is that pixel, or the pane would move by one.
    static double _convert(double value, bool round) {
        constexpr double kDigitsOfWeights = 1e-6;
        return round ? std::round(value) : std::floor(value + kDigitsOfWeights);
    }

    static tk::WidgetPtr _buildPositioned(const DistanceFrom& distance, bool round,
                                          tk::WidgetPtr child, tk::KeyPtr key) {
        return std::make_shared<tk::Positioned>(
            tk::PositionedEdges{.left = _convert(distance.left, round),
                                .top = _convert(distance.top, round),
                                .right = _convert(distance.right, round),
                                .bottom = _convert(distance.bottom, round)},
            std::move(child), std::move(key));
    }

    tk::WidgetPtr _divider(int index, const MultiSplitViewThemeData& theme) {
        tk::DragHandlers drag{
            .onStart =
                [this, index,
                 thickness = theme.dividerThickness()](const tk::DragStartDetails& details) {
                    _onDragStart(index, _alongAxis(details.globalPosition), thickness);
                },
            .onUpdate =
                [this, index](const tk::DragUpdateDetails& details) {
                    _onDragUpdate(index, _alongAxis(details.globalPosition));
                },
            .onEnd = [this, index](const tk::DragEndDetails&) { _onDragEnd(index); },
        };
        tk::GestureHandlers handlers;
        (_horizontal() ? handlers.horizontalDrag : handlers.verticalDrag) = std::move(drag);
        const tk::Axis dividerAxis = _horizontal() ? tk::Axis::vertical : tk::Axis::horizontal;
        return std::make_shared<tk::MouseRegion>(
            tk::MouseRegionHandlers{.cursor = _horizontal() ? tk::MouseCursor::resizeColumn
                                                            : tk::MouseCursor::resizeRow},
            std::make_shared<tk::GestureDetector>(
                std::move(handlers), std::make_shared<DividerWidget>(dividerAxis, theme),
                tk::HitTestBehavior::translucent));
    }

    // The coordinate of a window position along the axis, in the view's own
    // coordinates.
    double _alongAxis(tk::Offset globalPosition) const {
        // The divider moves under the pointer during a drag, so positions are taken relative to
        // the whole view and not to the divider.
        const tk::Offset local = context().findRenderObject()->globalToLocal(globalPosition);
        return _horizontal() ? local.dx : local.dy;
    }

    void _onDragStart(int index, double position, double thickness) {
        if (!_sizesCache) {
            return;
        }
        const auto& sizes = _sizesCache->sizes;
        const auto& minimalSizes = _sizesCache->minimalSizes;
        const double size1 = sizes[index];
        const double size2 = sizes[index + 1];
        const double minimal1 = minimalSizes[index];
        const double minimal2 = minimalSizes[index + 1];
        double startLimit = 0;
        double endLimit = 0;
        for (int j = 0; j < index; ++j) {
            startLimit += sizes[j] + thickness;
            endLimit += sizes[j] + thickness;
        }
        startLimit += minimal1;
        endLimit = std::max(startLimit, endLimit + size1 + thickness + size2 - minimal2);
        _initialDrag = InitialDrag{
            .dividerIndex = index,
            .initialDragPos = position,
            .initialChild1Size = size1,
            .initialChild2Size = size2,
            .minimalChild1Size = minimal1,
            .minimalChild2Size = minimal2,
            .sumMinimals = minimal1 + minimal2,
            .sumSizes = size1 + size2,
            .posBeforeMinimalChild1 =
                position<startLimit, .posAfterMinimalChild2 = position> endLimit,
        };
    }

    // Only the latest drag moves panes: a second pointer on another divider
    // ends the first, whose pair would no longer keep its sum.
    void _onDragUpdate(int index, double position) {
        if (!_dragging(index)) {
            return;
        }
        InitialDrag& drag = *_initialDrag;
        const double diff = position - drag.initialDragPos;
        if (diff == 0 || drag.sumMinimals >= drag.sumSizes) {
            return;
        }
        double child1 = 0;
        double child2 = 0;
        if (diff < 0) {
            if (drag.posBeforeMinimalChild1) {
                return;
            }
            child1 = std::max(drag.minimalChild1Size, drag.initialChild1Size + diff);
            child2 = drag.sumSizes - child1;
            if (drag.posAfterMinimalChild2) {
                if (child2 > drag.minimalChild2Size) {
                    drag.posAfterMinimalChild2 = false;
                }
            } else if (child2 < drag.minimalChild2Size) {
                child1 -= drag.minimalChild2Size - child2;
                child2 = drag.minimalChild2Size;
            }
        } else {
            if (drag.posAfterMinimalChild2) {
                return;
            }
            child2 = std::max(drag.minimalChild2Size, drag.initialChild2Size - diff);
            child1 = drag.sumSizes - child2;
            if (drag.posBeforeMinimalChild1) {
                if (child1 > drag.minimalChild1Size) {
                    drag.posBeforeMinimalChild1 = false;
                }
            } else if (child1 < drag.minimalChild1Size) {
                child2 -= drag.minimalChild1Size - child1;
                child1 = drag.minimalChild1Size;
            }
        }
        if (child1 >= 0 && child2 >= 0) {
            setState([&] {
                _sizesCache->sizes[index] = child1;
                _sizesCache->sizes[index + 1] = child2;
            });
        }
    }

    // The weights are all computed before any is stored, so a failure
    // leaves the controller as it was. Without room for the panes no weight
    // follows from their sizes (0 / 0), and the weights stay.
    void _onDragEnd(int index) {
        if (!_dragging(index)) {
            return;
        }
        _initialDrag.reset();
        if (_sizesCache->areasSize == 0) {
            return;
        }
        std::vector<Area> areas;
        for (std::size_t k = 0; k < _controller->areas().size(); ++k) {
            areas.emplace_back(
                Area::Values{.weight = _sizesCache->sizes.at(k) / _sizesCache->areasSize});
        }
        _controller->_areas = std::move(areas);
        setState();
    }

    bool _dragging(int index) const {
        return _initialDrag && _initialDrag->dividerIndex == index && _sizesCache;
    }

    // The first pass of a state only records the hash. The callback runs as
    // a task so that the application's reaction stays out of the layout.
    void _reportWeightChange() {
        const std::size_t hash = _controller->weightsHashCode();
        const auto& onWeightChange = widget().onWeightChange;
        if (_lastWeightsHashCode && *_lastWeightsHashCode != hash && onWeightChange) {
            context().binding().loop().postTask(onWeightChange);
        }
        // Recorded even without a callback, so one that is added later is not called for an
        // earlier change.
        _lastWeightsHashCode = hash;
    }

    std::shared_ptr<MultiSplitViewController> _controller;
    std::optional<tk::ListenerHandle> _listener;
    std::optional<InitialDrag> _initialDrag;
    // Pane sizes and minimums in pixels, indexed like the children; empty until the first layout
    // and after a controller notification.
    std::optional<SizesCache> _sizesCache;
    std::optional<std::size_t> _lastWeightsHashCode;
};

MultiSplitView::MultiSplitView(tk::Axis axis, std::vector<tk::WidgetPtr> children,
                               std::shared_ptr<MultiSplitViewController> controller,
                               std::function<void()> onWeightChange, tk::KeyPtr key)
    : tk::StatefulWidget(std::move(key)),
      axis(axis),
      children(std::move(children)),
      controller(std::move(controller)),
      onWeightChange(std::move(onWeightChange)) {
    // Checks the member, because the parameter of the same name has been moved from and is null by
    // now.
    if (this->controller == nullptr) {
        throw tk::ArgumentError("A MultiSplitView needs a controller.");
    }
    // Rejected here because the layout reads each child's key without a null check.
    if (std::find(this->children.begin(), this->children.end(), nullptr) != this->children.end()) {
        throw tk::ArgumentError("The children of a MultiSplitView cannot be null.");
    }
}

std::unique_ptr<tk::StateBase> MultiSplitView::createState() const {
    return std::make_unique<MultiSplitViewState>();
}

}  // namespace split
