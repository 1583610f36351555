#include "toolkit/rendering/deferred_teardown.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tk {
namespace {

// A box that counts the boxes alive.
class Counted : public RenderBox {
public:
    explicit Counted(int& alive) : _alive(alive) { ++_alive; }
    ~Counted() override { --_alive; }

private:
    int& _alive;
};

// A root with `width` children of `width` children each.
RenderBoxPtr subtree(int& alive, int width) {
    auto root = std::make_shared<Counted>(alive);
    for (int i = 0; i < width; ++i) {
        auto child = std::make_shared<Counted>(alive);
        for (int j = 0; j < width; ++j) {
            child->addChild(std::make_shared<Counted>(alive));
        }
        root->addChild(child);
    }
    return root;
}

TEST(DeferredTeardown, FreesOneBigSubtreeOverSeveralSlices) {
    int alive = 0;
    DeferredTeardown teardown;
    teardown.add(subtree(alive, 40));
    const int total = alive;

    // Out of time at once: a slice still frees some, and not the subtree
    // with its root.
    EXPECT_TRUE(teardown.releaseSlice(std::chrono::nanoseconds::zero()));
    EXPECT_GT(alive, 0);
    EXPECT_LT(alive, total);

    int slices = 1;
    while (teardown.releaseSlice(std::chrono::nanoseconds::zero())) {
        ++slices;
    }
    EXPECT_GT(slices, 2);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(teardown.pending());
}

// A pointer's hit path, for one, may still hold a box that left the tree.
TEST(DeferredTeardown, ABoxHeldElsewhereKeepsItsSubtreeUntilItIsLetGo) {
    int alive = 0;
    DeferredTeardown teardown;
    RenderBoxPtr root = subtree(alive, 3);
    RenderBoxPtr held = root->children()[1];
    teardown.add(std::move(root));
    while (teardown.releaseSlice(std::chrono::hours(1))) {
    }
    EXPECT_EQ(alive, 4) << "the held box and its three children";
    EXPECT_EQ(held->parent(), nullptr);
    ASSERT_EQ(held->children().size(), 3u);
    EXPECT_EQ(held->children()[0]->parent(), held.get());

    held.reset();
    EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace tk
