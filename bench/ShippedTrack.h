/*
 * Builds repeatable benchmark input from the game's own assets: it resets the global engine state,
 * builds the main scene, and rewrites the level data so that each module carries the heaviest
 * module's content. The scoring functions share one signature, so a caller chooses what "busiest"
 * means by passing one of them. In the ball benchmark the world is reset first, then the rewritten
 * levels are put in place, and only then is the scene built.
 */
#pragma once
// The shipped main scene and levels for benchmarks, and the shipped levels
// with every module made the file's busiest one.
#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/scene/Scene.h"
#include "game/track/GameSceneMgr.h"

namespace shipped_track {

// Works on process-wide singletons, so nodes held from an earlier scene must not be used after it.
// The fixed seed makes each run start from the same random state.
inline void freshWorld() {
    Log::logger().set_level(spdlog::level::warn);
    Disposers::disposeAll();
    Scene::get().clear();
    Settings::get().open(":memory:");
    Random::seed(1);
}

inline void mainScene() {
    auto text = Assets::readText("scenes/main");
    nlohmann::json world = nlohmann::json::array();
    // A missing asset parses as an empty array, which leaves the scene without records instead of
    // throwing here.
    for (const auto& r : nlohmann::json::parse(text.value_or("[]"))) {
        if (r.value("name", "") != "GlomerEntry") world.push_back(r);
    }
    // The nodes must exist before Init, which is handed the results of lookups by name and path.
    Scene::get().buildFromJson(world, nullptr, "scenes/main");
    GameSceneMgr::inst().Init(Scene::get().findByName("scene"),
                              Scene::get().findByName("resources"),
                              Scene::get().find("camParent/fog"));
}

// Pieces and coin blocks that a module places (decorations and pick-ups counted as present).
inline int64_t piecesOf(const nlohmann::json& m, const nlohmann::json& levels) {
    int64_t n = 0;
    for (const char* kind : {"roads", "obstacle", "dyobstacle", "brokens", "tools", "ramps",
                             "decorate", "sliders", "hills"})
        n += static_cast<int64_t>(m.value(kind, nlohmann::json::array()).size());
    auto blocks = [&](int unitId) -> int64_t {
        const auto& units = levels["coinUnits"];
        // Unit ids count from 1, and an id outside the list adds nothing.
        if (unitId < 1 || unitId > static_cast<int>(units.size())) return 0;
        const auto& u = units[static_cast<size_t>(unitId - 1)];
        if (!u.value("isPixelImg", false))
            return static_cast<int64_t>(u.value("poses", nlohmann::json::array()).size());
        int64_t b = 0;
        // Each row is a bit mask of which only the low 16 bits count: 0x1000F gives 4 blocks.
        for (const auto& row : u["pixelPos"]) b += std::popcount(row.get<uint32_t>() & 0xFFFFu);
        return b;
    };
    auto copies = [](const nlohmann::json& g) -> int64_t {
        const float space = g.value("space", 0.f);
        const int length = g.value("length", 0);
        if (length <= 0) return 0;
        // A started interval counts as a whole copy: length 10 with space 4 gives 3. Without a
        // positive space there is a single copy.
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
// Trigger colliders that a module places: obstacles, hazards (a zone and a moving part),
// breakables, pick-ups and the holes of its roads.
inline int64_t collidersOf(const nlohmann::json& m, const nlohmann::json&) {
    int64_t n = 0;
    for (const char* kind : {"obstacle", "brokens", "tools"})
        n += static_cast<int64_t>(m.value(kind, nlohmann::json::array()).size());
    n += 2 * static_cast<int64_t>(m.value("dyobstacle", nlohmann::json::array()).size());
    for (const auto& r : m.value("roads", nlohmann::json::array())) {
        const int road = r.get<int>();
        // Road 5 adds two colliders, roads 2, 4, 6 and 7 one each, and other values none.
        n += road == 5 ? 2 : (road == 2 || road == 4 || road == 6 || road == 7) ? 1 : 0;
    }
    return n;
}

// `score` picks the busiest module (pieces and blocks by default).
inline nlohmann::json busiestShippedLevels(int64_t& pieces,
                                           int64_t (*score)(const nlohmann::json&,
                                                            const nlohmann::json&) = piecesOf) {
    nlohmann::json levels = nlohmann::json::parse(Assets::readText("Datas/datas").value_or("{}"));
    nlohmann::json busiest;
    // Starting below zero lets a first module that scores 0 still be chosen. Ties keep the earlier
    // module, and with no modules the caller gets -1.
    pieces = -1;
    for (const auto& m : levels["lvls"]) {
        const int64_t p = score(m, levels);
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
        // The busiest module's end point must not spread to the others; a module has one
        // afterwards only if it had its own.
        copy.erase("endPoint");
        if (m.contains("endPoint")) copy["endPoint"] = m["endPoint"];
        for (auto& d : copy["decorate"]) d["param"] = 100;
        for (auto& t : copy["tools"]) t["param"] = 100;
        m = copy;
    }
    return levels;
}

}  // namespace shipped_track
