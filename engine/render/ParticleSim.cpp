#include "engine/render/ParticleSim.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kG = 9.81f;
}  // namespace

float ParticleSim::random01() {
    // xorshift32: small, fast and independent of the game's generator.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSim::play(const glm::mat4& emitter) {
    particles_.clear();
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    emit(settings.burst, emitter);
}

void ParticleSim::stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSim::emit(int count, const glm::mat4& emitter) {
    const int room = std::max(settings.maxParticles, 0) - int(particles_.size());
    count = std::min(count, room);
    // Room for the most particles at once, taken when the list would grow (room for the peak
    // is usually taken ahead): a playing effect then never grows its list again.
    if (count > 0 && particles_.size() + size_t(count) > particles_.capacity())
        particles_.reserve(size_t(settings.maxParticles));
    const float spread = glm::radians(std::clamp(settings.spread, 0.0f, 180.0f));
    const glm::mat3 rot = glm::mat3(emitter);
    for (int i = 0; i < count; ++i) {
        // A direction inside the cone around +y, uniform over the cap.
        const float cosA = 1.0f - random01() * (1.0f - std::cos(spread));
        const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        const float phi = 2.0f * kPi * random01();
        glm::vec3 dir{sinA * std::cos(phi), cosA, sinA * std::sin(phi)};
        Particle p;
        p.position = dir * settings.radius;
        p.velocity = dir * range(settings.speedMin, settings.speedMax);
        if (settings.worldSpace) {
            p.position = glm::vec3(emitter * glm::vec4(p.position, 1.0f));
            p.velocity = rot * p.velocity;
        }
        p.life = std::max(range(settings.lifetimeMin, settings.lifetimeMax), 0.01f);
        p.size = range(settings.sizeMin, settings.sizeMax);
        const glm::vec3 axis{random01() - 0.5f, random01() - 0.5f, random01() - 0.5f};
        p.axis = glm::length(axis) > 1e-3f ? glm::normalize(axis) : glm::vec3(0, 0, 1);
        p.angle = 360.0f * random01();
        p.spin = settings.spin * (random01() < 0.5f ? -1.0f : 1.0f);
        particles_.push_back(p);
    }
}

size_t ParticleSim::peakParticles() const {
    const int most = std::max(settings.maxParticles, 0);
    // A particle lives at most lifetimeMax (at least 0.01 s), and is let go at the first step
    // after: a frame of slack. Within such a span come the bursts of every cycle started in it
    // and the steady emission.
    const double span = double(std::max(settings.lifetimeMax, 0.01f)) + 0.1;
    const double cycle = std::max(double(settings.duration), 1e-3);
    const double cycles = settings.loop ? std::ceil(span / cycle) + 1.0 : 1.0;
    const double steady = double(std::max(settings.rate, 0.0f)) * span + 2.0;
    const double peak = double(std::max(settings.burst, 0)) * cycles + steady;
    return size_t(std::min(double(most), std::ceil(peak)));
}

void ParticleSim::update(float dt, const glm::mat4& emitter) {
    if (dt <= 0.0f) return;
    // Gravity pulls down in the world; in local space that is the emitter's
    // view of world down.
    glm::vec3 down{0.0f, -1.0f, 0.0f};
    if (!settings.worldSpace) {
        const glm::mat3 inv = glm::inverse(glm::mat3(emitter));
        down = inv * down;
    }
    const glm::vec3 g = down * (settings.gravity * kG);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (!emitting_) return;
    cycleTime_ += dt;
    if (settings.rate > 0.0f) {
        const float active = std::min(dt, std::max(settings.duration - (cycleTime_ - dt), 0.0f));
        emitDebt_ += settings.rate * active;
        const int n = int(emitDebt_);
        emitDebt_ -= float(n);
        emit(n, emitter);
    }
    if (cycleTime_ >= settings.duration) {
        if (settings.loop) {
            cycleTime_ = std::fmod(cycleTime_, std::max(settings.duration, 1e-3f));
            emit(settings.burst, emitter);
        } else {
            emitting_ = false;
        }
    }
}

glm::vec4 ParticleSim::colorOf(const Particle& p) const {
    return glm::mix(settings.startColor, settings.endColor, std::clamp(p.age / p.life, 0.0f, 1.0f));
}

float ParticleSim::sizeOf(const Particle& p) const {
    return p.size * glm::mix(1.0f, settings.endSize, std::clamp(p.age / p.life, 0.0f, 1.0f));
}
