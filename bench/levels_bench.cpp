// Level data and track pools: loading and checking the shipped level file, and
// taking and giving back 10,000 pooled nodes (counted allocations: none once warm).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "bench/CountedAllocations.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/track/GlomerMgr.h"
#include "game/track/RundleNodePoolManager.h"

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

// 10,000 takes and 10,000 give-backs per iteration, the way the track uses its
// pools: about 300 pieces of 20 kinds are live under the scene at any time, the
// oldest goes back as a new one is taken. Each piece is a template with two children.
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
    constexpr size_t kLive = 300;
    std::vector<std::pair<Node*, const std::string*>> live(kLive, {nullptr, nullptr});
    // The kinds of the live pieces in no particular order, repeating as modules repeat.
    std::vector<size_t> kinds(kLive);
    uint32_t pick = 1;
    for (auto& k : kinds) {
        pick = pick * 1664525u + 1013904223u;
        k = (pick >> 16) % keys.size();
    }
    size_t next = 0;
    auto cycle = [&] {
        for (int i = 0; i < 10000; ++i) {
            auto& slot = live[next];
            if (slot.first) pools.ReturnGoPool(slot.first, *slot.second);
            const std::string& key = keys[kinds[next]];
            slot = {pools.GetGoFromPool(tmpl, key, parent), &key};
            next = (next + 1) % kLive;
        }
    };
    cycle();  // warm: every pool has reached its working size
    const size_t nodes = Scene::get().nodeCount();
    long allocs = 0;
    for (auto _ : state) {
        const long before = gAllocs();
        cycle();
        allocs += gAllocs() - before;
    }
    state.counters["allocs_per_iteration"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["nodes_made_when_warm"] = static_cast<double>(Scene::get().nodeCount() - nodes);
    state.counters["pooled_nodes"] = static_cast<double>(nodes / 3);
    state.SetItemsProcessed(state.iterations() * 20000);
    pools.Dispose();
    Rundle::NodePoolManager::dics.clear();
    Scene::get().clear();
}
BENCHMARK(BM_TakeAndReturn10000PooledNodes)->Unit(benchmark::kMillisecond);
