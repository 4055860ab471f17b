#include "crawlers.h"

#include <cstdint>

#include "objects.h"
#include "player.h"
#include "sound.h"

namespace {

constexpr int32_t kTurnAboutChance = 5;
// Once below the lower line a head's next drops go up, above the upper one
// down again: it weaves inside the player's area.
constexpr int32_t kWeaveLowerLine = 432;
constexpr int32_t kWeaveUpperLine = 320;
constexpr uint8_t kSerpentPlanet = 3;
constexpr uint8_t kFacingRight = 0;
constexpr uint8_t kFacingDown = 2;
constexpr uint8_t kFacingLeft = 4;

bool IsSerpentFollower(uint8_t type) { return type == TypeSerpentBody || type == TypeSerpentTail; }

// 0 for no move, else 1 + the facing (0 right, then clockwise in eighths).
uint8_t TrailDirection(int32_t dx, int32_t dy) {
    if (dx > 0) return dy > 0 ? 2 : (dy < 0 ? 8 : 1);
    if (dx < 0) return dy > 0 ? 4 : (dy < 0 ? 6 : 5);
    return dy > 0 ? 3 : (dy < 0 ? 7 : 0);
}

uint8_t FacingOf(uint8_t dir) { return dir == 0 ? kFacingDown : static_cast<uint8_t>(dir - 1); }

void TrailShift(GameObject* piece) {
    for (int32_t i = kTrailLength - 1; i > 0; --i) piece->trail[i] = piece->trail[i - 1];
}

bool MovingLeft(const GameObject* piece) { return (piece->flags & ObjMovingLeft) != 0; }

bool OutOfFieldTest(GameObject* head) { return ObjectOutOfField(head); }

// The end of a sideways run: one time in five a head stuck on another
// crawler turns about where it stands, otherwise it starts a row drop
// toward the other side.
void HeadTurnAtBlock(GameObject* head) {
    const int32_t dropSteps = CentipedeDropSteps(head->speed);
    if (CrawlerBumped) {
        const int32_t turnRoll = RandomInt(kTurnAboutChance);
        if (turnRoll == 0) {
            head->dx = MovingLeft(head) ? head->speed : -head->speed;
            head->flags = static_cast<uint16_t>(head->flags ^ ObjMovingLeft);
            head->dy = 0;
            head->timer = dropSteps;
            return;
        }
    }
    head->dx = MovingLeft(head) ? head->speed / 2 : -head->speed / 2;
    head->x += head->dx;
    head->dy = (head->flags & ObjMovingUp) ? -head->speed : head->speed;
    head->timer = dropSteps;
    head->flags = static_cast<uint16_t>(head->flags ^ ObjMovingLeft);
    const int32_t pixelY = ObjectPixel(head->y);
    if (pixelY > kWeaveLowerLine) {
        head->flags = static_cast<uint16_t>(head->flags | ObjMovingUp);
    } else if (pixelY < kWeaveUpperLine) {
        head->flags = static_cast<uint16_t>(head->flags & ~ObjMovingUp);
    }
}

}  // namespace

int32_t CentipedeDropSteps(int32_t speed) {
    switch (speed) {
        case 512: return 6;
        case 1024: return 4;
        case 2048:
        case 2560:
        case 3072: return 2;
        case 4096: return 1;
        default: return 3;
    }
}

void CentipedeCreate(int32_t col, int32_t row, int32_t speed, uint8_t length) {
    const bool serpent = PlayerPlanet() == kSerpentPlanet;
    const uint8_t headType = serpent ? TypeSerpentHead : TypeCrawlerHead;
    const uint8_t bodyType = serpent ? TypeSerpentBody : TypeCrawlerBody;
    if (!ObjectSpawnInCell(headType, col, row, speed)) return;
    for (int32_t i = 0; i < length; ++i) {
        if (!ObjectSpawnInCell(bodyType, col, row, speed)) return;
    }
}

void CentipedeHeadUpdate(GameObject* head) {
    TrailShift(head);
    if (head->type == TypeSerpentHead) ++head->anim;
    const int32_t wantedDx = head->dx;
    bool blocked = false;
    // Sideways the head creeps up to what stops it; in a drop only the
    // field's edges hold it back, not obstacles.
    if (!ObjectMoveAxis(head, &head->x, &head->dx, head->dy == 0 ? ObjectMoveBlocked : OutOfFieldTest, &blocked))
        return;
    head->dx = wantedDx;
    head->y += head->dy;
    ObjectUpdateBox(head);

    const uint8_t dir = TrailDirection(head->dx, head->dy);
    head->trail[0] = TrailStep{head->dx, head->dy, head->x, head->y, dir};
    head->pose = FacingOf(dir);

    if (head->pose != kFacingRight && head->pose != kFacingLeft) {
        --head->timer;
        if (head->timer <= 0) {
            head->dy = 0;
            head->dx = MovingLeft(head) ? -head->speed : head->speed;
        }
        return;
    }
    if (blocked) HeadTurnAtBlock(head);
}

void CentipedeBodyUpdate(GameObject* body) {
    // A body always follows a live piece; a broken link leaves it still.
    if (body->leader == kNoLeader) return;
    const GameObject& leader = ObjectTable[body->leader];
    if (leader.type == TypeFree) return;
    body->flags = leader.flags;
    TrailShift(body);
    // The serpent's bodies keep one step more distance; its tail does not.
    const int32_t distance = CentipedeDropSteps(body->speed) + (body->type == TypeSerpentBody ? 1 : 0);
    body->trail[0] = leader.trail[distance < kTrailLength ? distance : kTrailLength - 1];
    body->x = body->trail[0].x;
    body->y = body->trail[0].y;
    body->pose = FacingOf(body->trail[0].dir);
    ++body->anim;
    if (body->type == TypeSerpentBody) {
        const int32_t next = body->slot + 1;
        if (next >= kObjectCount || !IsSerpentFollower(ObjectTable[next].type)) body->type = TypeSerpentTail;
    }
}
