#pragma once
// The scene side of rendering: the enabled cameras, renderers, particle
// systems, lights, fog and bend controllers register here, and once per
// rendered frame the system turns them into a DrawList (one pass per camera,
// by depth) and hands it to the backend. Headless runs use the null backend
// or none: nothing here needs GL unless a GL backend is installed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

class Camera;
class MeshRenderer;
class ParticleSystem;
class Light;
class WorldBend;
class FogMesh;

class RenderSystem {
public:
    static RenderSystem& get();

    void setRenderer(std::unique_ptr<Renderer> r) { renderer_ = std::move(r); }
    Renderer* renderer() const { return renderer_.get(); }

    // Builds this frame's draw list from the scene. `aspect` is width / height.
    void collect(DrawList& list, float aspect) const;
    // collect() into the system's own list and draw it with the backend.
    void renderFrame(glm::ivec2 drawable, glm::vec2 logical);
    // What the last frame cost (zero before the first one).
    RenderStats stats() const { return renderer_ ? renderer_->stats() : RenderStats{}; }
    // What a frame of the scene as it is now costs, without drawing it (the
    // run report of headless runs, which draw nothing).
    RenderStats measure(float aspect) const;
    const DrawList& lastFrame() const { return list_; }

    // The UI adds its quads here, after the scene (window units, origin top-left).
    std::function<void(DrawList&)> overlay;

    // Registration by the components (onEnable / onDisable).
    void add(Camera& c);
    void remove(Camera& c);
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);
    void add(Light& l);
    void remove(Light& l);
    void add(WorldBend& b);
    void remove(WorldBend& b);
    void add(FogMesh& f);
    void remove(FogMesh& f);

    Camera* mainCamera() const;
    WorldBend* worldBend() const { return bends_.empty() ? nullptr : bends_.front(); }
    FogMesh* fog() const { return fogs_.empty() ? nullptr : fogs_.front(); }
    Light* light() const { return lights_.empty() ? nullptr : lights_.front(); }
    size_t rendererCount() const { return renderers_.size(); }

private:
    std::unique_ptr<Renderer> renderer_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Light*> lights_;
    std::vector<WorldBend*> bends_;
    std::vector<FogMesh*> fogs_;
    DrawList list_;
    mutable std::vector<Camera*> sorted_;
};
