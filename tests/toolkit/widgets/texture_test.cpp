/*
 * Publishes small frames into the tester's texture registry and reads window pixels back to see
 * what a Texture widget draws. A frame becomes visible at the next pump, so the tests publish
 * first, then pump, then sample. Frames come from the test's own thread or from a second one that
 * has ended before the pump.
 */
#include "toolkit/widgets/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "toolkit/testing/widget_tester.h"

namespace tk {
namespace {

constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kBlue = 0xff0000ff;
constexpr uint32_t kGreen = 0xff00ff00;
constexpr uint32_t kWhite = 0xffffffff;  // the window's background

// A Texture filling a 100 x 50 window.
class TextureTest : public ::testing::Test {
protected:
    TextureRegistry& registry() { return tester.binding().textures(); }

    // Publishes from a producer thread, as native code does.
    void publishFromAnotherThread(int64_t id, std::vector<uint32_t> pixels, int width, int height) {
        // The join keeps the by-reference captures valid while the thread runs, and makes sure the
        // frame is in the registry before the caller pumps.
        std::thread([&] {
            registry().publishFrame(id, std::move(pixels), width, height, width);
        }).join();
    }

    WidgetTester tester{{100, 50}};
};

TEST_F(TextureTest, ShowsAFramePublishedFromAnotherThreadScaledIntoItsBox) {
    const int64_t id = registry().registerTexture();
    tester.pumpWidget(std::make_shared<Texture>(id));
    EXPECT_EQ(tester.sizeOf(find::byType<Texture>()), (Size{100, 50}));
    EXPECT_EQ(tester.pixel(50, 25), kWhite) << "drew a texture that has no frame";

    publishFromAnotherThread(id, {kRed, kBlue}, 2, 1);
    tester.pump();
    // Two pixels stretched over 100 x 50 give a red left half and a blue right half. The samples
    // stay well away from x = 50, where the colours meet.
    EXPECT_EQ(tester.pixel(1, 1), kRed);
    EXPECT_EQ(tester.pixel(20, 48), kRed);
    EXPECT_EQ(tester.pixel(80, 1), kBlue);
    EXPECT_EQ(tester.pixel(98, 48), kBlue);
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(TextureTest, TheNewestFrameWinsInOneRepaint) {
    const int64_t id = registry().registerTexture();
    tester.pumpWidget(std::make_shared<Texture>(id));
    // Taken after the first pump, so the difference below counts just the repaints caused by the
    // two frames.
    const int paintedBefore = tester.binding().paintedFrameCount();

    std::thread([&] {
        // The frames differ in size as well as colour: a leftover red pixel or a stale 1 x 1 size
        // would show in the samples at the top and bottom.
        registry().publishFrame(id, {kRed}, 1, 1, 1);
        registry().publishFrame(id, {kBlue, kBlue, kGreen, kGreen}, 2, 2, 2);
    }).join();
    tester.pump();
    EXPECT_EQ(tester.binding().paintedFrameCount(), paintedBefore + 1);
    EXPECT_EQ(tester.pixel(50, 2), kBlue);
    EXPECT_EQ(tester.pixel(50, 47), kGreen);
}

TEST_F(TextureTest, ShowsTheTextureOfItsCurrentIdWhileItIsRegistered) {
    const int64_t red = registry().registerTexture();
    const int64_t blue = registry().registerTexture();
    registry().publishFrame(red, {kRed}, 1, 1, 1);
    registry().publishFrame(blue, {kBlue}, 1, 1, 1);
    tester.pumpWidget(std::make_shared<Texture>(red));
    EXPECT_EQ(tester.pixel(50, 25), kRed);
    tester.pumpWidget(std::make_shared<Texture>(blue));
    EXPECT_EQ(tester.pixel(50, 25), kBlue);

    registry().unregisterTexture(blue);
    tester.pump();
    EXPECT_EQ(tester.pixel(50, 25), kWhite) << "an unregistered texture shows nothing";
    EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace tk
