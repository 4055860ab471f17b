/*
 * Steps and draws short-lived particles held in one shared pool, where kind 0 marks a free record.
 * A spawn fills a free record and runs its first update at once, so a dot has its colour and size
 * before it can be drawn. ParticlesUpdateAll then steps the live records, and an update frees a
 * record whose life has run out. Drawing only reads the pool, in two passes split by LiesOnGround.
 */
#include "particles.h"

#include <algorithm>

#include "graphics.h"
#include "sound.h"

ParticlePool g_particles = {};

namespace {

constexpr int32_t kEffectsSet = 11;
constexpr int32_t kGravityPerStep = 256;
constexpr int32_t kSmokeLift = 192;  // with gravity, smoke sinks slowly
constexpr int32_t kLaunchSpeed = 1024;

// Null means the pool is full; the spawners then drop the new particle rather than replace a live
// one.
Particle* FirstFree() {
    for (Particle& p : g_particles.particles)
        if (p.kind == 0) return &p;
    return nullptr;
}

// The common size ramp of the dot kinds.
uint8_t DotSize(int32_t life) { return life > 20 ? 2 : life >= 10 ? 1 : 0; }

// Overwrites the whole record, so nothing of its last use remains. The update uses up one step: a
// life of 5 is first drawn at 4, and a life of 0 frees the record at once.
void StartParticle(Particle* p, uint8_t kind, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t dz,
                   uint8_t life) {
    *p = Particle{kind, x, y, z, dx, dy, dz, 0, life, 0};
    ParticleUpdate(p);
}

bool LiesOnGround(uint8_t kind) { return kind == 7 || kind == 12; }

// Screen position: whole pixels rounded down, the height lifting it.
int32_t ScreenX(const Particle& p) { return p.x >> 8; }
int32_t ScreenY(const Particle& p) { return (p.y - p.z) >> 8; }

void DrawParticle(const Particle& p) {
    const int32_t x = ScreenX(p);
    const int32_t y = ScreenY(p);
    const int32_t life = p.life;
    // Sprite numbers rise as life falls, so the animation runs forward: kind 15 started with life
    // 5 shows 68 to 72. A longer life starts at a lower number, so it must suit the kind's
    // sprites.
    switch (p.kind) {
    case 2: GfxDrawSpriteGlow(kEffectsSet, 5 - life / 8, x, y, 0); break;
    case 3: GfxDrawSpriteTint(kEffectsSet, 16 - life / 2, x, y, 0); break;
    case 4: GfxDrawSpriteTint(kEffectsSet, 11 - life / 4, x, y, 0); break;
    case 7: GfxDrawSpriteGlow(kEffectsSet, 45 - life, x, y, 0); break;
    case 12: GfxDrawSpriteGlow(kEffectsSet, 53 - life / 4, x, y, 0); break;
    case 15: GfxDrawSpriteGlow(kEffectsSet, 72 - life, x, y, 0); break;
    case 17: GfxLightPixel(x, y, p.colour, p.size); break;
    case 1:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 14: GfxPutPixel(x, y, p.colour, p.size); break;
    default: break;
    }
}

}  // namespace

void ParticlesInit() {
    ParticlesClear();
    g_particles.gravity = 1;
}

void ParticlesSetGravity(uint8_t on) { g_particles.gravity = on; }

void ParticlesClear() {
    for (Particle& p : g_particles.particles) p = Particle{};
}

// The spread is in 1/256 pixel a step: 64 gives up to a quarter pixel each way.
void ParticleSpawn(uint8_t kind, int32_t x, int32_t y, int32_t spread, uint8_t life) {
    Particle* p = FirstFree();
    if (!p) return;
    const int32_t dx = RandomInt(2 * spread + 1) - spread;
    const int32_t dy = RandomInt(2 * spread + 1) - spread;
    const int32_t dz = RandomInt(spread) + kLaunchSpeed;
    StartParticle(p, kind, x, y, 0, dx, dy, dz, life);
}

void ParticleSpawnExact(uint8_t kind, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t dz,
                        uint8_t life) {
    Particle* p = FirstFree();
    if (!p) return;
    StartParticle(p, kind, x, y, z, dx, dy, dz, life);
}

void ParticleBurst(uint8_t kind, int32_t x, int32_t y, uint8_t spread, int32_t count) {
    const int32_t d = spread;
    // The sideways bound wraps at 16 bits as the generator takes it.
    const int32_t sideBound = static_cast<uint16_t>(512 * d + 256);
    int32_t placed = 0;
    for (Particle& p : g_particles.particles) {
        if (placed >= count) break;
        if (p.kind != 0) continue;
        // With spread 2 the bound is 1280: sideways speeds run from -512 to 767, the launch from
        // 1024 to 1535. Each draw is its own statement because C++ leaves the evaluation order of
        // arguments open.
        const int32_t dx = RandomInt(sideBound) - 256 * d;
        const int32_t dy = RandomInt(sideBound) - 256 * d;
        const int32_t dz = RandomInt(256 * d) + kLaunchSpeed;
        const int32_t life = RandomInt(12) + 30;
        StartParticle(&p, kind, x, y, 0, dx, dy, dz, static_cast<uint8_t>(life));
        ++placed;
    }
}

void ParticleUpdate(Particle* p) {
    // The move uses the old speed, before gravity changes it. Launched at 1024, the height goes
    // 1024, 1792, 2304, 2560, 2560 and down again, a peak of 10 pixels.
    p->x += p->dx;
    p->y += p->dy;
    p->z += p->dz;
    // With gravity off the launch speed is gone after one move and the particle hangs at that
    // height.
    p->dz = g_particles.gravity ? p->dz - kGravityPerStep : 0;
    if (p->z < 0) {
        p->z = 0;
        // Gravity is already in dz here: -1536 turns into 768 upward.
        p->dz = -(p->dz / 2);
    }
    if (p->life == 0) {
        p->kind = 0;
        return;
    }
    --p->life;
    const int32_t life = p->life;
    switch (p->kind) {
    case 1: p->colour = static_cast<uint8_t>(192 + std::min(life, 23)); p->size = DotSize(life); break;
    case 5: p->colour = static_cast<uint8_t>(128 + std::min(life, 23)); p->size = DotSize(life); break;
    case 6: {
        const int32_t hue = RandomInt(8);  // a new hue every step
        p->colour = static_cast<uint8_t>(32 * hue + std::max(std::min(life, 31), 8));
        p->size = DotSize(life);
        break;
    }
    case 8: {
        p->colour = static_cast<uint8_t>(std::max(std::min(life, 31), 20));
        p->size = life > 10 ? 2 : life >= 3 ? 1 : 0;
        if (g_particles.gravity) p->dz += kSmokeLift;
        const int32_t driftX = 32 - RandomInt(64);
        const int32_t driftY = 32 - RandomInt(64);
        p->dx += driftX;
        p->dy += driftY;
        if (p->z == 0) p->kind = 0;  // smoke that touches the ground is gone
        break;
    }
    case 9: p->colour = static_cast<uint8_t>(160 + std::min(life, 31)); p->size = DotSize(life); break;
    case 10: p->colour = static_cast<uint8_t>(96 + std::min(life, 31)); p->size = DotSize(life); break;
    case 11: p->colour = static_cast<uint8_t>(32 + std::min(life, 23)); p->size = DotSize(life); break;
    case 14: p->colour = static_cast<uint8_t>(std::min(life, 18)); p->size = DotSize(life); break;
    case 17:
        p->colour = static_cast<uint8_t>(std::min(life / 2, 31));
        p->size = life > 20 ? 3 : life > 12 ? 2 : life >= 6 ? 1 : 0;
        break;
    case 2:
    case 3:
    case 4:
    case 7:
    case 12:
    case 15:
        // Cancels the launch speed given by ParticleSpawn, so these kinds only slide along the
        // ground.
        p->z = 0;
        p->dz = 0;
        break;
    default: break;
    }
}

void ParticlesUpdateAll() {
    for (Particle& p : g_particles.particles)
        if (p.kind != 0) ParticleUpdate(&p);
}

void ParticlesDrawUnder() {
    for (const Particle& p : g_particles.particles)
        if (p.kind != 0 && LiesOnGround(p.kind)) DrawParticle(p);
}

void ParticlesDraw() {
    for (const Particle& p : g_particles.particles)
        if (p.kind != 0 && !LiesOnGround(p.kind)) DrawParticle(p);
}
