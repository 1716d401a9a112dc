// The steady frame in our own code. BM_HeadlessFrame runs the shipped game
// headless, the ball rolling (a drag, then a revive and a new drag every 100
// frames), and counts allocations per frame in the logic step (UI dispatch,
// trigger contacts, updates, destruction) and in the render pass built for the
// null backend (collect, cull, sort, batch, the UI overlay): there must be none
// in steady frames (a death, a revive or a sound's first play may allocate).
// BM_UpdateWithPooledPieces steps 300 live components beside N pooled inactive
// pieces: the cost must not grow with N.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/CountedAllocations.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace {

void BM_HeadlessFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "glomer-bench-frame";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream script(dir / "script.txt");
        script << "10 down 270 800\n12 move 330 800\n14 up\n";
        for (int f = 100; f < 20000; f += 100)
            script << f << " event TEST_REVIVE\n"
                   << f + 1 << " down 270 800\n"
                   << f + 3 << " move 200 800\n"
                   << f + 5 << " up\n";
    }
    Options o;
    o.headless = true;
    o.seed = 1;
    o.dataDir = (dir / "data").string();
    o.scriptFile = (dir / "script.txt").string();
    Engine& e = Engine::get();
    if (!e.init(o)) {
        e.shutdown();
        state.SkipWithError("the game does not start");
        return;
    }
    Log::logger().set_level(spdlog::level::warn);
    RenderSystem& rs = RenderSystem::get();
    // Warm: the pools, the lists and the caches reach their working size.
    for (int i = 0; i < 1200; ++i) {
        e.runFrame();
        rs.renderFrame({540, 960}, {540.f, 960.f});
    }
    long logic = 0, render = 0, framesWithAllocs = 0;
    for (auto _ : state) {
        const long a = gAllocs();
        e.runFrame();
        const long b = gAllocs();
        rs.renderFrame({540, 960}, {540.f, 960.f});
        const long c = gAllocs();
        logic += b - a;
        render += c - b;
        if (c != a) ++framesWithAllocs;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["logic_allocs_per_frame"] = double(logic) / frames;
    state.counters["render_allocs_per_frame"] = double(render) / frames;
    state.counters["frames_with_allocs"] = double(framesWithAllocs);
    state.counters["components"] = double(Scene::get().componentCount());
    state.counters["live_components"] = double(Scene::get().activeComponentCount());
    state.counters["triangles"] = rs.measure(540.f / 960.f).triangles;
    e.shutdown();
    fs::remove_all(dir);
}
// One run only: the engine is started once per process.
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Does a little work every frame, as a piece's behaviour does.
class Ticker : public Component {
    GLOMER_COMPONENT(Ticker)
public:
    float t = 0.f;
    void update() override { t += 1.f / 60.f; }
    void lateUpdate() override { t *= 0.999f; }
};

void BM_UpdateWithPooledPieces(benchmark::State& state) {
    Log::logger().set_level(spdlog::level::warn);
    Scene& scene = Scene::get();
    scene.clear();
    Node* live = scene.createNode("scene");
    Node* pools = scene.createNode("pools");
    const auto pooled = static_cast<int>(state.range(0));
    // Pooled pieces are made between the live ones, as the track makes them.
    for (int i = 0; i < 300 + pooled; ++i) {
        const bool isLive = i % (pooled / 300 + 1) == 0 && live->children().size() < 300;
        Node* n = scene.createNode("piece", isLive ? live : pools);
        n->addComponent<Ticker>();
        scene.createNode("model", n)->addComponent<Ticker>();
    }
    pools->setActive(false);
    scene.startAndUpdate();
    for (auto _ : state) {
        scene.startAndUpdate();
        scene.lateUpdate();
    }
    state.counters["components"] = double(scene.componentCount());
    state.counters["live_components"] = double(scene.activeComponentCount());
    scene.clear();
}
BENCHMARK(BM_UpdateWithPooledPieces)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
