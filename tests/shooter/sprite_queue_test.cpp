// The sprite queue: depth order, shadows first, culling, the full table and
// which blitter each entry's flags choose.
#include <gtest/gtest.h>

#include <vector>

#include "sprite_queue.h"

namespace {

// The queue's entries from the head, as (x, y, z) triples.
std::vector<std::vector<int>> Order(const SpriteQueue& queue) {
    std::vector<std::vector<int>> order;
    for (int at = queue.Head(); at != -1; at = queue.Entry(at).next) {
        const QueuedSprite& entry = queue.Entry(at);
        order.push_back({entry.x, entry.y, entry.z});
        if (order.size() > SpriteQueue::kCapacity) break;  // a loop in the list
    }
    return order;
}

// The list read backwards must be the same list.
void ExpectLinksAgree(const SpriteQueue& queue) {
    std::vector<int> forward;
    int last = -1;
    for (int at = queue.Head(); at != -1 && forward.size() <= SpriteQueue::kCapacity; at = queue.Entry(at).next) {
        EXPECT_EQ(queue.Entry(at).prev, last);
        forward.push_back(at);
        last = at;
    }
}

TEST(SpriteQueue, SortsByYThenZInArrivalOrder) {
    SpriteQueue queue;
    EXPECT_TRUE(queue.Add(1, 100, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE));
    EXPECT_TRUE(queue.Add(2, 50, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE));
    EXPECT_TRUE(queue.Add(3, 100, 5, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE));
    EXPECT_TRUE(queue.Add(4, 100, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE));
    EXPECT_EQ(Order(queue), (std::vector<std::vector<int>>{{2, 50, 0}, {1, 100, 0}, {4, 100, 0}, {3, 100, 5}}));
    ExpectLinksAgree(queue);
}

TEST(SpriteQueue, ShadowsComeFirstTheLatestAtTheHead) {
    SpriteQueue queue;
    queue.Add(1, 10, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE);
    queue.Add(2, 300, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE | QUEUE_SHADOW);
    queue.Add(3, 200, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE | QUEUE_SHADOW);
    queue.Add(4, 5, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE);
    EXPECT_EQ(Order(queue), (std::vector<std::vector<int>>{{3, 200, 0}, {2, 300, 0}, {4, 5, 0}, {1, 10, 0}}));
    ExpectLinksAgree(queue);
}

TEST(SpriteQueue, CullsFarSpritesButReportsSuccess) {
    SpriteQueue queue;
    const int places[][2] = {{800, 100}, {769, 0}, {-129, 0}, {0, 609}, {0, -129}};
    for (const auto& p : places) EXPECT_TRUE(queue.Add(p[0], p[1], 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE));
    EXPECT_EQ(queue.Head(), -1);
    const int edges[][2] = {{768, 608}, {-128, -128}};
    for (const auto& p : edges) EXPECT_TRUE(queue.Add(p[0], p[1], 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE));
    EXPECT_EQ(Order(queue).size(), 2u);
}

TEST(SpriteQueue, RefusesThe257thAndClearEmptiesIt) {
    SpriteQueue queue;
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(queue.Add(i, 255 - i, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE)) << i;
    EXPECT_FALSE(queue.Add(0, 0, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE));
    const auto order = Order(queue);
    ASSERT_EQ(order.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(order[i][1], i);
    ExpectLinksAgree(queue);

    queue.Clear();
    EXPECT_EQ(queue.Head(), -1);
    EXPECT_TRUE(queue.Add(7, 7, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE));
    EXPECT_EQ(Order(queue), (std::vector<std::vector<int>>{{7, 7, 0}}));
}

// Each blitter leaves its own mark on one pixel: a 1x2 image of value 40
// (hue 1, shade 8) over a pixel of 96 + 20.
TEST(SpriteQueue, FlagsChooseTheBlitter) {
    const uint8_t rle[] = {1, 40, 1, 40};
    SpriteImage image;
    image.width = 1;
    image.height = 2;
    image.dataSize = sizeof(rle);
    image.data = rle;

    struct Case {
        uint8_t flags;
        uint8_t colour;
        uint8_t written;
    };
    const Case cases[] = {
        {QUEUE_VISIBLE | QUEUE_SHADOW | QUEUE_GLOW, 0, 96 + 16},  // shadow over everything
        {QUEUE_VISIBLE | QUEUE_GLOW | QUEUE_TINT, 0, 32 + 10},    // glow: 40 brightened by 2
        {QUEUE_VISIBLE | QUEUE_TINT, 0, 32 + 30},                 // tint: 20 + 8 + 2
        {QUEUE_VISIBLE, kQueueOwnColours, 32 + 10},               // brightened
        {QUEUE_VISIBLE, 128, 128 + 10},                           // recoloured
        {QUEUE_SHADOW | QUEUE_GLOW, 0, 96 + 20},                  // not visible
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(64 * 64, 96 + 20);
        SpriteQueue queue;
        // Drawn at (x, y - z); the shadow of a 2-row image one column left.
        const int x = (c.flags & QUEUE_SHADOW) ? 11 : 10;
        ASSERT_TRUE(queue.Add(x, 13, 3, c.colour, 2, &image, c.flags));
        queue.Render(SurfaceView{pixels.data(), 64, 64});
        EXPECT_EQ(pixels[10 * 64 + 10], c.written) << "flags " << +c.flags << " colour " << +c.colour;
    }
}

TEST(SpriteQueue, LaterEntriesCoverEarlierOnes) {
    const uint8_t nearRle[] = {1, 7};
    const uint8_t farRle[] = {1, 9};
    SpriteImage nearer{1, 1, 0, 0, 2, nearRle};
    SpriteImage farther{1, 1, 0, 0, 2, farRle};
    std::vector<uint8_t> pixels(64 * 64, 0);
    SpriteQueue queue;
    // Both land on (5, 20): the one lower on the ground is drawn last.
    queue.Add(5, 30, 10, kQueueOwnColours, 0, &nearer, QUEUE_VISIBLE);
    queue.Add(5, 20, 0, kQueueOwnColours, 0, &farther, QUEUE_VISIBLE);
    queue.Add(5, 25, 0, kQueueOwnColours, 0, nullptr, QUEUE_VISIBLE);  // no image: skipped
    queue.Render(SurfaceView{pixels.data(), 64, 64});
    EXPECT_EQ(pixels[20 * 64 + 5], 7);
}

}  // namespace
