#include "sprite_queue.h"

void SpriteQueue::Clear() {
    for (QueuedSprite& entry : entries) entry = QueuedSprite{0, 0, 0, nullptr, 0, 0, 0, -1, -1};
    head = -1;
    tail = -1;
    used = 0;
}

bool SpriteQueue::Add(int32_t x, int32_t y, int32_t z, uint8_t colour, int8_t delta, const SpriteImage* image,
                      uint8_t flags) {
    if (x < -128 || x > 768 || y < -128 || y > 608) return true;
    // Flags 0 would mark the entry free while it is still linked; such a
    // sprite draws nothing anyway, so it takes no entry.
    if (flags == 0) return true;
    if (used == kCapacity) return false;

    const int32_t index = used++;
    QueuedSprite& entry = entries[index];
    entry = QueuedSprite{x, y, z, image, colour, delta, flags, -1, -1};

    // Shadows go first, the latest at the head; the rest are kept sorted by
    // y, then z, ascending, equal keys in the order they came.
    int32_t before = head;
    if (!(flags & QUEUE_SHADOW)) {
        while (before != -1) {
            const QueuedSprite& other = entries[before];
            if (!(other.flags & QUEUE_SHADOW) && (other.y > y || (other.y == y && other.z > z))) break;
            before = other.next;
        }
    }
    if (before == -1) {
        entry.prev = tail;
        if (tail != -1) entries[tail].next = index;
        else head = index;
        tail = index;
    } else {
        entry.next = before;
        entry.prev = entries[before].prev;
        if (entry.prev != -1) entries[entry.prev].next = index;
        else head = index;
        entries[before].prev = index;
    }
    return true;
}

void SpriteQueue::Render(const SurfaceView& view) const {
    for (int32_t at = head; at != -1; at = entries[at].next) {
        const QueuedSprite& entry = entries[at];
        if (!(entry.flags & QUEUE_VISIBLE) || !entry.image) continue;
        const int32_t drawY = entry.y - entry.z;
        if (entry.flags & QUEUE_SHADOW) entry.image->DrawShadow(entry.x, drawY, view);
        else if (entry.flags & QUEUE_GLOW) entry.image->DrawGlow(entry.x, drawY, view, entry.delta);
        else if (entry.flags & QUEUE_TINT) entry.image->DrawWithTint(entry.x, drawY, view, entry.delta);
        else if (entry.colour == kQueueOwnColours) entry.image->DrawBrightened(entry.x, drawY, view, entry.delta);
        else entry.image->DrawRecoloured(entry.x, drawY, view, entry.colour, entry.delta);
    }
}
