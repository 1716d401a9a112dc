/*
 * Supplies the track code with its two inputs without any asset file: a node tree made directly in
 * the global Scene, and level data as JSON. buildScene makes the tree and hands back the nodes a
 * caller is likely to need. levelFile puts the level data together from the small JSON builders
 * above it; dumped to text, it goes to useLevels, which installs it as the current GlomerMgr. The
 * halves share no variables but must agree on numbers, since pieces in the modules carry ids and
 * the templates carry numbered names. rollToNextTrigger then moves a running track along by
 * placing its scene node.
 */
#pragma once
// A small authored scene and level file for the track: every group of
// "resources" with one or two templates per kind, the moving "scene", the
// camera rig with its fog mesh and the weather holder; modules of every class
// that use every kind of piece and coin layout. Used by the track tests and
// the track benchmark.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/GlomerMgr.h"
#include "game/track/LvlMgr.h"
#include "game/track/RundleNodePoolManager.h"
#include "game/track/SceneViewMgr.h"
#include "game/track/WeatherMgr.h"
#include "game/track/objects/DyObstaticComponent.h"
#include "game/track/objects/MoveStarterComponent.h"
#include "game/track/objects/TriggerComponent.h"

namespace track_fixture {

using nlohmann::json;

// A null parent is used for the top-level nodes; everything else hangs below one of those.
inline Node* make(const char* name, Node* parent) {
    return Scene::get().createNode(name, parent);
}

// Templates as the main scene carries them, minus their looks.
struct AuthoredScene {
    // Plain pointers to nodes created through Scene; this struct frees nothing, so don't use them
    // after the scene is cleared. All are top-level nodes except fog, which sits under camParent.
    Node* resources = nullptr;
    Node* scene = nullptr;
    Node* camParent = nullptr;
    Node* fog = nullptr;
    Node* weather = nullptr;
};

// Each call creates a whole new tree, so start from an empty scene or there will be two
// "resources" nodes.
inline AuthoredScene buildScene() {
    AuthoredScene s;
    s.resources = make("resources", nullptr);
    Node* actors = make("actors", s.resources);
    Node* actor = make("actor_1", actors);
    actor->setPosition({0.f, 0.3f, 0.f});
    make("model", actor);
    make("eff_noRotation", actor);

    Node* effs = make("effs", s.resources);
    make("FX_QZT_BlockDie_L", effs);
    make("FX_QZT_BlockDie_S", effs);
    make("FX_QZT_Smoke", effs);

    Node* roads = make("roads", make("scenes", s.resources));
    // The roads differ on purpose: 1 has side nodes, 3 has "xiaoHeCol", 2, 4, 6 and 7 have one
    // hole, and 5 has two. The two holes of road 5 sit under separate children that are both named
    // "holeData", so a lookup by name alone can't tell them apart.
    for (int r = 1; r <= 7; ++r) {
        Node* road = make(("road" + std::to_string(r)).c_str(), roads);
        make("ground", road);
        if (r == 1) {
            make("sideL", road)->setLocalPosition({-1.2f, 0.f, 5.f});
            make("sideR", road)->setLocalPosition({1.2f, 0.f, 5.f});
        }
        if (r == 3) make("xiaoHeCol", road);
        if (r == 2 || r == 4 || r == 6 || r == 7) make("hole", make("holeData", road));
        if (r == 5) {
            make("hole", make("holeData", road));
            make("hole", make("holeData", road));
        }
    }
    Node* coins = make("coins", s.resources);
    // Coin templates count from 0 (coin0 to coin2), unlike the other numbered templates here,
    // which count from 1. The renderer goes on the "cube" child, not on the coin node itself.
    for (int c = 0; c < 3; ++c)
        make("cube", make(("coin" + std::to_string(c)).c_str(), coins))
            ->addComponent<MeshRenderer>();

    // Makes `count` templates named prefix1, prefix2 and so on, each with one "body" child, and
    // returns the group node so more can be added to it. For example, ("hills", 2, "hill") gives
    // hills/hill1/body and hills/hill2/body.
    auto group = [&](const char* name, int count, const char* prefix) {
        Node* g = make(name, s.resources);
        for (int i = 1; i <= count; ++i)
            make("body", make((prefix + std::to_string(i)).c_str(), g));
        return g;
    };
    group("trees", 8, "tree");
    Node* obs = group("obs", 5, "shibi");
    // child(0) is the "body" that group() has just made, so the result is obs/shibi1/body/part and
    // likewise up to shibi5.
    for (size_t i = 0; i < obs->childCount(); ++i) make("part", obs->child(i)->child(0));
    Node* dyobs = make("dyobs", s.resources);
    for (int i = 1; i <= 4; ++i) {
        Node* hazard = make(("dyob" + std::to_string(i)).c_str(), dyobs);
        Node* mover = make("dieLuo", hazard);
        Node* zone = make("trigger", hazard);
        // The hazard's component is linked by hand to the two on its children: the starter on
        // "dieLuo" and the trigger on the separate "trigger" node.
        auto* dy = hazard->addComponent<DyObstaticComponent>();
        dy->starter = mover->addComponent<MoveStarterComponent>();
        dy->trigger = zone->addComponent<TriggerComponent>();
    }
    group("brokens", 2, "broken");
    group("tools", 2, "tool");
    group("ramps", 1, "ramp");
    group("endPoints", 1, "endPoint");
    group("sliders", 1, "slider");
    group("hills", 2, "hill");

    s.scene = make("scene", nullptr);
    s.camParent = make("camParent", nullptr);
    s.camParent->setPosition({0.f, 3.f, -5.f});
    s.camParent->setLocalEulerAngles({20.f, 0.f, 0.f});
    make("camera", s.camParent);
    s.fog = make("fog", s.camParent);
    s.weather = make("weather", nullptr);
    return s;
}

// nlohmann::json turns a braced list into an object when every element is a pair that begins with
// a string, as here; a plain list such as {1, 2, 3} becomes an array.
inline json v3(float x, float y, float z) {
    return {{"x", x}, {"y", y}, {"z", z}};
}
inline json rgba(float r, float g, float b) {
    return {{"r", r}, {"g", g}, {"b", b}, {"a", 1}};
}

// One coin layout entry, starting at (x, 0.5, z). Colour, formula, lookAt and rateX are the same
// for all callers, which vary only id, place, length and spacing.
inline json lineLayout(int id, float x, float z, int length, float space) {
    return {{"id", id},
            {"startPos", v3(x, 0.5f, z)},
            {"color", rgba(1, 0.8f, 0.2f)},
            {"length", length},
            {"space", space},
            {"formula", 1},
            {"lookAt", 1},
            {"rateX", 0}};
}

// A module of class `hard` whose pieces depend on `flavour` (0..2), all kinds covered.
inline json module(int id, int hard, int flavour) {
    // Length is fixed at 3, so every flavour must list exactly three roads. Piece ids must also
    // stay within the templates buildScene makes: road numbers up to 7, or hill 2 with only two
    // hills built.
    json m = {{"id", id}, {"hardLvl", hard}, {"length", 3}};
    switch (flavour) {
        case 0:
            m["roads"] = {1, 2, 3};
            m["obstacle"] = {{{"id", 1}, {"pos", v3(-0.6f, 0, 4)}, {"speed", 2}},
                             {{"id", 3}, {"pos", v3(0.5f, 0, 12)}, {"speed", 0}}};
            m["tools"] = {{{"id", 1}, {"pos", v3(0, 0.3f, 16)}, {"param", 100}}};
            m["decorate"] = {{{"id", 3},
                              {"pos", v3(-1.6f, 0, 6)},
                              {"param", 100},
                              {"scale", 1.5},
                              {"rotation", v3(0, 90, 0)}},
                             {{"id", 8}, {"pos", v3(1.6f, 0, 22)}, {"param", 100}, {"scale", 1}}};
            m["coinUnits"] = {lineLayout(1, 0, 1, 8, 1)};
            break;
        case 1:
            m["roads"] = {4, 5, 1};
            m["dyobstacle"] = {{{"id", 2},
                                {"pos", v3(0, 0, 20)},
                                {"trierPos", v3(0, 0, -6)},
                                {"sterPos", v3(0, 0, 0)}}};
            m["brokens"] = {{{"id", 1}, {"pos", v3(0.4f, 0, 3)}}};
            m["ramps"] = {{{"id", 1}, {"pos", v3(0, 0, 8)}}};
            m["hills"] = {{{"id", 2}, {"pos", v3(-0.5f, 0, 14)}}};
            m["coinUnits"] = {lineLayout(2, 0, 2, 4, 2)};
            break;
        // Flavour 2, and also whatever other value is passed. It is the one flavour that fills
        // "coinGroups" instead of "coinUnits".
        default:
            m["roads"] = {6, 1, 7};
            m["sliders"] = {{{"id", 1}, {"pos", v3(0, 0, 12)}}};
            m["obstacle"] = {{{"id", 2}, {"pos", v3(0.6f, 0, 15)}, {"speed", 1}}};
            m["coinGroups"] = {lineLayout(1, 0, 16, 6, 2)};
            break;
    }
    return m;
}

// Module 0 (fallback), a Start module, three each of Easy, Normal and Hard, and an End module.
inline json levelFile() {
    json lvls = json::array();
    lvls.push_back({{"id", 0}, {"hardLvl", 0}, {"length", 3}, {"roads", {1, 1, 1}}});
    lvls.push_back({{"id", 1},
                    {"hardLvl", 6},
                    {"length", 3},
                    {"roads", {1, 1, 1}},
                    {"coinUnits", {lineLayout(1, 0, 5, 10, 2)}}});
    // Ids continue after the two fixed modules: hardLvl 0 gets 2 to 4, hardLvl 1 gets 5 to 7 and
    // hardLvl 2 gets 8 to 10. That leaves id at 11 for the End module, so adding a module in the
    // loop shifts the last id.
    int id = 2;
    for (int hard = 0; hard <= 2; ++hard) {
        for (int f = 0; f < 3; ++f) lvls.push_back(module(id++, hard, f));
    }
    lvls.push_back({{"id", id},
                    {"hardLvl", 5},
                    {"length", 3},
                    {"roads", {1, 1, 1}},
                    {"endPoint", {{"id", 1}, {"pos", v3(0, 0, 15)}}}});
    json units = json::array();
    // Unit 0 lists explicit positions, while 1 and 2 are pixel images, the latter also marked as a
    // single pixel.
    units.push_back({{"id", 0}, {"poses", {v3(0, 0, 0), v3(0.2f, 0, 0), v3(-0.2f, 0, 0)}}});
    units.push_back({{"id", 1}, {"isPixelImg", true}, {"pixelPos", {1, 32768, 3}}});
    units.push_back({{"id", 2}, {"isPixelImg", true}, {"isSinglePixel", true}, {"pixelPos", {1}}});
    json combos = json::array();
    combos.push_back({{"id", 1},
                      {"units",
                       {{{"id", 1}, {"c", rgba(1, 0, 0)}, {"z", 0}},
                        {{"id", 3}, {"c", rgba(0, 0, 1)}, {"z", 0.3f}}}}});
    return {{"lvls", lvls}, {"coinUnits", units}, {"coinCombinations", combos}};
}

// Takes JSON text, not a json value, so pass levelFile().dump(). The new manager is loaded before
// it replaces the current one, and Replace takes over its ownership.
inline void useLevels(const std::string& text) {
    auto g = std::make_unique<GlomerMgr>();
    g->Load(text);
    GlomerMgr::Replace(std::move(g));
}

// The world moves the way the ball's mover moves it: far enough for the next module.
inline void rollToNextTrigger(GameSceneMgr& mgr) {
    // The world slides towards negative z while the track grows. With curRoadLength at 9 the scene
    // goes to minus six road lengths, three short of the end. The position is absolute, so calling
    // again before the length changes moves nothing further.
    const float z = -SceneViewMgr::ROAD_Z_LEN * static_cast<float>(mgr.viewMgr->curRoadLength - 3);
    // x is set to 0 and the current height is kept. A missing scene node is skipped, but viewMgr
    // has already been dereferenced above and must exist.
    if (Node* s = mgr.scene.get()) s->setPosition({0.f, s->position().y, z});
}

}  // namespace track_fixture
