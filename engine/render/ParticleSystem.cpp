/*
 * Connects a ParticleSim to a node: the node's world matrix is the emitter, and frame time drives
 * the simulation. Waking resolves the mesh and material names and reserves particle room, and
 * enabling lists the system with RenderSystem. Each update then advances the particles, and
 * appendItems turns the live ones into draw items for a given camera.
 */
#include "engine/render/ParticleSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Time.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ParticleSystem)

namespace {
// Each system draws its own random stream, in creation order, so runs repeat.
uint32_t nextSeed() {
    static uint32_t seed = 0x9e3779b9u;
    seed = seed * 1664525u + 1013904223u;
    // The low bit is set only in the returned value, so a seed is never zero while the running
    // state stays as computed.
    return seed | 1u;
}
}  // namespace

ParticleSystem::ParticleSystem() : sim_(nextSeed()) {}

ParticleSystem::~ParticleSystem() {
    RenderSystem::get().remove(*this);
}

void ParticleSystem::describe(Fields& f) {
    ParticleSettings& s = sim_.settings;
    f.field("playOnAwake", playOnAwake);
    f.field("mesh", mesh);
    f.field("material", material);
    f.field("billboard", billboard);
    f.field("duration", s.duration);
    f.field("loop", s.loop);
    f.field("burst", s.burst);
    f.field("rate", s.rate);
    f.field("maxParticles", s.maxParticles);
    f.field("lifetimeMin", s.lifetimeMin);
    f.field("lifetimeMax", s.lifetimeMax);
    f.field("speedMin", s.speedMin);
    f.field("speedMax", s.speedMax);
    f.field("sizeMin", s.sizeMin);
    f.field("sizeMax", s.sizeMax);
    f.field("endSize", s.endSize);
    f.field("startColor", s.startColor);
    f.field("endColor", s.endColor);
    f.field("gravity", s.gravity);
    f.field("spread", s.spread);
    f.field("radius", s.radius);
    f.field("spin", s.spin);
    f.field("worldSpace", s.worldSpace);
}

void ParticleSystem::awake() {
    mesh_ = RenderAssets::instance().mesh(mesh);
    material_ = RenderAssets::instance().material(material);
    // Reserved before play, which emits the first burst at once. With the default settings the
    // peak is 12: one burst of 10, no steady rate, and 2 spare.
    sim_.reserveForPeak();
    if (playOnAwake) play();
}

void ParticleSystem::onEnable() {
    RenderSystem::get().add(*this);
}

void ParticleSystem::onDisable() {
    RenderSystem::get().remove(*this);
    // Live particles are dropped as well, so a system enabled again stays empty until play is
    // called; playOnAwake is read only in awake.
    sim_.stop(true);
}

void ParticleSystem::update() {
    sim_.update(Time::deltaTime(), node().worldMatrix());
}

void ParticleSystem::play() {
    sim_.play(node().worldMatrix());
}

void ParticleSystem::stop(bool clear) {
    sim_.stop(clear);
}

void ParticleSystem::playOn(Node& n) {
    if (ParticleSystem* p = n.getComponent<ParticleSystem>()) p->play();
    for (const auto& child : n.children()) {
        if (ParticleSystem* p = child->getComponent<ParticleSystem>()) p->play();
    }
}

void ParticleSystem::stopOn(Node& n, bool clear) {
    if (ParticleSystem* p = n.getComponent<ParticleSystem>()) p->stop(clear);
    for (const auto& child : n.children()) {
        if (ParticleSystem* p = child->getComponent<ParticleSystem>()) p->stop(clear);
    }
}

void ParticleSystem::appendItems(std::vector<DrawItem>& items, const CameraSetup& camera) const {
    if (sim_.particles().empty() || !mesh_) return;
    const Material* mat =
        material_ ? material_.get() : RenderAssets::instance().missingMaterial().get();
    const glm::mat4& emitter = node().worldMatrix();
    const bool world = sim_.settings.worldSpace;
    // The camera's rotation: a quad facing -z turned by it faces the camera.
    const glm::mat3 facing = glm::transpose(glm::mat3(camera.view));
    for (const Particle& p : sim_.particles()) {
        // World-space particles were transformed when emitted, so applying the emitter again would
        // move them twice. The emitter affects only the position here; its scale does not change a
        // particle's size.
        const glm::vec3 pos = world ? p.position : glm::vec3(emitter * glm::vec4(p.position, 1.0f));
        const float size = sim_.sizeOf(p);
        glm::mat4 m(1.0f);
        if (billboard) {
            const float a = glm::radians(p.angle);
            // Size is folded into the rotation: at 90 degrees and size 2, c is about 0 and s is 2,
            // so the x axis becomes (0, 2, 0).
            const float c = std::cos(a) * size, s = std::sin(a) * size;
            // Roll about the view axis, then turn to the camera.
            m = glm::mat4(facing * glm::mat3(c, s, 0, -s, c, 0, 0, 0, size));
        } else {
            m = glm::rotate(glm::mat4(1.0f), glm::radians(p.angle), p.axis);
            m = glm::scale(m, glm::vec3(size));
        }
        // Set last, because both branches assign the whole matrix and would overwrite the
        // position.
        m[3] = glm::vec4(pos, 1.0f);
        // The item gets raw pointers while this component keeps its shared ones. Colours multiply:
        // a material alpha of 0.5 with a particle faded to 0.5 gives 0.25.
        items.push_back({mesh_.get(), mat, nullptr, m, mat->color * sim_.colorOf(p)});
    }
}
