// Particles: sparks, smoke, dust, explosions and glows in a fixed pool of
// 512 records. Each moves in three dimensions (x, y on the field, z the
// height above it) in 24.8 fixed point, may fall under gravity and bounce,
// and changes colour and size as its life runs out. Kinds 7 and 12 lie on
// the ground and are drawn before the objects; the rest after them.
//
// Kinds: 1, 5, 6, 8 (smoke), 9, 10, 11, 14 dots; 17 a dot of light;
// 2 and 15 glowing sprites, 3 and 4 tinted sprites; 7 and 12 glowing
// sprites on the ground. Kinds 2, 3, 4, 7, 12 and 15 stay on the ground.
#pragma once

#include <cstdint>

constexpr int32_t kParticleCount = 512;

struct Particle {
    uint8_t kind;        // 0 = free
    int32_t x, y, z;     // 256 = one pixel; z the height above the ground
    int32_t dx, dy, dz;  // per logic step
    uint8_t size;        // dot size 0-3
    uint8_t life;        // logic steps left
    uint8_t colour;      // a dot's palette value
};

struct ParticlePool {
    Particle particles[kParticleCount];
    uint8_t gravity;
};

extern ParticlePool g_particles;

// All free, gravity on.
void ParticlesInit();
void ParticlesSetGravity(uint8_t on);
void ParticlesClear();
// The first free record, thrown up from the ground with a random sideways
// speed of up to `spread` each way, then one update. Nothing when full.
void ParticleSpawn(uint8_t kind, int32_t x, int32_t y, int32_t spread, uint8_t life);
void ParticleSpawnExact(uint8_t kind, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t dz,
                        uint8_t life);
// Up to `count` free records, in pool order, thrown out with spread `d`
// (in pixels a step) and a life of 30-41 steps; the rest are dropped.
void ParticleBurst(uint8_t kind, int32_t x, int32_t y, uint8_t spread, int32_t count);
// One step of a live particle: move, fall, bounce, age.
void ParticleUpdate(Particle* particle);
void ParticlesUpdateAll();
// The ground kinds, before the objects.
void ParticlesDrawUnder();
// Every other kind, after the objects.
void ParticlesDraw();
