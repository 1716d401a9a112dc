/*
 * Drives ParticleSim without a renderer: the tests fill in settings, call play with an emitter
 * matrix, advance time in fixed steps of 1/60 s and look at the particle list. Play emits the
 * burst at once, update adds particles by rate and ages, moves and removes them, and stop ends
 * emission. Minimum and maximum are often set equal to take chance out of the result; where they
 * differ, bounds are checked instead of exact values.
 */
#include "engine/render/ParticleSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace {
const glm::mat4 kIdentity{1.0f};
constexpr float kDt = 1.0f / 60.0f;

void run(ParticleSim& s, float seconds, const glm::mat4& emitter = kIdentity) {
    // Adding 0.5 rounds to the nearest step, since a product just under a whole number would lose
    // a step in the cast: 0.4 s gives about 24.5, cut to 24.
    for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i) s.update(kDt, emitter);
}
}  // namespace

TEST(ParticleSim, BurstEmitsOnceAndDiesOut) {
    ParticleSim s;
    s.settings.burst = 25;
    s.settings.lifetimeMin = s.settings.lifetimeMax = 0.5f;
    s.play(kIdentity);
    EXPECT_EQ(s.particles().size(), 25u);
    run(s, 0.4f);
    EXPECT_EQ(s.particles().size(), 25u);
    // These 12 steps bring the total to 36, or 0.6 s, which is past the lifetime of 0.5 s.
    run(s, 0.2f);
    EXPECT_TRUE(s.particles().empty());
    run(s, 1.0f);
    EXPECT_FALSE(s.alive());
}

TEST(ParticleSim, LoopingRateEmitsSteadilyUpToTheCap) {
    ParticleSim s;
    s.settings.burst = 0;
    s.settings.rate = 30.0f;
    s.settings.loop = true;
    s.settings.lifetimeMin = s.settings.lifetimeMax = 10.0f;
    s.play(kIdentity);
    run(s, 2.0f);
    EXPECT_NEAR(double(s.particles().size()), 60.0, 1.0);
    EXPECT_TRUE(s.emitting());
    // The cap is changed while playing: another 2 s at 30 per second would bring about 120, and
    // with lifetimes of 10 s none die, so 70 shows the cap at work.
    s.settings.maxParticles = 70;
    run(s, 2.0f);
    EXPECT_EQ(s.particles().size(), 70u);
    // A plain stop lets living particles finish, so alive() stays true; passing true removes them
    // at once.
    s.stop();
    EXPECT_FALSE(s.emitting());
    EXPECT_TRUE(s.alive());
    s.stop(true);
    EXPECT_FALSE(s.alive());
}

TEST(ParticleSim, NonLoopingRateStopsAtTheEndOfTheCycle) {
    ParticleSim s;
    s.settings.burst = 0;
    s.settings.rate = 60.0f;
    s.settings.duration = 0.5f;
    s.settings.lifetimeMin = s.settings.lifetimeMax = 10.0f;
    s.play(kIdentity);
    run(s, 2.0f);
    EXPECT_NEAR(double(s.particles().size()), 30.0, 1.0);
    EXPECT_FALSE(s.emitting());
}

TEST(ParticleSim, GravitySpeedAndColourOverLife) {
    ParticleSim s;
    s.settings.burst = 1;
    s.settings.speedMin = s.settings.speedMax = 0.0f;
    s.settings.gravity = 1.0f;
    s.settings.lifetimeMin = s.settings.lifetimeMax = 2.0f;
    s.settings.startColor = {1, 0, 0, 1};
    s.settings.endColor = {0, 0, 1, 0};
    s.settings.endSize = 3.0f;
    s.settings.sizeMin = s.settings.sizeMax = 0.5f;
    s.play(kIdentity);
    run(s, 1.0f);
    const Particle& p = s.particles().at(0);
    // Free fall for 1 s: about 9.81 / 2 units down (explicit Euler, 60 steps).
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * (61.0f / 60.0f), 0.01f);
    EXPECT_NEAR(s.colorOf(p).r, 0.5f, 0.01f);
    EXPECT_NEAR(s.colorOf(p).a, 0.5f, 0.01f);
    // endSize is a factor on the particle's own size: half way from 1 to 3 is 2, times 0.5 gives
    // 1. Blending 0.5 with 3 directly would give 1.75.
    EXPECT_NEAR(s.sizeOf(p), 1.0f, 0.01f);
}

TEST(ParticleSim, SpreadAndSpeedShapeTheVelocities) {
    ParticleSim s;
    s.settings.burst = 200;
    s.settings.spread = 30.0f;
    s.settings.speedMin = 2.0f;
    s.settings.speedMax = 3.0f;
    s.play(kIdentity);
    for (const Particle& p : s.particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        // spread is the largest angle from the emitter's y axis, so the y share of the direction
        // can't fall below cos 30, about 0.866.
        EXPECT_GE(p.velocity.y / speed, std::cos(glm::radians(30.0f)) - 1e-4f);
    }
}

TEST(ParticleSim, WorldSpaceParticlesStayWhenTheEmitterMoves) {
    for (bool world : {false, true}) {
        ParticleSim s;
        s.settings.burst = 1;
        s.settings.speedMin = s.settings.speedMax = 0.0f;
        s.settings.worldSpace = world;
        const glm::mat4 start = glm::translate(kIdentity, {5, 0, 0});
        s.play(start);
        run(s, 0.5f, glm::translate(kIdentity, {9, 0, 0}));
        // World space keeps the world position of the emission; local space
        // keeps the offset from the emitter (here none).
        EXPECT_EQ(s.particles().at(0).position, world ? glm::vec3(5, 0, 0) : glm::vec3(0)) << world;
    }
}

TEST(ParticleSim, PlayRestartsFromAClearStart) {
    ParticleSim s;
    s.settings.burst = 5;
    s.settings.lifetimeMin = s.settings.lifetimeMax = 5.0f;
    s.play(kIdentity);
    run(s, 0.5f);
    s.play(kIdentity);
    EXPECT_EQ(s.particles().size(), 5u);
    for (const Particle& p : s.particles()) EXPECT_EQ(p.age, 0.0f);
}

// The room taken ahead must hold every particle the settings can have alive at once, or a
// pooled effect would still allocate when it plays; and it must stay well short of the cap
// for a short burst (room for 200 in every pooled effect is what it saves).
TEST(ParticleSim, PeakBoundsWhatIsEverAliveAtOnce) {
    struct Case {
        int burst;
        float rate, duration, lifetimeMin, lifetimeMax;
        bool loop;
        int maxParticles;
    };
    // In the fourth row about four bursts of 5 overlap and 25 per second live for 2 s, roughly 70
    // particles, so the cap of 60 decides.
    const Case cases[] = {
        {26, 0.0f, 0.2f, 0.6f, 1.0f, false, 200},  // a hit's chips
        {10, 0.0f, 0.25f, 1.0f, 1.0f, true, 200},  // a burst every cycle, several alive at once
        {0, 40.0f, 1.0f, 0.5f, 1.5f, true, 200},   // steady emission
        {5, 25.0f, 0.5f, 2.0f, 2.0f, true, 60},    // both, cut by the cap
        {30, 10.0f, 2.0f, 0.01f, 0.01f, false, 200},
    };
    for (const Case& c : cases) {
        ParticleSim s;
        s.settings.burst = c.burst;
        s.settings.rate = c.rate;
        s.settings.duration = c.duration;
        s.settings.lifetimeMin = c.lifetimeMin;
        s.settings.lifetimeMax = c.lifetimeMax;
        s.settings.loop = c.loop;
        s.settings.maxParticles = c.maxParticles;
        const size_t peak = s.peakParticles();
        EXPECT_LE(peak, size_t(c.maxParticles));
        s.reserveForPeak();
        // Capacity is read before play; if it is unchanged after six seconds, the list never had
        // to grow.
        const size_t room = s.particles().capacity();
        s.play(kIdentity);
        size_t most = s.particles().size();
        for (int i = 0; i < 6 * 60; ++i) {
            s.update(kDt, kIdentity);
            most = std::max(most, s.particles().size());
        }
        EXPECT_LE(most, peak) << "burst " << c.burst << " rate " << c.rate;
        EXPECT_EQ(s.particles().capacity(), room) << "burst " << c.burst << " rate " << c.rate;
    }
    ParticleSim chips;
    chips.settings.burst = 26;
    chips.settings.lifetimeMax = 1.0f;
    EXPECT_LT(chips.peakParticles(), 40u);
}
