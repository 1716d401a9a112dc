/*
 * Keeps bare pointers to the registered scene components and turns them into a DrawList with one
 * pass per camera. renderFrame() empties the kept list, collects the scene, lets the overlay add
 * its quads and passes the result to the backend, while measure() runs the same collect() on a
 * list of its own. The system owns no component, so one must be removed before it is destroyed, or
 * the next collect() reads a dead pointer.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/StableSort.h"
#include "engine/render/Camera.h"
#include "engine/render/FogMesh.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/WorldBend.h"
#include "engine/scene/Node.h"

namespace {
template <class T>
void addOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void removeFrom(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
// Big lists: swap with the last, the index kept on the component.
template <class T>
void addIndexed(std::vector<T*>& list, T& item) {
    if (item.registryIndex != SIZE_MAX) return;
    item.registryIndex = list.size();
    list.push_back(&item);
}
template <class T>
void removeIndexed(std::vector<T*>& list, T& item) {
    const size_t i = item.registryIndex;
    // An item that is not registered, or whose index does not lead back to it, is left alone.
    if (i == SIZE_MAX || i >= list.size() || list[i] != &item) return;
    // Removing index 1 of 4 moves item 3 into slot 1. When the item is itself the last, it is
    // moved onto itself and given its index again, so SIZE_MAX has to be written at the very end.
    list[i] = list.back();
    list[i]->registryIndex = i;
    list.pop_back();
    item.registryIndex = SIZE_MAX;
}
}  // namespace

RenderSystem& RenderSystem::get() {
    // Never destroyed: components that outlive static destruction order still
    // unregister safely.
    static RenderSystem* system = new RenderSystem();
    return *system;
}

void RenderSystem::add(Camera& c) {
    addOnce(cameras_, c);
}
void RenderSystem::remove(Camera& c) {
    removeFrom(cameras_, c);
}
void RenderSystem::add(MeshRenderer& r) {
    addIndexed(renderers_, r);
}
void RenderSystem::remove(MeshRenderer& r) {
    removeIndexed(renderers_, r);
}
void RenderSystem::add(ParticleSystem& p) {
    addIndexed(particles_, p);
}
void RenderSystem::remove(ParticleSystem& p) {
    removeIndexed(particles_, p);
}
void RenderSystem::add(Light& l) {
    addOnce(lights_, l);
}
void RenderSystem::remove(Light& l) {
    removeFrom(lights_, l);
}
void RenderSystem::add(WorldBend& b) {
    addOnce(bends_, b);
}
void RenderSystem::remove(WorldBend& b) {
    removeFrom(bends_, b);
}
void RenderSystem::add(FogMesh& f) {
    addOnce(fogs_, f);
}
void RenderSystem::remove(FogMesh& f) {
    removeFrom(fogs_, f);
}

Camera* RenderSystem::mainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_) {
        if (c->target) continue;  // a preview's stage
        // Strictly less: of cameras with equal depth, the one registered first wins.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

void RenderSystem::collect(DrawList& list, float aspect) const {
    // A copy, so that sorting leaves the registration order alone; the member keeps its memory
    // from frame to frame.
    sorted_ = cameras_;
    // Targets first (what the window shows of them is drawn this frame), then by depth.
    stableSortInPlace(sorted_.begin(), sorted_.end(), [](const Camera* a, const Camera* b) {
        if (bool(a->target) != bool(b->target)) return bool(a->target);
        return a->depth < b->depth;
    });
    // Of several registered, the first one counts; removeFrom() keeps the order, so the next takes
    // over when it goes.
    const FogSettings fog = fogs_.empty() ? FogSettings{} : fogs_.front()->settings();
    const BendSettings bend = bends_.empty() ? BendSettings{} : bends_.front()->settings();
    const LightSettings light = lights_.empty() ? LightSettings{} : lights_.front()->settings();
    const Material* missing = RenderAssets::instance().missingMaterial().get();
    for (const Camera* cam : sorted_) {
        const glm::vec4 vp = cam->viewport;
        const float whole = cam->target ? cam->target->aspect() : aspect;
        // The viewport reshapes the aspect: a window of 2.0 with a viewport half as wide and of
        // full height gives 2.0 * 0.5 / 1.0 = 1.0. A height of zero must not reach the division.
        const float camAspect = vp.w > 0.0f ? whole * vp.z / vp.w : whole;
        CameraSetup setup = cam->setup(camAspect);
        if (!cam->target) {
            setup.fog = fog;
            setup.bend = bend;
        }
        setup.light = light;
        RenderPass& pass = list.addPass(setup);
        pass.items.reserve(renderers_.size());
        for (const MeshRenderer* r : renderers_) {
            const Node& n = r->node();
            if (!cam->seesLayer(n.layer()) || !r->mesh()) continue;
            const Material* m = r->material() ? r->material().get() : missing;
            const Texture* t = r->hasTextureOverride() ? r->textureOverride() : nullptr;
            // The item gets bare pointers, so the mesh and material must live until the list has
            // been drawn.
            pass.items.push_back({r->mesh().get(), m, t, n.worldMatrix(), r->color()});
        }
        for (const ParticleSystem* p : particles_) {
            if (cam->seesLayer(p->node().layer())) p->appendItems(pass.items, setup);
        }
    }
}

void RenderSystem::renderFrame(glm::ivec2 drawable, glm::vec2 logical) {
    list_.clear();
    list_.setPixelHeight(drawable.y);
    const float aspect = drawable.y > 0 ? float(drawable.x) / float(drawable.y) : 1.0f;
    collect(list_, aspect);
    if (overlay) overlay(list_);
    // With no backend the list is still prepared for whoever reads lastFrame().
    if (renderer_)
        renderer_->render(list_, drawable, logical);
    else
        list_.prepare();
}

// Leaves out the overlay's quads and does not touch lastFrame().
RenderStats RenderSystem::measure(float aspect) const {
    DrawList list;
    collect(list, aspect);
    list.prepare();
    return list.stats();
}
