// Level data and track pools: loading and checking the shipped level file, and
// taking and giving back 10,000 pooled nodes (counted allocations: none once warm).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/track/GlomerMgr.h"
#include "game/track/RundleNodePoolManager.h"

namespace {
std::atomic<long> gAllocs{0};
}

// Counting replacements of the global allocation functions (GCC cannot see that
// the pair matches once they are inlined).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

static std::string shippedLevels() {
    std::ifstream in(std::string(GLOMER_ASSET_DIR) + "/Datas/datas.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

static void BM_LoadAndCheckShippedLevels(benchmark::State& state) {
    Log::logger().set_level(spdlog::level::warn);
    const std::string text = shippedLevels();
    size_t modules = 0;
    for (auto _ : state) {
        GlomerMgr g;
        if (g.Load(text) != 0) state.SkipWithError("the shipped level file has faults");
        modules = g.lvls.size();
        benchmark::DoNotOptimize(g.lvlHards.data());
    }
    state.counters["modules"] = static_cast<double>(modules);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadAndCheckShippedLevels)->Unit(benchmark::kMillisecond);

// 10,000 nodes over 20 keys (as many kinds of piece as a busy track uses), each a
// template with two children, taken under one parent and all given back.
static void BM_TakeAndReturn10000PooledNodes(benchmark::State& state) {
    Log::logger().set_level(spdlog::level::warn);
    Scene::get().clear();
    Rundle::NodePoolManager& pools = Rundle::NodePoolManager::inst();
    Node* tmpl = Scene::get().createNode("piece");
    Scene::get().createNode("model", tmpl);
    Scene::get().createNode("col", tmpl);
    Node* parent = Scene::get().createNode("scene");
    std::vector<std::string> keys;
    for (int k = 0; k < 20; ++k) keys.push_back("road" + std::to_string(k));
    std::vector<std::pair<Node*, const std::string*>> taken;
    taken.reserve(10000);
    auto cycle = [&] {
        taken.clear();
        for (int i = 0; i < 10000; ++i) {
            const std::string& key = keys[static_cast<size_t>(i % 20)];
            taken.push_back({pools.GetGoFromPool(tmpl, key, parent), &key});
        }
        for (auto& [n, key] : taken) pools.ReturnGoPool(n, *key);
    };
    cycle();  // warm: every node made once
    const size_t nodes = Scene::get().nodeCount();
    long allocs = 0;
    for (auto _ : state) {
        const long before = gAllocs.load();
        cycle();
        allocs += gAllocs.load() - before;
    }
    state.counters["allocs_per_cycle"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["nodes_made_when_warm"] = static_cast<double>(Scene::get().nodeCount() - nodes);
    state.SetItemsProcessed(state.iterations() * 20000);
    pools.Dispose();
    Rundle::NodePoolManager::dics.clear();
    Scene::get().clear();
}
BENCHMARK(BM_TakeAndReturn10000PooledNodes)->Unit(benchmark::kMillisecond);
