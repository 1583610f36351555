/*
 * Lays out most of the controls in one window shaped like a small browser, writes the result to a
 * PNG and checks a few spots of it. The helper functions each build one part, gallery() joins
 * them, and the test then advances time, scrolls the menu and hovers a button before the picture
 * is taken. The checks after that depend on this order, since they look for the scrolled rows and
 * the highlighted button.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/painting/canvas.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/backdrop_blur.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/controls/buttons.h"
#include "toolkit/controls/card.h"
#include "toolkit/controls/icon.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/controls/progress_indicator.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

constexpr Color kPage{0xFFE3F2FD};
// Also the colour the test looks for, so the bar's paint and the check cannot drift apart.
constexpr Color kBar{0xFF1976D2};

// Diagonal stripes standing in for a web page.
class PagePainter : public CustomPainter {
public:
    void paint(Canvas& canvas, Size size) const override {
        canvas.fillRect(Rect::fromLTWH(0, 0, size.width, size.height), kPage);
        // Each stripe leans right by the full height, so the first starts that far left of the
        // area; its top then begins at x 0 and the upper left corner is not left bare. Stripes are
        // 8 wide and repeat every 24.
        for (double x = -size.height; x < size.width; x += 24) {
            Path stripe;
            stripe.moveTo(x, size.height);
            stripe.lineTo(x + size.height, 0);
            stripe.lineTo(x + size.height + 8, 0);
            stripe.lineTo(x + 8, size.height);
            stripe.close();
            canvas.fillPath(stripe, Color(0xFF90CAF9));
        }
    }
    // The painter has no fields, so a new one would paint the same picture.
    bool shouldRepaint(const CustomPainter&) const override { return false; }
};

// Shortens make_shared for nested trees. A bare braced list cannot be deduced through the
// forwarded arguments, which is why callers spell out types such as std::vector<WidgetPtr> or
// CardStyle.
template <typename W, typename... Args>
WidgetPtr make(Args&&... args) {
    return std::make_shared<W>(std::forward<Args>(args)...);
}

WidgetPtr addressBar() {
    return make<Card>(
        make<Row>(std::vector<WidgetPtr>{
            make<Expanded>(make<Padding>(EdgeInsets::all(10),
                                         make<Text>("https://charts.example.org/chart/"))),
            make<IconButton>(icons::refresh, [] {}),
        }),
        CardStyle{.color = Color(0xFFF5F5F5)});
}

// The bar comes after the page in the Stack and so is painted over it. Both reach the card's
// corners, which is why the card clips its child.
WidgetPtr browserArea() {
    return make<Card>(make<Stack>(std::vector<WidgetPtr>{
                          Positioned::fill(make<CustomPaint>(std::make_shared<PagePainter>())),
                          make<Positioned>(PositionedEdges{.left = 0, .top = 0, .right = 0},
                                           make<LinearProgressIndicator>(kBar)),
                      }),
                      CardStyle{.color = colors::transparent, .radius = 12, .clipsChild = true});
}

// Forty rows of 28 make 1120, far more than the window's height of 420, so the list has something
// to scroll.
WidgetPtr menu() {
    return make<Card>(
        ListView::builder(40, 28.0,
                          [](BuildContext&, int index) -> WidgetPtr {
                              // Labels count from 1 while the index counts from 0: "Hidden tab 3"
                              // is row 2.
                              return make<Padding>(
                                  EdgeInsets::symmetric(12, 6),
                                  make<Text>("Hidden tab " + std::to_string(index + 1)));
                          }),
        CardStyle{.color = colors::white, .margin = EdgeInsets::all(8)});
}

// The left column takes the width that the menu's fixed 200 leaves over. In its Stack the blur
// follows the browser area, so there is something painted beneath it to blur, and the ClipRect
// bounds it to its strip of 160. Buttons given nullptr are the disabled ones.
WidgetPtr gallery() {
    return make<DecoratedBox>(
        BoxDecoration{.color = Color(0xFFE0E0E0)},
        make<Padding>(
            EdgeInsets::all(20),
            make<Row>(std::vector<WidgetPtr>{
                make<Expanded>(make<Column>(std::vector<WidgetPtr>{
                    addressBar(),
                    make<Expanded>(make<Stack>(std::vector<WidgetPtr>{
                        Positioned::fill(browserArea()),
                        make<Positioned>(
                            PositionedEdges{.top = 40, .right = 20, .bottom = 20, .width = 160},
                            make<ClipRect>(make<BackdropBlur>(3.0))),
                    })),
                    make<Row>(std::vector<WidgetPtr>{
                        make<TextButton>(
                            "Deny", [] {}, TextButton::defaultStyle(),
                            makeValueKey<std::string>("deny")),
                        make<TextButton>(
                            "Allow", [] {}, TextButton::defaultStyle(),
                            makeValueKey<std::string>("allow")),
                        make<TextButton>("Disabled", nullptr),
                        make<IconButton>(icons::webAsset, nullptr),
                    }),
                })),
                make<SizedBox>(200.0, std::nullopt, menu()),
            })));
}

Finder byName(const std::string& name) {
    return find::byKey(makeValueKey<std::string>(name));
}

TEST(ControlsGallery, ShowsTheControlsTogetherInOnePng) {
    WidgetTester tester({720, 420});
    tester.pumpWidget(make<DefaultTextStyle>(TextStyle{.fontSize = 13.0}, gallery()));
    // The bar is probed below as it looks after this much time; another duration may give a
    // different picture at that spot.
    tester.pump(std::chrono::milliseconds(640));
    // Scrolling by 60 passes the first two rows, which end at 56. The third spans 56 to 84 and
    // still shows its lower part.
    tester.scroll(tester.centerOf(find::text("Hidden tab 1")), {0, 60});
    const Rect allow = tester.rectOf(byName("allow"));
    tester.hover(allow.center());

    const std::string path = testing::TempDir() + "controls_gallery.png";
    tester.writePng(path);
    EXPECT_TRUE(tester.errors().empty());
    const Rect bar = tester.rectOf(find::byType<LinearProgressIndicator>());
    // Reads one pixel below the bar's top edge, 35 percent of the way along it.
    EXPECT_EQ(tester.pixel(int(bar.left + 0.35 * bar.width()), int(bar.top) + 1), kBar.value)
        << "the bar runs along the top of the page";
    EXPECT_FALSE(tester.exists(find::text("Hidden tab 2"))) << "scrolled out of the menu";
    EXPECT_TRUE(tester.exists(find::text("Hidden tab 3")));
    // Compares a pixel 3 inside the button's left edge with one 3 outside, where its highlight
    // does not reach.
    EXPECT_NE(tester.pixel(int(allow.left) + 3, int(allow.center().dy)),
              tester.pixel(int(allow.left) - 3, int(allow.center().dy)))
        << "the hovered button is highlighted against the background";
    // getenv returns null only for an unset variable, so setting KEEP_PNG to anything, even to
    // nothing, keeps the picture for viewing.
    if (std::getenv("KEEP_PNG") == nullptr) {
        std::remove(path.c_str());
    }
}

}  // namespace
}  // namespace tk
