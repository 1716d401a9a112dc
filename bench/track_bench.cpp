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
#include "engine/core/Assets.h"
#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "game/anim/Laya.h"
#include "tests/support/TrackFixture.h"

namespace tf = track_fixture;

namespace {

void freshWorld() {
    Log::logger().set_level(spdlog::level::warn);
    Disposers::disposeAll();
    Scene::get().clear();
    Settings::get().open(":memory:");
    Random::seed(1);
}

void mainScene() {
    auto text = Assets::readText("scenes/main");
    nlohmann::json world = nlohmann::json::array();
    for (const auto& r : nlohmann::json::parse(text.value_or("[]"))) {
        if (r.value("name", "") != "GlomerEntry") world.push_back(r);
    }
    Scene::get().buildFromJson(world, nullptr, "scenes/main");
    GameSceneMgr::inst().Init(Scene::get().findByName("scene"),
                              Scene::get().findByName("resources"),
                              Scene::get().find("camParent/fog"));
}

// Pieces and coin blocks that a module places (decorations and pick-ups counted as present).
int64_t piecesOf(const nlohmann::json& m, const nlohmann::json& levels) {
    int64_t n = 0;
    for (const char* kind : {"roads", "obstacle", "dyobstacle", "brokens", "tools", "ramps",
                             "decorate", "sliders", "hills"})
        n += static_cast<int64_t>(m.value(kind, nlohmann::json::array()).size());
    auto blocks = [&](int unitId) -> int64_t {
        const auto& units = levels["coinUnits"];
        if (unitId < 1 || unitId > static_cast<int>(units.size())) return 0;
        const auto& u = units[static_cast<size_t>(unitId - 1)];
        if (!u.value("isPixelImg", false))
            return static_cast<int64_t>(u.value("poses", nlohmann::json::array()).size());
        int64_t b = 0;
        for (const auto& row : u["pixelPos"]) b += std::popcount(row.get<uint32_t>() & 0xFFFFu);
        return b;
    };
    auto copies = [](const nlohmann::json& g) -> int64_t {
        const float space = g.value("space", 0.f);
        const int length = g.value("length", 0);
        if (length <= 0) return 0;
        return space > 0 ? static_cast<int64_t>(std::ceil(length / space)) : 1;
    };
    for (const auto& g : m.value("coinUnits", nlohmann::json::array()))
        n += copies(g) * blocks(g["id"]);
    for (const auto& g : m.value("coinGroups", nlohmann::json::array())) {
        const int c = g["id"];
        const auto& combos = levels["coinCombinations"];
        if (c < 1 || c > static_cast<int>(combos.size())) continue;
        for (const auto& member : combos[static_cast<size_t>(c - 1)]["units"])
            n += copies(g) * blocks(member["id"]);
    }
    return n;
}

// The shipped levels with every module made the busiest one of the file.
nlohmann::json busiestShippedLevels(int64_t& pieces) {
    nlohmann::json levels = nlohmann::json::parse(Assets::readText("Datas/datas").value_or("{}"));
    nlohmann::json busiest;
    pieces = -1;
    for (const auto& m : levels["lvls"]) {
        const int64_t p = piecesOf(m, levels);
        if (p > pieces) {
            pieces = p;
            busiest = m;
        }
    }
    for (auto& m : levels["lvls"]) {
        nlohmann::json copy = busiest;
        copy["id"] = m["id"];
        copy["hardLvl"] = m["hardLvl"];
        copy["includeLvl"] = m.value("includeLvl", nlohmann::json::object());
        copy.erase("endPoint");
        if (m.contains("endPoint")) copy["endPoint"] = m["endPoint"];
        for (auto& d : copy["decorate"]) d["param"] = 100;
        for (auto& t : copy["tools"]) t["param"] = 100;
        m = copy;
    }
    return levels;
}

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
