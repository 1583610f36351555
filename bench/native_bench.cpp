// The web view host's costs: a screencast frame from its PNG to the
// texture, and, against the real browser, the frame rate of an animated
// page, the delay from a pointer press to the frame that shows it, the
// application's own CPU and memory beside the browser's, and the time from
// start to the first web frame. Those that need the browser skip when it is
// not installed. The machine is shared: read the figures with its load.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "native/engine_message.h"
#include "native/frame_decoder.h"
#include "native/testing/engine_harness.h"
#include "native/testing/png_encoding.h"
#include "toolkit/async/event_loop.h"
#include "toolkit/platform/texture_registry.h"

namespace native {
namespace {

using Clock = std::chrono::steady_clock;
using testing::EngineHarness;
using List = tk::ChannelValue::List;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> samples) {
    if (samples.empty()) {
        return NAN;
    }
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A page-like 1024 x 768 picture (gradients, hard edges, fine detail), as
// base64 PNG.
std::string pageLikeFrame() {
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* pixel = &rgba[(size_t(y) * kWidth + size_t(x)) * 4];
            // Lines of dark glyph-like strokes in columns, on a light
            // background with a coloured header and sidebar.
            const bool header = y < 64;
            const bool sidebar = x < 200;
            const bool glyph =
                !header && y % 24 < 14 && x % 9 < 2 && (x / 9 + y / 24) % 7 != 0 && x % 400 > 240;
            pixel[0] = glyph ? 40 : header ? 30 : sidebar ? 235 : uint8_t(255 - y / 32);
            pixel[1] = glyph ? 40 : header ? 90 : sidebar ? 240 : 255;
            pixel[2] = glyph ? 40 : header ? 160 : sidebar ? 245 : 255;
            pixel[3] = 255;
        }
    }
    return testing::encodeBase64Png(rgba, kWidth, kHeight);
}

// From the engine's base64 PNG to the texture's listener on the UI thread:
// the frame decoder's thread decodes it and publishes it to the registry,
// which wakes the loop.
void measureDecodeAndPublish(benchmark::State& state, const std::string& frame) {
    tk::EventLoop loop;
    tk::TextureRegistry textures(loop);
    const int64_t id = textures.registerTexture();
    textures.addFrameListener(id, [&] { loop.quit(); });
    std::vector<double> samples;
    // The work itself, on both threads, which the machine's load does not
    // stretch as it stretches the wall-clock time.
    const double cpuBefore = cpuSeconds();
    {
        FrameDecoder decoder(textures);
        for (auto _ : state) {
            const auto start = Clock::now();
            decoder.submit(id, frame);
            loop.run();
            samples.push_back(millisecondsSince(start));
            state.SetIterationTime(samples.back() / 1000);
        }
        if (decoder.droppedCount() != 0) {
            state.SkipWithError("a frame was not decoded");
        }
    }
    state.counters["median_ms"] = median(samples);
    state.counters["cpu_ms_per_frame"] =
        (cpuSeconds() - cpuBefore) * 1000 / double(std::max<size_t>(samples.size(), 1));
    state.counters["png_kb"] = double(frame.size()) * 3 / 4 / 1024;
}

void BM_DecodeAndPublishFrame(benchmark::State& state) {
    measureDecodeAndPublish(state, pageLikeFrame());
}
BENCHMARK(BM_DecodeAndPublishFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

std::string dataUrl(std::string_view html) {
    return "data:text/html;base64," + encodeBase64(html);
}

// The browser to run; nothing (and the benchmark skipped) when it is not
// installed.
std::optional<std::string> installedBrowser(benchmark::State& state) {
    std::string executable = browserExecutable();
    if (access(executable.c_str(), X_OK) != 0) {
        state.SkipWithError(("no web browser at " + executable +
                             ": install Debian's chromium or point WORKSPACE_CHROMIUM at one")
                                .c_str());
        return std::nullopt;
    }
    return executable;
}

// A view of the real browser at 1024 x 768 showing html; nothing (and the
// benchmark skipped) when the browser is missing or fails.
std::unique_ptr<EngineHarness> openView(benchmark::State& state, std::string_view html) {
    const auto executable = installedBrowser(state);
    if (!executable) {
        return nullptr;
    }
    auto harness = std::make_unique<EngineHarness>(*executable);
    const auto created = harness->initialize();
    if (!created.value) {
        state.SkipWithError(("the view did not open: " + created.error).c_str());
        return nullptr;
    }
    if (!harness->call("setSize", List{double(kWidth), double(kHeight)}).value ||
        !harness->load(dataUrl(html))) {
        state.SkipWithError("the page did not load");
        return nullptr;
    }
    return harness;
}

// Text of several sizes and colours over a full 1024 x 768 page.
std::string textPage() {
    std::string html = "<!doctype html><body style='margin:8px;font:14px sans-serif'>";
    for (int paragraph = 0; paragraph < 24; ++paragraph) {
        html += "<p style='margin:4px;color:" + std::string(paragraph % 3 ? "#222" : "#c00") +
                ";font-size:" + std::to_string(11 + paragraph % 5) +
                "px'>Paragraph " + std::to_string(paragraph) +
                ": the quick brown fox jumps over the lazy dog, 0123456789, "
                "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG.</p>";
    }
    return html;
}

// The same path for a frame of a real page of text, as the engine encodes it.
void BM_DecodeAndPublishEngineFrame(benchmark::State& state) {
    auto harness = openView(state, textPage());
    if (!harness) {
        return;
    }
    harness->runUntil([&] { return harness->pixel(0, 0).has_value(); });
    const auto frame = harness->captureScreenshot();
    // The browser stops before the measurement, as for the synthetic frame.
    harness.reset();
    if (!frame) {
        return state.SkipWithError("the engine gave no screenshot");
    }
    measureDecodeAndPublish(state, *frame);
}
BENCHMARK(BM_DecodeAndPublishEngineFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

constexpr std::string_view kAnimatedPage = R"(<!doctype html>
<body style="margin:0;overflow:hidden">
<canvas id="c" width="1024" height="768"></canvas>
<div style="position:fixed;left:0;top:0;width:200px;height:200px;background:#08f;
            animation:move 2s linear infinite alternate"></div>
<style>@keyframes move { to { transform: translate(800px, 560px) rotate(180deg); } }</style>
<script>
const context = document.getElementById('c').getContext('2d');
function draw(time) {
  context.fillStyle = `hsl(${time / 10 % 360}, 70%, 60%)`;
  context.fillRect(0, 0, 1024, 768);
  context.fillStyle = '#fff';
  for (let i = 0; i < 20; ++i)
    context.fillRect((time / 3 + i * 50) % 1024, i * 38, 40, 30);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
</script>)";

// Resident and proportional set sizes in megabytes.
struct Memory {
    double rss = 0;
    double pss = 0;
};

Memory memoryOf(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory memory;
    std::string line;
    // After the heading line, "Name:   <kilobytes> kB" lines.
    while (std::getline(rollup, line)) {
        std::istringstream fields(line);
        std::string name;
        double kilobytes = 0;
        fields >> name >> kilobytes;
        if (name == "Rss:") {
            memory.rss = kilobytes / 1024;
        } else if (name == "Pss:") {
            memory.pss = kilobytes / 1024;
        }
    }
    return memory;
}

// The processes that descend from pid: the browser and all its helpers.
std::set<pid_t> descendantsOf(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold anything but ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char processState = 0;
        pid_t parent = 0;
        rest >> processState >> parent;
        children.emplace(parent, pid_t(std::stoi(name)));
    }
    std::set<pid_t> found;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        for (auto [it, end] = children.equal_range(pid); it != end; ++it) {
            if (found.insert(it->second).second) {
                pending.push_back(it->second);
            }
        }
    }
    return found;
}

// CPU seconds that a process has used so far; 0 once it is gone.
double cpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
        return 0;
    }
    // After "pid (name) ": state, then 10 fields before utime and stime.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int skipped = 0; skipped < 11; ++skipped) {
        rest >> field;
    }
    double userTicks = 0;
    double systemTicks = 0;
    rest >> userTicks >> systemTicks;
    return (userTicks + systemTicks) / double(sysconf(_SC_CLK_TCK));
}

// The CPU time of the browser's processes between two readings; a helper
// that started in between counts from its start, one that ended counts
// nothing.
class EngineCpu {
public:
    EngineCpu() : _before(_read()) {}

    double secondsSinceStart() const {
        double seconds = 0;
        for (const auto& [pid, now] : _read()) {
            const auto before = _before.find(pid);
            seconds += now - (before == _before.end() ? 0 : before->second);
        }
        return seconds;
    }

private:
    static std::map<pid_t, double> _read() {
        std::map<pid_t, double> used;
        for (const pid_t pid : descendantsOf(getpid())) {
            used[pid] = cpuSecondsOf(pid);
        }
        return used;
    }

    std::map<pid_t, double> _before;
};

// One browser, one animated 1024 x 768 page: the frames per second the
// application receives and the application's own CPU time over one-second
// windows (medians), then the memory of both sides.
void BM_AnimatedPage(benchmark::State& state) {
    auto harness = openView(state, kAnimatedPage);
    if (!harness) {
        return;
    }
    int64_t frames = 0;
    const tk::TextureListenerId listener =
        harness->textures().addFrameListener(harness->textureId(), [&] { ++frames; });
    harness->runUntil([&] { return frames > 0; });
    std::vector<double> framesPerSecond;
    std::vector<double> cpuPercent;
    std::vector<double> engineCpuPercent;
    for (auto _ : state) {
        for (int window = 0; window < 5; ++window) {
            const int64_t framesBefore = frames;
            // Read after the browser's CPU, whose reading scans /proc: the
            // application's figure leaves the benchmark's own work out.
            const EngineCpu engineCpu;
            const double cpuBefore = cpuSeconds();
            const auto start = Clock::now();
            harness->runUntil([&] { return millisecondsSince(start) >= 1000; });
            const double seconds = millisecondsSince(start) / 1000;
            framesPerSecond.push_back(double(frames - framesBefore) / seconds);
            cpuPercent.push_back((cpuSeconds() - cpuBefore) / seconds * 100);
            engineCpuPercent.push_back(engineCpu.secondsSinceStart() / seconds * 100);
        }
    }
    harness->textures().removeFrameListener(listener);
    state.counters["fps"] = median(framesPerSecond);
    state.counters["app_cpu_percent"] = median(cpuPercent);
    state.counters["engine_cpu_percent"] = median(engineCpuPercent);
    const Memory app = memoryOf(getpid());
    Memory engine;
    const auto browser = descendantsOf(getpid());
    for (const pid_t pid : browser) {
        const Memory process = memoryOf(pid);
        engine.rss += process.rss;
        engine.pss += process.pss;
    }
    state.counters["app_rss_mb"] = app.rss;
    state.counters["app_pss_mb"] = app.pss;
    state.counters["engine_rss_mb"] = engine.rss;
    state.counters["engine_pss_mb"] = engine.pss;
    state.counters["engine_processes"] = double(browser.size());
}
BENCHMARK(BM_AnimatedPage)->Unit(benchmark::kMillisecond)->Iterations(1);

// Each press turns the page the other colour.
constexpr std::string_view kPressPage = R"(<!doctype html>
<body style="margin:0;height:100vh;background:#f00">
<script>
let presses = 0;
onmousedown = () => document.body.style.background = ++presses % 2 ? '#00f' : '#f00';
</script>)";

// From the press sent to the browser to the first frame on the UI thread
// that shows its effect.
void BM_PressToChangedFrame(benchmark::State& state) {
    auto harness = openView(state, kPressPage);
    if (!harness) {
        return;
    }
    if (!harness->waitForPixel(100, 100, 0xFF0000)) {
        return state.SkipWithError("the page showed no first frame");
    }
    harness->call("setCursorPos", List{100.0, 100.0});
    uint32_t expected = 0x0000FF;
    std::optional<Clock::time_point> shown;
    const tk::TextureListenerId listener =
        harness->textures().addFrameListener(harness->textureId(), [&] {
            const auto pixel = harness->pixel(100, 100);
            if (!shown && pixel && testing::closeColor(*pixel, expected)) {
                shown = Clock::now();
            }
        });
    std::vector<double> samples;
    // The engine's reply says that the page has the press; the rest of the
    // delay is the engine's frame on its way to the texture.
    std::vector<double> replies;
    // The browser's CPU per press and release, which the machine's load
    // stretches less than it stretches the delay.
    const EngineCpu engineCpu;
    for (auto _ : state) {
        shown.reset();
        const auto start = Clock::now();
        harness->call("setPointerButton", tk::ChannelValue::Map{{"button", 1}, {"isDown", true}});
        replies.push_back(millisecondsSince(start));
        if (!harness->runUntil([&] { return shown.has_value(); })) {
            state.SkipWithError("the press never showed");
            break;
        }
        samples.push_back(std::chrono::duration<double, std::milli>(*shown - start).count());
        state.SetIterationTime(samples.back() / 1000);
        harness->call("setPointerButton", tk::ChannelValue::Map{{"button", 1}, {"isDown", false}});
        expected = expected == 0x0000FF ? 0xFF0000 : 0x0000FF;
    }
    harness->textures().removeFrameListener(listener);
    state.counters["median_ms"] = median(samples);
    state.counters["reply_median_ms"] = median(replies);
    state.counters["engine_cpu_ms_per_press"] =
        engineCpu.secondsSinceStart() * 1000 / double(std::max<size_t>(samples.size(), 1));
}
BENCHMARK(BM_PressToChangedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Half a second after its load, messages just under the size cap without
// pause for a second.
constexpr std::string_view kFloodPage = R"(<!doctype html><script>
onload = () => setTimeout(() => {
  const big = 'x'.repeat(900000), end = performance.now() + 1000;
  const flood = () => {
    if (performance.now() < end) { workspaceHost.postMessage(big); setTimeout(flood, 0); }
  };
  flood();
}, 500);
</script>)";

// The UI thread's CPU per message while a page floods the view with
// messages, and how long work for it (the user's click, a frame) waits
// meanwhile: a probe thread posts a task every 5 ms and each tells how late
// it ran.
void BM_UiWaitDuringMessageFlood(benchmark::State& state) {
    auto harness = openView(state, kFloodPage);
    if (!harness) {
        return;
    }
    std::vector<double> waits;
    size_t messages = 0;
    double uiCpuMs = 0;
    for (auto _ : state) {
        const size_t from = harness->events().size();
        std::atomic<bool> probing = true;
        std::thread probe([&] {
            while (probing) {
                harness->loop().post([&waits, posted = Clock::now()] {
                    waits.push_back(millisecondsSince(posted));
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const auto start = Clock::now();
        const double cpuBefore = threadCpuMilliseconds();
        harness->runUntil([&] { return millisecondsSince(start) > 2000; });
        uiCpuMs += threadCpuMilliseconds() - cpuBefore;
        probing = false;
        probe.join();
        harness->loop().runUntilIdle();
        for (size_t i = from; i < harness->events().size(); ++i) {
            messages += harness->events()[i]["type"].asString() == "webMessageReceived";
        }
    }
    if (messages == 0) {
        return state.SkipWithError("the page sent nothing");
    }
    state.counters["ui_cpu_ms_per_message"] = uiCpuMs / double(messages);
    state.counters["max_wait_ms"] = *std::max_element(waits.begin(), waits.end());
    state.counters["messages_handled"] = double(messages);
}
BENCHMARK(BM_UiWaitDuringMessageFlood)->Unit(benchmark::kMillisecond)->Iterations(1);

// From constructing the plugin (the browser starts on the first view) to the
// first frame of a page on the UI thread.
void BM_StartToFirstFrame(benchmark::State& state) {
    const auto executable = installedBrowser(state);
    if (!executable) {
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        EngineHarness harness(*executable);
        std::optional<double> firstFrame;
        if (!harness.initialize().value) {
            state.SkipWithError("the view did not open");
            break;
        }
        harness.textures().addFrameListener(harness.textureId(), [&] {
            if (!firstFrame) {
                firstFrame = millisecondsSince(start);
            }
        });
        harness.call("setSize", List{double(kWidth), double(kHeight)});
        harness.call("loadUrl", dataUrl("<body style='background:#0a0'>"));
        if (!harness.runUntil([&] { return firstFrame.has_value(); })) {
            state.SkipWithError("no frame came");
            break;
        }
        samples.push_back(*firstFrame);
        state.SetIterationTime(samples.back() / 1000);
    }
    state.counters["median_ms"] = median(samples);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace native
