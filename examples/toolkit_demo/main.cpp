// A tour of the toolkit in a real window: boxes that toggle when clicked, a
// box to drag sideways, a hover region with its own cursor and a text field.
// Closing the window ends the program.
//
// tests/examples/toolkit_demo_e2e.sh drives this window and samples its
// pixels: keep the sizes and colours below in step with it.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/errors.h"
#include "toolkit/platform/sdl_window.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/pointer_widgets.h"
#include "toolkit/widgets/text.h"
#include "toolkit/controls/text_field.h"

namespace {

using namespace tk;

constexpr Size kWindowSize{640, 400};
constexpr double kGap = 16;
constexpr double kHeaderHeight = 48;
constexpr double kFooterHeight = 32;
constexpr double kRowHeight = 64;
constexpr Size kTapBoxSize{96, kRowHeight};
constexpr Size kDragBoxSize{96, kRowHeight};
constexpr Size kHoverBoxSize{192, kRowHeight};
constexpr int kTapBoxCount = 3;

namespace palette {
constexpr Color background{0xFFFAFAFA};
constexpr Color header{0xFF37474F};
constexpr Color tapOff{0xFFB0BEC5};
constexpr Color tapOn{0xFFFF8F00};
constexpr Color track{0xFFE3E8EB};
constexpr Color dragBox{0xFF3949AB};
constexpr Color hover{0xFFE0F2F1};
constexpr Color hovered{0xFF26A69A};
constexpr Color field = colors::white;
constexpr Color fieldBorder{0xFFB0BEC5};
constexpr Color ink{0xFF212121};
constexpr Color footer{0xFFECEFF1};
constexpr Color footerInk{0xFF607D8B};
constexpr Color onDark = colors::white;
}  // namespace palette

template <typename W, typename... Args>
WidgetPtr make(Args&&... args) {
    return std::make_shared<W>(std::forward<Args>(args)...);
}

WidgetPtr label(std::string text, Color color, double fontSize = 14,
                FontWeight weight = FontWeight::normal) {
    return make<Text>(std::move(text),
                      TextStyle{.color = color, .fontSize = fontSize, .fontWeight = weight});
}

// A box of a fixed size filled with color, its child centred.
WidgetPtr filledBox(Size size, Color color, WidgetPtr child = nullptr) {
    return make<SizedBox>(
        size.width, size.height,
        make<DecoratedBox>(BoxDecoration{.color = color}, child ? make<Center>(child) : nullptr));
}

WidgetPtr horizontalGap() {
    return make<SizedBox>(kGap, std::nullopt);
}
WidgetPtr verticalGap() {
    return make<SizedBox>(std::nullopt, kGap);
}

// Taps: each box toggles its colour, and every click is counted.
class TapBoxes : public StatefulWidget {
public:
    std::unique_ptr<StateBase> createState() const override;
};

class TapBoxesState : public State<TapBoxes> {
public:
    WidgetPtr build(BuildContext&) override {
        std::vector<WidgetPtr> children;
        for (int i = 0; i < kTapBoxCount; ++i) {
            const Color color = _on[i] ? palette::tapOn : palette::tapOff;
            children.push_back(make<GestureDetector>(
                GestureHandlers{.onTap = [this, i] { setState([&] { _toggle(i); }); }},
                filledBox(kTapBoxSize, color,
                          label("Box " + std::to_string(i + 1), palette::ink))));
            children.push_back(horizontalGap());
        }
        children.push_back(label("Clicks: " + std::to_string(_clicks), palette::ink));
        return make<Row>(std::move(children));
    }

private:
    void _toggle(int i) {
        _on[i] = !_on[i];
        ++_clicks;
    }

    std::vector<bool> _on = std::vector<bool>(kTapBoxCount, false);
    int _clicks = 0;
};

std::unique_ptr<StateBase> TapBoxes::createState() const {
    return std::make_unique<TapBoxesState>();
}

// A horizontal drag moves the box along its track; vertical movement of the
// pointer is ignored by the axis-locked recognizer.
class DragTrack : public StatefulWidget {
public:
    std::unique_ptr<StateBase> createState() const override;
};

class DragTrackState : public State<DragTrack> {
public:
    WidgetPtr build(BuildContext&) override {
        GestureHandlers drag;
        drag.horizontalDrag.onUpdate = [this](const DragUpdateDetails& details) {
            setState([&] { _moveBy(details.delta.dx); });
        };
        auto box = make<GestureDetector>(
            drag, filledBox(kDragBoxSize, palette::dragBox, label("Drag me", palette::onDark)));
        return make<SizedBox>(
            std::nullopt, kRowHeight,
            make<Stack>(std::vector<WidgetPtr>{
                Positioned::fill(make<DecoratedBox>(BoxDecoration{.color = palette::track})),
                make<Positioned>(PositionedEdges{.left = _left, .top = 0}, box),
            }));
    }

private:
    // Kept on the track, whose width is known only after layout.
    void _moveBy(double dx) {
        const double trackWidth = context().findRenderObject()->size().width;
        _left = std::clamp(_left + dx, 0.0, std::max(0.0, trackWidth - kDragBoxSize.width));
    }

    double _left = 0;
};

std::unique_ptr<StateBase> DragTrack::createState() const {
    return std::make_unique<DragTrackState>();
}

// Hovering highlights the box; the region also sets the mouse cursor.
class HoverBox : public StatefulWidget {
public:
    std::unique_ptr<StateBase> createState() const override;
};

class HoverBoxState : public State<HoverBox> {
public:
    WidgetPtr build(BuildContext&) override {
        return make<MouseRegion>(
            MouseRegionHandlers{
                .onEnter = [this](const PointerEvent&) { setState([&] { _hovered = true; }); },
                .onExit = [this](const PointerEvent&) { setState([&] { _hovered = false; }); },
                .cursor = MouseCursor::click,
            },
            _hovered ? filledBox(kHoverBoxSize, palette::hovered, label("Hello!", palette::onDark))
                     : filledBox(kHoverBoxSize, palette::hover, label("Hover me", palette::ink)));
    }

private:
    bool _hovered = false;
};

std::unique_ptr<StateBase> HoverBox::createState() const {
    return std::make_unique<HoverBoxState>();
}

// The toolkit's text field in a bordered box. It takes the keyboard focus
// after its first frame and again when clicked.
WidgetPtr typingField() {
    const Border border = Border::all({.color = palette::fieldBorder, .width = 2});
    return make<SizedBox>(
        std::nullopt, kRowHeight,
        make<DecoratedBox>(BoxDecoration{.color = palette::field, .border = border},
                           make<TextField>(TextFieldOptions{
                               .hintText = "Type something",
                               .style = TextStyle{.color = palette::ink, .fontSize = 16},
                               .contentPadding = EdgeInsets::symmetric(12, 0),
                               .autofocus = true,
                           })));
}

class DemoApp : public StatelessWidget {
public:
    WidgetPtr build(BuildContext&) const override {
        auto header = bar(kHeaderHeight, palette::header,
                          label("Toolkit demo", palette::onDark, 18, FontWeight::bold));
        auto hoverAndType = make<Row>(std::vector<WidgetPtr>{
            make<HoverBox>(),
            horizontalGap(),
            make<Expanded>(typingField()),
        });
        auto sections = column({
            make<TapBoxes>(),
            verticalGap(),
            make<DragTrack>(),
            verticalGap(),
            hoverAndType,
        });
        auto content = make<Padding>(EdgeInsets::all(kGap), sections);
        auto footer = bar(kFooterHeight, palette::footer,
                          label("Click the boxes, drag the blue one, hover, type. "
                                "Close the window to quit.",
                                palette::footerInk, 13));
        return make<DecoratedBox>(BoxDecoration{.color = palette::background},
                                  column({header, make<Expanded>(content), footer}));
    }

private:
    // A full-width strip with a line of text at its left.
    static WidgetPtr bar(double height, Color color, WidgetPtr text) {
        return make<SizedBox>(
            std::nullopt, height,
            make<DecoratedBox>(BoxDecoration{.color = color},
                               make<Padding>(EdgeInsets::symmetric(kGap, 0),
                                             make<Align>(Alignment::centerLeft, text))));
    }

    static WidgetPtr column(std::vector<WidgetPtr> children) {
        return make<Column>(std::move(children), MainAxisAlignment::start,
                            CrossAxisAlignment::stretch);
    }
};

}  // namespace

int main() {
    try {
        tk::EventLoop loop(tk::EventLoop::ClockKind::real);
        tk::SdlWindow window(loop, {.title = "Toolkit demo", .size = kWindowSize});
        // The binding also quits the loop when the window is asked to close.
        tk::WidgetsBinding binding(window, loop);
        binding.runApp(std::make_shared<DemoApp>());
        loop.run();
    } catch (const tk::Exception& error) {
        std::fprintf(stderr, "toolkit_demo: %s\n", error.what());
        return 1;
    }
    return 0;
}
