// The sprite queue: the play field's sprites of one frame, collected and
// then drawn in depth order, every shadow first. A fixed table of 256
// entries with an intrusive doubly linked list, so a frame allocates nothing.
#pragma once

#include <cstdint>

#include "sprites.h"

// QueuedSprite flags (masks); 0 marks a free entry.
enum : uint8_t {
    QUEUE_VISIBLE = 1,
    QUEUE_SHADOW = 2,
    QUEUE_GLOW = 4,
    QUEUE_TINT = 8,
};

// Recolouring off: the image's own colours.
constexpr uint8_t kQueueOwnColours = 255;

struct QueuedSprite {
    int32_t x;            // screen x of the hot spot
    int32_t y;            // screen y of the hot spot on the ground; first depth key
    int32_t z;            // height above the ground (drawn at y - z); second depth key
    const SpriteImage* image;  // null: nothing drawn
    uint8_t colour;       // colour group for recolouring, or kQueueOwnColours
    int8_t delta;         // brightness delta
    uint8_t flags;
    int32_t prev, next;   // list links, -1 = none
};

class SpriteQueue {
public:
    static constexpr int32_t kCapacity = 256;

    SpriteQueue() { Clear(); }

    // Queues a sprite. One outside x -128..768 or y -128..608 is dropped
    // and still reports success; false only when the table is full.
    bool Add(int32_t x, int32_t y, int32_t z, uint8_t colour, int8_t delta, const SpriteImage* image, uint8_t flags);
    void Clear();
    // Draws every visible entry with an image, from the head of the list.
    void Render(const SurfaceView& view) const;

    // The list, for walking it: the head and each entry's `next`.
    int32_t Head() const { return head; }
    const QueuedSprite& Entry(int32_t index) const { return entries[index]; }

private:
    QueuedSprite entries[kCapacity];
    int32_t head = -1;
    int32_t tail = -1;
    // Entries are only freed all at once, so the first free one is this.
    int32_t used = 0;
};
