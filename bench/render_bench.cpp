// A busy frame: 3,000 coin-sized cubes in 250 colours, 80 other meshes, fog
// and bend. Budget: at most 30 draw calls, under 1 ms of CPU to build and
// submit the frame. The GL figure under Mesa llvmpipe is a machine figure.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/NullRenderer.h"

namespace {

struct BusyFrame {
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    struct Obj {
        const Mesh* mesh;
        const Material* material;
        glm::mat4 model;
        glm::vec4 color;
    };
    std::vector<Obj> objs;
    CameraSetup cam;

    BusyFrame() {
        for (const char* n : {"box", "box@8", "sphere", "cylinder", "cone", "wedge@4", "plane@16", "arch"}) {
            meshes.push_back(MeshBuilder::byName(n));
        }
        for (int i = 0; i < 6; ++i) materials.push_back(std::make_shared<Material>(std::to_string(i)));
        const Mesh* cube = meshes[0].get();
        for (int i = 0; i < 3000; ++i) {
            const float x = float(i % 6) * 0.3f - 0.75f, z = 3.0f + float(i / 6) * 0.3f;
            const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), {x, 0.15f, z}), glm::vec3(0.25f));
            const float c = float(i % 250) / 250.0f;
            objs.push_back({cube, materials[0].get(), m, {c, 1 - c, 0.5f + c * 0.5f, 1}});
        }
        for (int i = 0; i < 80; ++i) {
            const Mesh* mesh = meshes[1 + i % 7].get();
            const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), {float(i % 3) - 1, 0, 2.0f + i * 2.0f}),
                                           glm::vec3(2.2f, 1, 10));
            objs.push_back({mesh, materials[1 + i % 5].get(), m, glm::vec4(1)});
        }
        cam.position = {0, 6, -8};
        cam.view = glm::lookAtLH(cam.position, glm::vec3(0, 0, 10), glm::vec3(0, 1, 0));
        cam.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 200.0f);
        cam.fog = {true, {0.8f, 0.9f, 1.0f}, 30, 120};
        cam.bend = {-1.0f, -1.5f, 0.0f, 0.001f};
    }
    void fill(DrawList& list) const {
        list.clear();
        RenderPass& p = list.addPass(cam);
        p.items.reserve(objs.size());
        for (const Obj& o : objs) p.items.push_back({o.mesh, o.material, nullptr, o.model, o.color});
    }
};

void BM_DrawListBuildAndPrepare(benchmark::State& state) {
    BusyFrame frame;
    DrawList list;
    NullRenderer r;
    for (auto _ : state) {
        frame.fill(list);
        r.render(list, {540, 960}, {540, 960});
        benchmark::DoNotOptimize(r.stats());
    }
    state.counters["drawCalls"] = r.stats().drawCalls;
    state.counters["instances"] = r.stats().instances;
    state.counters["triangles"] = r.stats().triangles;
}
BENCHMARK(BM_DrawListBuildAndPrepare)->Unit(benchmark::kMicrosecond);

struct Gl {
    SDL_Window* window = nullptr;
    SDL_GLContext ctx = nullptr;
    Gl() {
        if (!SDL_getenv("DISPLAY")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) ctx = SDL_GL_CreateContext(window);
    }
    ~Gl() {
        if (ctx) SDL_GL_DeleteContext(ctx);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// CPU cost of building and submitting the frame to GL (no wait for the GPU).
void BM_GlSubmit(benchmark::State& state) {
    Gl gl;
    auto r = gl.ctx ? GlRenderer::create(false) : nullptr;
    if (!r) {
        state.SkipWithError("no GL context");
        return;
    }
    BusyFrame frame;
    DrawList list;
    for (auto _ : state) {
        frame.fill(list);
        r->render(list, {540, 960}, {540, 960});
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = r->stats().drawCalls;
}
BENCHMARK(BM_GlSubmit)->Unit(benchmark::kMicrosecond);

// The whole frame at 540 x 960 until the pixels are done (llvmpipe renders on the CPU).
void BM_GlFullFrame(benchmark::State& state) {
    Gl gl;
    auto r = gl.ctx ? GlRenderer::create(false) : nullptr;
    if (!r) {
        state.SkipWithError("no GL context");
        return;
    }
    BusyFrame frame;
    DrawList list;
    for (auto _ : state) {
        frame.fill(list);
        r->render(list, {540, 960}, {540, 960});
        SDL_GL_SwapWindow(gl.window);
        glFinish();
    }
}
BENCHMARK(BM_GlFullFrame)->Unit(benchmark::kMillisecond);

}  // namespace
