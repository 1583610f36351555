#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "native/testing/engine_harness.h"

namespace native::testing {

// A suite of tests that share one browser with one view and one server of
// pages: starting a browser takes a second, more on a busy machine. Each
// suite's SetUpTestSuite calls startSuite with its pages; suites run one
// after the other, so they share these fields too. The browser's downloads
// land in a temporary folder of the suite's, never in the user's.
class EngineSuite : public ::testing::Test {
protected:
    static void startSuite(const std::map<std::string, TestHttpServer::Page>& pages) {
        std::string folder = (std::filesystem::temp_directory_path() / "downloads-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(folder.data()));
        downloads = folder;
        setenv("XDG_DOWNLOAD_DIR", folder.c_str(), 1);
        server = new TestHttpServer(pages);
        harness = new EngineHarness();
        const auto created = harness->initialize();
        ASSERT_TRUE(created.value) << created.error;
    }
    static void TearDownTestSuite() {
        delete harness;
        delete server;
        harness = nullptr;
        server = nullptr;
        std::filesystem::remove_all(downloads);
        unsetenv("XDG_DOWNLOAD_DIR");
    }

    static std::string url(const std::string& path) { return server->url(path); }

    // Moves the pointer to (x, y) and clicks the primary button.
    static void click(double x, double y) {
        using Map = tk::ChannelValue::Map;
        ASSERT_TRUE(harness->call("setCursorPos", tk::ChannelValue::List{x, y}).value);
        ASSERT_TRUE(harness->call("setPointerButton", Map{{"button", 1}, {"isDown", true}}).value);
        ASSERT_TRUE(harness->call("setPointerButton", Map{{"button", 1}, {"isDown", false}}).value);
    }

    // Presses and releases a key; modifiers as the call takes them (1 Alt,
    // 2 Ctrl, 4 Meta, 8 Shift).
    static void pressKey(const char* key, const char* code, int keyCode, int modifiers = 0) {
        for (const char* type : {"keyDown", "keyUp"}) {
            ASSERT_TRUE(harness
                            ->call("sendKeyEvent", tk::ChannelValue::Map{{"type", type},
                                                                         {"key", key},
                                                                         {"code", code},
                                                                         {"windowsVirtualKeyCode", keyCode},
                                                                         {"modifiers", modifiers}})
                            .value);
        }
    }

    static inline TestHttpServer* server = nullptr;
    static inline EngineHarness* harness = nullptr;
    static inline std::filesystem::path downloads;
};

}  // namespace native::testing
