// Building the track while the ball rolls: one addNewRoad places the next
// module and gives back the one left behind. Measured on the shipped main scene
// and levels, and on a fixture whose every module is busy; allocations are
// counted once the pools are warm (there must be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>

#include "bench/CountedAllocations.h"
#include "bench/ShippedTrack.h"
#include "engine/core/Assets.h"
#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "game/anim/Laya.h"
#include "tests/support/TrackFixture.h"

namespace tf = track_fixture;
using shipped_track::busiestShippedLevels;
using shipped_track::freshWorld;
using shipped_track::mainScene;

namespace {

// Rolls through `warmModules` modules, then measures one addNewRoad per iteration.
void measure(benchmark::State& state, int warmModules) {
    GameSceneMgr& mgr = GameSceneMgr::inst();
    mgr.ResetDisplay(1, 0);
    SceneViewMgr& v = *mgr.viewMgr;
    for (int i = 0; i < warmModules; ++i) {
        tf::rollToNextTrigger(mgr);
        v.addNewRoad();
    }
    const size_t nodes = Scene::get().nodeCount();
    long allocs = 0;
    size_t pieces = 0;
    for (auto _ : state) {
        tf::rollToNextTrigger(mgr);
        const long before = gAllocs();
        v.addNewRoad();
        allocs += gAllocs() - before;
        pieces = v.objs.size();
    }
    state.counters["allocs_per_op"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["nodes_made"] = static_cast<double>(Scene::get().nodeCount() - nodes);
    state.counters["listed_pieces"] = static_cast<double>(pieces);
}

}  // namespace

static void BM_AddNewRoad_ShippedLevels(benchmark::State& state) {
    freshWorld();
    mainScene();
    measure(state, 60);
    freshWorld();
}
BENCHMARK(BM_AddNewRoad_ShippedLevels)->Unit(benchmark::kMicrosecond);

static void BM_AddNewRoad_BusiestShippedModule(benchmark::State& state) {
    freshWorld();
    int64_t pieces = 0;
    tf::useLevels(busiestShippedLevels(pieces).dump());
    mainScene();
    measure(state, 30);
    state.counters["module_pieces"] = static_cast<double>(pieces);
    freshWorld();
}
BENCHMARK(BM_AddNewRoad_BusiestShippedModule)->Unit(benchmark::kMicrosecond);
