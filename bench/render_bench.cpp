// A busy frame on the real scene graph: 3,000 coin-sized cubes in 250 colours
// (one shared material, colour overrides), 80 other meshes, a fog mesh and the
// world bend. Budget: at most 30 draw calls and under 1 ms of CPU to build and
// submit the frame (BM_BuildAndSubmitFrame). The GL figures under Mesa
// llvmpipe are machine figures: llvmpipe runs the vertex stage inside the
// draw calls on the calling thread, so there the CPU time includes what a GPU
// would do.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

#include "bench/CountedAllocations.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FogMesh.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WorldBend.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kW = 540, kH = 960;

void buildBusyScene() {
    Scene& scene = Scene::get();
    scene.clear();
    Node* rig = scene.createNode("camParent");
    rig->setPosition({0, 4.6f, -3.6f});
    rig->setLocalEulerAngles({27, 0, 0});
    scene.createNode("camera", rig)->addComponent<Camera>();
    Node* fog = scene.createNode("fog", rig);
    fog->setLocalPosition({0, 40, 150});
    fog->setLocalScale({420, 110, 1});
    auto fogMat = std::make_shared<Material>("bench/fog");
    fogMat->shader = ShaderKind::Unlit;
    fogMat->transparent = true;
    fogMat->bend = false;
    fogMat->sceneFog = FogSettings{true, {1, 0.9f, 0.95f}, 22, 80};
    auto* fr = fog->addComponent<MeshRenderer>();
    fr->setMesh("quad");
    fr->setMaterial(fogMat);
    fog->addComponent<FogMesh>();
    scene.createNode("light")->addComponent<Light>();
    auto* bend = scene.createNode("bend")->addComponent<WorldBend>();
    bend->bendX = -1.4f;
    bend->bendY = -2.0f;

    Node* root = scene.createNode("scene");
    auto coin = std::make_shared<Material>("bench/coin");
    for (int i = 0; i < 3000; ++i) {
        Node* n = scene.createNode("coin", root);
        n->setLocalPosition({float(i % 6) * 0.35f - 0.9f, 0.16f, 3.0f + float(i / 6) * 0.35f});
        n->setLocalScale(glm::vec3(0.32f));
        auto* r = n->addComponent<MeshRenderer>();
        r->setMesh("box");
        r->setMaterial(coin);
        const float c = float(i % 250) / 250.0f;
        r->setColor({c, 1.0f - c, 0.5f + 0.5f * c, 1.0f});
    }
    const char* meshes[] = {"box@16",  "sphere",   "cylinder", "cone",
                            "wedge@4", "plane@16", "arch",     "box"};
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 8; ++i)
        mats.push_back(std::make_shared<Material>("bench/m" + std::to_string(i)));
    for (int i = 0; i < 80; ++i) {
        Node* n = scene.createNode("piece", root);
        n->setLocalPosition({float(i % 3) - 1.0f, 0.5f, 2.0f + float(i) * 2.5f});
        n->setLocalScale({1.5f, 1.0f, 2.0f});
        auto* r = n->addComponent<MeshRenderer>();
        r->setMesh(meshes[i % 8]);
        r->setMaterial(mats[size_t(i % 8)]);
    }
}

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double processCpuMs() {
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}
double threadCpuMs() {
    return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}

void report(benchmark::State& state, const RenderStats& s) {
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
}

// The pixels a quad covers: its corners cut to the window and to its clip
// rectangle, then the area of what is left.
double quadPixels(const OverlayQuad& q, glm::vec2 window) {
    std::vector<glm::vec2> poly(q.corners, q.corners + 4), next;
    glm::vec4 box{0.f, 0.f, window.x, window.y};
    if (q.clip.z >= 0) {
        box = {std::max(0.f, float(q.clip.x)), std::max(0.f, float(q.clip.y)),
               std::min(window.x, float(q.clip.x + q.clip.z)),
               std::min(window.y, float(q.clip.y + q.clip.w))};
    }
    // Each side of the box in turn: keep what lies inside it.
    for (int side = 0; side < 4 && !poly.empty(); ++side) {
        const auto inside = [&](glm::vec2 p) {
            return side == 0   ? p.x >= box.x
                   : side == 1 ? p.x <= box.z
                   : side == 2 ? p.y >= box.y
                               : p.y <= box.w;
        };
        const auto cross = [&](glm::vec2 a, glm::vec2 b) {
            const float t = side < 2 ? ((side == 0 ? box.x : box.z) - a.x) / (b.x - a.x)
                                     : ((side == 2 ? box.y : box.w) - a.y) / (b.y - a.y);
            return a + (b - a) * t;
        };
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            if (inside(a)) next.push_back(a);
            if (inside(a) != inside(b)) next.push_back(cross(a, b));
        }
        poly.swap(next);
    }
    double area = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        area += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    return std::abs(area) * 0.5;
}

// What the UI of a prepared frame draws: its pixels, those blended, its quads and draw calls.
void reportOverlay(benchmark::State& state, const DrawList& list, glm::vec2 window) {
    double pixels = 0.0, blended = 0.0;
    for (const OverlayBatch& b : list.overlayBatches()) {
        for (uint32_t i = b.firstQuad; i < b.firstQuad + b.quadCount; ++i) {
            const double p = quadPixels(list.overlay()[i], window);
            pixels += p;
            if (!b.opaque) blended += p;
        }
    }
    state.counters["ui_pixels"] = pixels;
    state.counters["ui_blended_pixels"] = blended;
    state.counters["ui_quads"] = double(list.overlay().size());
    state.counters["ui_batches"] = double(list.overlayBatches().size());
}

// Walk the scene, cull, sort, batch: everything the CPU does for a frame
// before the driver, measured with the null backend.
void BM_BuildAndSubmitFrame(benchmark::State& state) {
    buildBusyScene();
    RenderSystem& rs = RenderSystem::get();
    rs.setRenderer(std::make_unique<NullRenderer>());
    for (auto _ : state) {
        rs.renderFrame({kW, kH}, {kW, kH});
        benchmark::DoNotOptimize(rs.stats());
    }
    report(state, rs.stats());
    rs.setRenderer(nullptr);
    Scene::get().clear();
}
BENCHMARK(BM_BuildAndSubmitFrame)->Unit(benchmark::kMicrosecond);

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
        if (const char* ms = SDL_getenv("BENCH_MSAA")) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::atoi(ms));
        }
        window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) ctx = SDL_GL_CreateContext(window);
    }
    ~Gl() {
        RenderSystem::get().setRenderer(nullptr);
        if (ctx) SDL_GL_DeleteContext(ctx);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// The same frame submitted to GL; the wait for the pixels is not counted.
void BM_GlBuildAndSubmitFrame(benchmark::State& state) {
    Gl gl;
    auto r = gl.ctx ? GlRenderer::create(false) : nullptr;
    if (!r) {
        state.SkipWithError("no GL context");
        return;
    }
    buildBusyScene();
    RenderSystem& rs = RenderSystem::get();
    rs.setRenderer(std::move(r));
    for (auto _ : state) {
        rs.renderFrame({kW, kH}, {kW, kH});
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    report(state, rs.stats());
    Scene::get().clear();
}
BENCHMARK(BM_GlBuildAndSubmitFrame)->Unit(benchmark::kMicrosecond);

// The whole frame at 540 x 960 until its pixels are done and presented.
void BM_GlFullFrame(benchmark::State& state) {
    Gl gl;
    auto r = gl.ctx ? GlRenderer::create(false) : nullptr;
    if (!r) {
        state.SkipWithError("no GL context");
        return;
    }
    buildBusyScene();
    RenderSystem& rs = RenderSystem::get();
    rs.setRenderer(std::move(r));
    for (auto _ : state) {
        rs.renderFrame({kW, kH}, {kW, kH});
        SDL_GL_SwapWindow(gl.window);
        glFinish();
    }
    report(state, rs.stats());
    Scene::get().clear();
}
BENCHMARK(BM_GlFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's own first view: the main scene in a 540 x 960 window, 120 frames
// after start (the track start, the ball on the home view), drawn, presented
// and finished. Budget: under 12 ms on two cores (taskset -c 0,1) under llvmpipe,
// and no allocation in our code while the frame is built and submitted.
// On a shared machine the wall time grows with the others' load; the CPU time
// of all the process's threads per frame (the rasteriser's included) does not,
// and half of it is the wall time two free cores could reach at best.
void BM_GlTrackStartFrame(benchmark::State& state) {
    if (!SDL_getenv("DISPLAY")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Options o;
    o.seed = 1;
    o.dataDir = (std::filesystem::temp_directory_path() / "glomer-bench-track-start").string();
    std::filesystem::remove_all(o.dataDir);
    Engine& e = Engine::get();
    if (!e.init(o) || !e.window()) {
        e.shutdown();
        state.SkipWithError("no window");
        return;
    }
    Log::logger().set_level(spdlog::level::warn);
    for (int i = 0; i < 120; ++i) e.runFrame();
    glFinish();
    int w = 0, h = 0;
    e.window()->drawableSize(w, h);
    long allocs = 0;
    const double cpuBefore = processCpuMs(), mainBefore = threadCpuMs();
    for (auto _ : state) {
        const long before = gAllocs();
        RenderSystem::get().renderFrame({w, h}, {float(w), float(h)});
        allocs += gAllocs() - before;
        e.window()->present();
        glFinish();
    }
    const double frames = double(state.iterations());
    report(state, RenderSystem::get().stats());
    state.counters["allocs_per_frame"] = double(allocs) / frames;
    state.counters["cpu_ms_per_frame"] = (processCpuMs() - cpuBefore) / frames;
    state.counters["main_thread_cpu_ms"] = (threadCpuMs() - mainBefore) / frames;
    reportOverlay(state, RenderSystem::get().lastFrame(), {float(w), float(h)});
    // The parts apart: the frame without its UI, and the UI alone over a
    // cleared window. Each is the least CPU time per frame over ten runs of 30
    // frames, which the machine's other load moves less than a mean does.
    RenderSystem& rs = RenderSystem::get();
    const auto overlay = rs.overlay;
    const auto leastPerFrame = [&](const std::function<void()>& frame) {
        double least = 1e30;
        for (int run = 0; run < 10; ++run) {
            const double before = processCpuMs();
            for (int i = 0; i < 30; ++i) {
                frame();
                e.window()->present();
                glFinish();
            }
            least = std::min(least, (processCpuMs() - before) / 30.0);
        }
        return least;
    };
    rs.overlay = nullptr;
    state.counters["world_cpu_ms_per_frame"] = leastPerFrame([&] {
        rs.renderFrame({w, h}, {float(w), float(h)});
    });
    DrawList ui;
    state.counters["ui_cpu_ms_per_frame"] = leastPerFrame([&] {
        ui.clear();
        overlay(ui);
        rs.renderer()->render(ui, {w, h}, {float(w), float(h)});
    });
    rs.overlay = overlay;
    e.shutdown();
}
// One run only: the engine is started once per process.
BENCHMARK(BM_GlTrackStartFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
