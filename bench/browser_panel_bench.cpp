// The UI thread's share of the browser panel's hot paths: pointer moves
// forwarded to the native side, and a texture frame reaching the screen. The
// native side answers at once, so that its own cost stays out.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/browser_panel.h"
#include "toolkit/platform/native_channels.h"
#include "toolkit/testing/widget_tester.h"
#include "webview/webview_surface.h"

namespace app {
namespace {

constexpr int kMoves = 1000;

// A 1280 x 800 window showing the browser panel of an initialized view.
class Panel {
public:
    Panel() {
        plugin.setMethodCallHandler([&](const tk::MethodCall&, const tk::MethodResponder& reply) {
            reply.success(tk::ChannelValue::Map{{"textureId", textureId}});
        });
        view.setMethodCallHandler(
            [&](const tk::MethodCall& call, const tk::MethodResponder& reply) {
                forwarded += call.method == "setCursorPos";
                reply.success();
            });
        controller->initialize();
        tester.pump();
        tester.pumpWidget(compositeView(controller, text));
        surface = tester.rectOf(tk::find::byType<webview::Webview>());
    }
    ~Panel() { controller->dispose(); }

    tk::WidgetTester tester{{1280, 800}};
    tk::BinaryMessenger messenger{tester.loop()};
    const int64_t textureId = tester.binding().textures().registerTexture();
    tk::NativeMethodChannel plugin{std::string(webview::kPluginChannelName), messenger};
    tk::NativeMethodChannel view{
        std::string(webview::kPluginChannelName) + "/" + std::to_string(textureId), messenger};
    std::shared_ptr<webview::WebviewController> controller =
        std::make_shared<webview::WebviewController>(messenger);
    std::shared_ptr<tk::TextEditingController> text =
        std::make_shared<tk::TextEditingController>("https://charts.workspace.test/chart/");
    tk::Rect surface;
    int64_t forwarded = 0;
};

// From the window's event to the message handed to the native side, and its
// reply handled: hit testing, the surface's handler, encoding, the
// messenger's hand-over both ways.
void BM_ThousandPointerMovesOverTheSurface(benchmark::State& state) {
    Panel panel;
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i) {
            panel.tester.binding().handlePointerEvent(
                {.kind = tk::PointerEventKind::hover,
                 .pointer = tk::WidgetTester::kMousePointer,
                 .position = {panel.surface.left + 1 + i % 500, panel.surface.top + 1 + i % 300}});
        }
        panel.tester.loop().runUntilIdle();
    }
    state.counters["forwarded_per_move"] =
        double(panel.forwarded) / double(state.iterations() * kMoves);
}
BENCHMARK(BM_ThousandPointerMovesOverTheSurface)->Unit(benchmark::kMillisecond);

// A new 1024 x 768 frame of the page: published, painted in the panel and
// presented.
void BM_TextureFrameReachesTheScreen(benchmark::State& state) {
    Panel panel;
    std::vector<uint32_t> pixels(1024 * 768);
    uint32_t shade = 0;
    const int before = panel.tester.binding().paintedFrameCount();
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(pixels.begin(), pixels.end(), 0xFF000000 | ++shade);
        std::vector<uint32_t> frame = pixels;
        state.ResumeTiming();
        // Opaque, as the engine's frames of a page are.
        panel.tester.binding().textures().publishFrame(panel.textureId, std::move(frame), 1024, 768,
                                                       1024, true);
        panel.tester.pump();
    }
    state.counters["paints_per_frame"] =
        double(panel.tester.binding().paintedFrameCount() - before) / double(state.iterations());
}
BENCHMARK(BM_TextureFrameReachesTheScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace app
