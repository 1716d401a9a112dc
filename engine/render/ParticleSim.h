#pragma once
// The simulation behind ParticleSystem, free of the scene so that it can be
// tested and benchmarked alone. Particles live in the emitter's local space
// (they move with it) or in world space (they stay where they were emitted).
// Each simulation has its own random generator, so effects never disturb the
// game's seeded randomness.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

struct ParticleSettings {
    float duration = 1.0f;  // seconds of emission per cycle
    bool loop = false;      // start a new cycle when one ends
    int burst = 10;         // particles emitted at the start of each cycle
    float rate = 0.0f;      // particles per second during the cycle
    int maxParticles = 200;
    float lifetimeMin = 0.6f, lifetimeMax = 1.0f;
    float speedMin = 2.0f, speedMax = 4.0f;
    float sizeMin = 0.2f, sizeMax = 0.4f;
    float endSize = 1.0f;  // size at the end of life, as a factor of the start size
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravity = 0.0f;   // multiples of 9.81 units/s^2 downwards
    float spread = 180.0f;  // half angle of the emission cone around local +y; 180 = all around
    float radius = 0.0f;    // particles start this far from the centre
    float spin = 0.0f;      // degrees per second, random direction
    bool worldSpace = false;
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 axis{0.0f, 0.0f, 1.0f};
    float angle = 0.0f;
    float spin = 0.0f;
    float age = 0.0f;
    float life = 1.0f;
    float size = 1.0f;
};

class ParticleSim {
public:
    ParticleSettings settings;

    explicit ParticleSim(uint32_t seed = 1) : rng_(seed ? seed : 1) {}

    // Starts a cycle from the beginning; live particles are cleared.
    void play(const glm::mat4& emitter);
    // Stops emitting; live particles fade out unless `clear`.
    void stop(bool clear = false);
    void update(float dt, const glm::mat4& emitter);

    // The most particles the settings can have alive at once (bursts and steady emission over
    // a lifetime, never more than maxParticles), and room for them taken now: an effect made
    // ahead of play (a pooled one) then allocates nothing when it first plays.
    size_t peakParticles() const;
    void reserveForPeak() { particles_.reserve(peakParticles()); }

    bool emitting() const { return emitting_; }
    // Emitting or with particles still alive.
    bool alive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    glm::vec4 colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

private:
    void emit(int count, const glm::mat4& emitter);
    float random01();
    float range(float a, float b) { return a + (b - a) * random01(); }

    uint32_t rng_;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::vector<Particle> particles_;
};
