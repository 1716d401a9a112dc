#pragma once
// A particle effect on a node: bursts or a steady stream, each particle with a
// lifetime, start speed and size, a colour that runs from `startColor` to
// `endColor` over its life, and gravity; in the node's space (moving with it)
// or in world space. Particles are camera-facing quads by default, or any mesh
// (small cubes for debris, with `spin`). All particles of one system draw in
// one instanced call.
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSim.h"
#include "engine/scene/Component.h"

class ParticleSystem : public Component {
    GLOMER_COMPONENT(ParticleSystem)
public:
    ParticleSystem();

    bool playOnAwake = false;
    std::string mesh = "quad";
    std::string material = "materials/particle";
    bool billboard = true;  // quads turn to face the camera

    ~ParticleSystem() override;
    void describe(Fields& f) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Starts from the beginning (live particles are cleared first).
    void play();
    // Stops emitting; live particles fade out, or vanish with `clear`.
    void stop(bool clear = false);
    // Emitting, or particles still alive.
    bool isPlaying() const { return sim_.alive(); }
    // Room for the most particles its settings can have alive at once, taken now rather than
    // at its first play (awake takes it too, but an inactive template is awoken only then).
    void reserveParticles() { sim_.reserveForPeak(); }
    size_t particleCount() const { return sim_.particles().size(); }

    ParticleSettings& settings() { return sim_.settings; }
    const ParticleSim& simulation() const { return sim_; }

    // Plays the system on the node, if any, and on each of its direct children.
    static void playOn(Node& node);
    static void stopOn(Node& node, bool clear = false);

    // Adds one item per live particle (render system).
    void appendItems(std::vector<DrawItem>& items, const CameraSetup& camera) const;

    size_t registryIndex = SIZE_MAX;

private:
    ParticleSim sim_;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
};
