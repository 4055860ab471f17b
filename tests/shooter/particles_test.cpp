// Particles: the pool and its spawns, one step of motion, bounce and ageing,
// each kind's colour and size, and where and with which frame they draw.
#include "particles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics_kit.h"
#include "panel_display.h"
#include "sound.h"

namespace {

int LiveParticles() {
    int n = 0;
    for (const Particle& p : g_particles.particles) n += p.kind != 0;
    return n;
}

class Particles : public ::testing::Test {
protected:
    void SetUp() override { ParticlesInit(); }
    void TearDown() override { ParticlesInit(); }
};

TEST_F(Particles, WithGravityRisesSlowsFallsAndBouncesAtHalfSpeed) {
    ParticleSpawnExact(1, 0, 0, 0, 0, 0, 1024, 200);
    Particle& p = g_particles.particles[0];
    std::vector<int32_t> z{p.z};
    std::vector<int32_t> dz{p.dz};
    for (int i = 0; i < 11; ++i) {
        ParticleUpdate(&p);
        z.push_back(p.z);
        dz.push_back(p.dz);
    }
    // Up by 1024, 768, 512, 256, 0, then down; it lands with -1536 and
    // leaves the ground again at half that.
    EXPECT_EQ(z, (std::vector<int32_t>{1024, 1792, 2304, 2560, 2560, 2304, 1792, 1024, 0, 0, 768, 1280}));
    EXPECT_EQ(dz, (std::vector<int32_t>{768, 512, 256, 0, -256, -512, -768, -1024, -1280, 768, 512, 256}));
}

TEST_F(Particles, BounceHalvesTowardZero) {
    // Lands with dz -557 after gravity: -(-557 / 2) is 278, not 279.
    ParticleSpawnExact(1, 0, 0, 100, 0, 0, -45, 200);
    Particle& p = g_particles.particles[0];
    EXPECT_EQ(p.z, 55);
    EXPECT_EQ(p.dz, -301);
    ParticleUpdate(&p);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(p.dz, 278);
}

TEST_F(Particles, WithoutGravityKeepsTheHeightOfItsFirstStep) {
    ParticlesSetGravity(0);
    ParticleSpawnExact(9, 512, 768, 0, 256, -256, 1024, 50);
    const Particle& p = g_particles.particles[0];
    EXPECT_EQ(p.z, 1024);
    EXPECT_EQ(p.dz, 0);
    ParticlesUpdateAll();
    ParticlesUpdateAll();
    EXPECT_EQ(p.z, 1024);
    EXPECT_EQ(p.x, 512 + 3 * 256);
    EXPECT_EQ(p.y, 768 - 3 * 256);
}

TEST_F(Particles, ColourAndSizeFollowTheLifeLeft) {
    struct Case {
        uint8_t kind;
        uint8_t life;  // at the spawn; the spawn's own step takes one
        uint8_t colour, size;
    };
    const Case cases[] = {
        {1, 31, 192 + 23, 2}, {1, 22, 192 + 21, 2}, {1, 21, 192 + 20, 1}, {1, 11, 192 + 10, 1},
        {1, 10, 192 + 9, 0},  {5, 22, 128 + 21, 2}, {9, 40, 160 + 31, 2}, {10, 5, 96 + 4, 0},
        {11, 30, 32 + 23, 2}, {14, 30, 18, 2},      {14, 6, 5, 0},        {8, 40, 31, 2},
        {8, 12, 20, 2},       {8, 11, 20, 1},       {8, 4, 20, 1},        {8, 3, 20, 0},
        {17, 22, 10, 3},      {17, 21, 10, 2},      {17, 14, 6, 2},       {17, 13, 6, 1},
        {17, 7, 3, 1},        {17, 6, 2, 0},        {17, 100, 31, 3},
    };
    ParticlesSetGravity(0);  // smoke stays up
    for (const Case& c : cases) {
        ParticlesClear();
        ParticleSpawnExact(c.kind, 0, 0, 1000, 0, 0, 0, c.life);
        const Particle& p = g_particles.particles[0];
        EXPECT_EQ(p.life, c.life - 1);
        EXPECT_EQ(p.colour, c.colour) << int(c.kind) << " life " << int(c.life);
        EXPECT_EQ(p.size, c.size) << int(c.kind) << " life " << int(c.life);
    }
}

TEST_F(Particles, LifeRunsOutAfterItsSteps) {
    ParticleSpawnExact(1, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(LiveParticles(), 0) << "life 0: freed by the spawn's own step";
    ParticleSpawnExact(1, 0, 0, 0, 0, 0, 0, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LiveParticles(), 1) << i;
        ParticlesUpdateAll();
    }
    EXPECT_EQ(LiveParticles(), 0);
}

TEST_F(Particles, GroundKindsStayDownAndSmokeDiesOnTheGround) {
    for (uint8_t kind : {2, 3, 4, 7, 12, 15}) {
        ParticlesClear();
        ParticleSpawnExact(kind, 0, 0, 5000, 0, 0, 2000, 50);
        EXPECT_EQ(g_particles.particles[0].z, 0) << int(kind);
        EXPECT_EQ(g_particles.particles[0].dz, 0) << int(kind);
    }

    // Smoke sinks by 64 a step with gravity and goes when it touches down.
    ParticlesClear();
    ParticleSpawnExact(8, 0, 0, 200, 0, 0, 0, 100);
    const Particle& smoke = g_particles.particles[0];
    EXPECT_EQ(smoke.z, 200);
    EXPECT_EQ(smoke.dz, -64);
    int steps = 0;
    while (smoke.kind != 0 && steps < 100) {
        ParticlesUpdateAll();
        ++steps;
    }
    EXPECT_EQ(steps, 3);  // 136, 8, then below the ground
}

TEST_F(Particles, SpawnDrawsItsSpeedsInOrder) {
    kit_random_seed(1234);
    const int32_t rx = RandomInt(2 * 64 + 1);
    const int32_t ry = RandomInt(2 * 64 + 1);
    const int32_t rz = RandomInt(64);
    kit_random_seed(1234);
    ParticleSpawn(1, 1000, 2000, 64, 31);
    const Particle& p = g_particles.particles[0];
    EXPECT_EQ(p.x, 1000 + rx - 64);
    EXPECT_EQ(p.y, 2000 + ry - 64);
    EXPECT_EQ(p.z, rz + 1024);
    EXPECT_EQ(p.life, 30);

    // A burst: per record dx, dy, dz, then the life; the sideways bound
    // wraps at 16 bits (512 * 200 + 256 = 102656 is 37120).
    kit_random_seed(99);
    const int32_t bx = RandomInt(37120);
    const int32_t by = RandomInt(37120);
    const int32_t bz = RandomInt(256 * 200);
    const int32_t life = RandomInt(12);
    kit_random_seed(99);
    ParticlesClear();
    ParticleBurst(9, 0, 0, 200, 1);
    const Particle& b = g_particles.particles[0];
    EXPECT_EQ(b.dx, bx - 256 * 200);
    EXPECT_EQ(b.dy, by - 256 * 200);
    EXPECT_EQ(b.z, bz + 1024);
    EXPECT_EQ(b.life, life + 30 - 1);
}

TEST_F(Particles, BurstFillsOnlyTheFreeRecordsInPoolOrder) {
    for (int i = 0; i < 500; ++i) ParticleSpawnExact(2, 0, 0, 0, 0, 0, 0, 200);
    g_particles.particles[10] = Particle{};
    ParticleBurst(9, 0, 0, 2, 20);
    EXPECT_EQ(LiveParticles(), kParticleCount);
    EXPECT_EQ(g_particles.particles[10].kind, 9);
    EXPECT_EQ(g_particles.particles[511].kind, 9);

    // A full pool drops new particles.
    static ParticlePool before;
    std::memcpy(&before, &g_particles, sizeof before);
    ParticleSpawn(1, 0, 0, 4, 10);
    ParticleSpawnExact(1, 0, 0, 0, 0, 0, 0, 10);
    ParticleBurst(1, 0, 0, 4, 10);
    EXPECT_EQ(std::memcmp(&before, &g_particles, sizeof before), 0);
}

// Drawing goes through the graphics layer onto a live display.
class ParticleDrawing : public PanelDisplay {
protected:
    void SetUp() override {
        PanelDisplay::SetUp();
        SaveDotPack("bullets.spk", 73, 40);  // frame f is one pixel of 40 + f
        LoadAll();
        ParticlesInit();
        ParticlesSetGravity(0);
        Fill(0);
    }
    void TearDown() override {
        ParticlesInit();
        PanelDisplay::TearDown();
    }
    int Written() {
        int n = 0;
        for (uint8_t v : Screen()) n += v != 0;
        return n;
    }
};

TEST_F(ParticleDrawing, SpriteKindsDrawTheirFrameOfSetElevenAtTheirPosition) {
    struct Case {
        uint8_t kind;
        uint8_t life;  // at the spawn
        int frame;
        bool under;
    };
    const Case cases[] = {
        {2, 17, 5 - 16 / 8, false},  {15, 10, 72 - 9, false}, {7, 40, 45 - 39, true},
        {12, 9, 53 - 8 / 4, true},
    };
    for (const Case& c : cases) {
        ParticlesClear();
        Fill(0);
        ParticleSpawnExact(c.kind, 100 * 256, 60 * 256, 0, 0, 0, 0, c.life);
        (c.under ? ParticlesDraw : ParticlesDrawUnder)();
        EXPECT_EQ(Written(), 0) << int(c.kind) << " drawn in the wrong pass";
        (c.under ? ParticlesDrawUnder : ParticlesDraw)();
        EXPECT_EQ(at(100, 60), 40 + c.frame) << int(c.kind);
        EXPECT_EQ(Written(), 1) << int(c.kind);
    }

    // Tinted kinds draw too (their value depends on what lies beneath).
    for (uint8_t kind : {3, 4}) {
        ParticlesClear();
        Fill(0);
        ParticleSpawnExact(kind, 100 * 256, 60 * 256, 0, 0, 0, 0, 8);
        ParticlesDraw();
        EXPECT_NE(at(100, 60), 0) << int(kind);
    }
}

TEST_F(ParticleDrawing, FramesOutsideTheSetDrawNothing) {
    // A long life makes a negative frame; kind 15 at life 0 wants frame 72,
    // the last of the set's 73.
    ParticleSpawnExact(7, 100 * 256, 60 * 256, 0, 0, 0, 0, 200);
    ParticleSpawnExact(15, 110 * 256, 60 * 256, 0, 0, 0, 0, 200);
    ParticleSpawnExact(2, 120 * 256, 60 * 256, 0, 0, 0, 0, 255);
    ParticlesDrawUnder();
    ParticlesDraw();
    EXPECT_EQ(Written(), 0);
    ParticleSpawnExact(15, 130 * 256, 60 * 256, 0, 0, 0, 0, 1);
    ParticlesDraw();
    EXPECT_EQ(at(130, 60), 40 + 72);
}

TEST_F(ParticleDrawing, PositionsRoundDownAndHeightLifts) {
    // Dots of size 0 (life below 10 after the spawn's step).
    struct Case {
        int32_t x, y, z;
        int sx, sy;  // -1: off the screen, nothing drawn
    };
    const Case cases[] = {
        {100 * 256 + 255, 50 * 256 + 255, 0, 100, 50},
        {100 * 256, 50 * 256, 10 * 256, 100, 40},
        {100 * 256, 50 * 256, 50 * 256 + 1, -1, -1},  // (y - z) / 256 would be 0
        {-1, 50 * 256, 0, -1, -1},                    // x / 256 would be 0
    };
    for (const Case& c : cases) {
        ParticlesClear();
        Fill(0);
        ParticleSpawnExact(1, c.x, c.y, c.z, 0, 0, 0, 5);
        ParticlesDraw();
        if (c.sx < 0) {
            EXPECT_EQ(Written(), 0) << c.x << "," << c.y << "," << c.z;
        } else {
            EXPECT_EQ(at(c.sx, c.sy), 192 + 4) << c.x << "," << c.y << "," << c.z;
            EXPECT_EQ(Written(), 1);
        }
    }

    // A light dot adds to what lies beneath.
    ParticlesClear();
    Fill(0);
    ParticleSpawnExact(17, 200 * 256, 100 * 256, 0, 0, 0, 0, 5);
    ParticlesDraw();
    EXPECT_NE(at(200, 100), 0);
}

}  // namespace
