/*
 * Follows frames from a producer through the registry to whoever shows them. A producer registers
 * a texture, publishes pixel buffers under its id, from another thread if it likes, and may get a
 * replaced buffer back for reuse. Listeners are not called while publishing; a request is left on
 * the loop, so tests call runUntilIdle() before they count. Reading a frame shares its pixels,
 * which keeps that buffer from being handed back.
 */
#include "toolkit/platform/texture_registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "tests/toolkit/async/async_fixture.h"
#include "toolkit/core/errors.h"

namespace tk {
namespace {

class TextureRegistryTest : public AsyncTest {
protected:
    // Counts what id's listener is told and checks that it runs on the loop.
    void countFrameRequests(int64_t id) {
        // Taken on the test's own thread, which is the one that later runs the loop.
        const std::thread::id loopThread = std::this_thread::get_id();
        registry.addFrameListener(id, [this, loopThread] {
            ++frameRequests;
            EXPECT_EQ(std::this_thread::get_id(), loopThread);
        });
    }

    // A width x height frame of one color with a stride of width + 1.
    void publish(int64_t id, uint32_t color, int width = 2, int height = 2) {
        // The extra column makes the stride differ from the width: the default 2 x 2 frame has 3 *
        // 2 = 6 pixels, so mixing up the two shows.
        registry.publishFrame(id, std::vector<uint32_t>((width + 1) * height, color), width, height,
                              width + 1);
    }

    // The loop is inherited from the base class, so it exists before the registry and outlives it.
    TextureRegistry registry{loop};
    int frameRequests = 0;
};

TEST_F(TextureRegistryTest, IdsAreNewAndUnknownIdsAreErrors) {
    const int64_t first = registry.registerTexture();
    countFrameRequests(first);
    const int64_t second = registry.registerTexture();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(registry.frame(first).isEmpty()) << "a frame before any was published";

    registry.unregisterTexture(first);
    EXPECT_EQ(registry.registerTexture(), 3) << "ids are never reused";
    try {
        registry.unregisterTexture(first);
        ADD_FAILURE() << "unregistered twice";
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.message(), "No texture with id 1");
    }
    // Publishing to an unknown id throws, but reading its frame merely gives an empty image, so a
    // reader may hold an id that has gone.
    EXPECT_THROW(publish(first, 0xff000000), ArgumentError);
    EXPECT_TRUE(registry.frame(first).isEmpty());
    EXPECT_TRUE(registry.frame(99).isEmpty());
    // The listener's texture was unregistered without having had a frame, so no request may be
    // waiting on the loop.
    loop.runUntilIdle();
    EXPECT_EQ(frameRequests, 0) << "nothing to show changed";
}

TEST_F(TextureRegistryTest, RejectsPixelsThatDoNotCoverTheFrameAndKeepsTheOldOne) {
    const int64_t id = registry.registerTexture();
    publish(id, 0xff00ff00);
    struct Case {
        size_t pixels;
        int width, height, stride;
    };
    // In order: zero width, negative height, stride below the width, 3 pixels where 4 are needed,
    // and 5 where 3 * 2 = 6 are needed. The last case shows that the final row must be there in
    // full stride, though its visible pixels end at the fifth.
    const Case cases[] = {
        {4, 0, 2, 2}, {4, 2, -1, 2}, {4, 2, 2, 1}, {3, 2, 2, 2}, {5, 2, 2, 3},
    };
    for (const Case& c : cases) {
        try {
            registry.publishFrame(id, std::vector<uint32_t>(c.pixels), c.width, c.height, c.stride);
            ADD_FAILURE() << "accepted " << c.width << " x " << c.height;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.message(), "Frame pixels do not cover " + std::to_string(c.width) + " x " +
                                       std::to_string(c.height) + " at stride " +
                                       std::to_string(c.stride) + ": " + std::to_string(c.pixels) +
                                       " pixels given");
        }
    }
    // The frame from before the refused ones is still there, with its stride of 3.
    const Image frame = registry.frame(id);
    EXPECT_EQ(frame.width, 2);
    EXPECT_EQ(frame.stride, 3);
    EXPECT_EQ(frame.pixels->front(), 0xff00ff00);
}

TEST_F(TextureRegistryTest, FramesFromAnotherThreadAskTheLoopOnceAndTheNewestWins) {
    const int64_t id = registry.registerTexture();
    countFrameRequests(id);
    std::thread([&] {
        for (uint32_t shade = 1; shade <= 10; ++shade) {
            // The shade sets both colour and width, so the newest of the ten frames can be told by
            // its width 10 and its low byte 0x0a.
            publish(id, 0xff000000 | shade, int(shade), 1);
        }
    }).join();
    // The producer has finished, yet nothing was called: the ten frames left a single request that
    // waits for the loop.
    EXPECT_EQ(frameRequests, 0) << "asked off the loop";
    loop.runUntilIdle();
    EXPECT_EQ(frameRequests, 1);
    const Image frame = registry.frame(id);
    EXPECT_EQ(frame.width, 10);
    EXPECT_EQ(frame.pixels->front(), 0xff00000au);

    publish(id, 0xffffffff);
    loop.runUntilIdle();
    EXPECT_EQ(frameRequests, 2) << "a frame after the request ran asks again";

    // Unregistering asks once more because this texture had a frame, unlike the one in the first
    // test.
    registry.unregisterTexture(id);
    loop.runUntilIdle();
    EXPECT_EQ(frameRequests, 3) << "the last frame of a texture that is gone is still shown";
}

TEST_F(TextureRegistryTest, AReplacedFrameComesBackToTheProducerOnceNothingHoldsIt) {
    const int64_t id = registry.registerTexture();
    std::vector<uint32_t> first(4, 0xff000001);
    // Moving a vector keeps its storage, so this address identifies the buffer on its way through
    // the registry and back.
    const uint32_t* firstPixels = first.data();
    EXPECT_TRUE(registry.publishFrame(id, std::move(first), 2, 2, 2).empty())
        << "nothing was replaced";

    std::vector<uint32_t> back = registry.publishFrame(id, std::vector<uint32_t>(4), 2, 2, 2);
    EXPECT_EQ(back.data(), firstPixels) << "the first frame's own buffer";
    EXPECT_EQ(back, std::vector<uint32_t>(4, 0xff000001));

    // Holding this image shares the second frame's pixels. The next publish replaces that frame
    // but cannot give its buffer away.
    std::optional<Image> shown = registry.frame(id);
    const uint32_t* shownPixels = shown->pixels->data();
    EXPECT_TRUE(registry.publishFrame(id, std::move(back), 2, 2, 2).empty())
        << "a frame still being shown is not handed back";
    EXPECT_EQ(shown->pixels->size(), 4u);
    shown.reset();
    // What comes back is the second buffer, held back earlier, and not the first one, which this
    // very call replaces.
    EXPECT_EQ(registry.publishFrame(id, std::vector<uint32_t>(4), 2, 2, 2).data(), shownPixels)
        << "but the next frame gets it once it is no longer shown";
}

TEST_F(TextureRegistryTest, RequestPendingWhenTheRegistryGoesIsDropped) {
    // The optional lets the registry be destroyed in the middle of the test, while the loop lives
    // on with the request still queued.
    std::optional<TextureRegistry> shortLived(std::in_place, loop);
    bool asked = false;
    const int64_t id = shortLived->registerTexture();
    shortLived->addFrameListener(id, [&] { asked = true; });
    shortLived->publishFrame(id, {0xff000000}, 1, 1, 1);
    shortLived.reset();
    // The request left on the loop must notice that its registry is gone; otherwise it would use a
    // destroyed object here.
    loop.runUntilIdle();
    EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace tk
