/*
 * Writes a text line for each logic frame of a run and can dump one frame's nodes as JSON.
 * install() opens the file and hooks frame() into the engine; frame() then stays silent until
 * beginRun() sets the starting frame. digest() shares the node walk and hash with the trace but
 * needs neither an open file nor a started run.
 */
#include "game/frame/SimTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDump.h"
#include "game/anim/Laya.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/track/GameSceneMgr.h"

namespace {

FILE* out = nullptr;
std::string path;
int64_t dumpFrame = -1;
// Stays negative until beginRun(), and frame() writes nothing while it is.
int64_t start = -1;

// Each byte is xored in before the multiply, so the result depends on the order of the bytes as
// well as on their values.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the object's raw bytes, so use it for plain integers and flags: padding or pointers
    // would make equal states hash differently.
    template <class T>
    void put(const T& v) {
        bytes(&v, sizeof v);
    }
    // Values, not bits: -0 and +0 are the same here.
    void put(float v) {
        // Adding +0 turns -0 into +0 and leaves other numbers unchanged.
        v += 0.f;
        bytes(&v, sizeof v);
    }
    // Goes component by component so that each one passes through the float overload and its zero
    // rule.
    void put(const glm::vec3& v) {
        for (int i = 0; i < 3; ++i) put(v[i]);
    }
    void put(const glm::quat& q) {
        for (int i = 0; i < 4; ++i) put(q[i]);
    }
};

// The roots that belong to the screens, the ads, the entry or the replayer.
bool simRoot(const Node& n) {
    // Laya_Timer is left out of the hashes, but frame() writes its pending counts separately.
    for (const char* name : {"GlomerEntry", "AdmobAds", "ui", "replay", "Laya_Timer"})
        if (n.name() == name) return false;
    return true;
}

// Free pooled nodes keep whatever their last use left: only active nodes count.
void hashNode(Fnv& f, const Node& n) {
    // Returning here drops the whole subtree, even children that are themselves active.
    if (!n.activeSelf()) return;
    // The name goes in before the Animation test, so an animated node still counts by name while
    // its transform and children do not.
    f.bytes(n.name().data(), n.name().size());
    // A looping clip's phase on a pooled node carries over from its last use; it moves
    // nothing that the run reads.
    if (n.getComponent<Animation>()) return;
    f.put(n.activeSelf());
    f.put(n.localPosition());
    f.put(n.localScale());
    f.put(n.localRotation());
    // Counts inactive children too, so adding a free pooled node changes the parent's hash
    // although the node itself is skipped.
    f.put(n.childCount());
    for (const auto& c : n.children()) hashNode(f, *c);
}

// The dump's node with its local rotation too (w, x, y, z), down the tree.
void addRotations(nlohmann::ordered_json& j, const Node& n) {
    const glm::quat q = n.localRotation();
    j["localRotation"] = {q.w, q.x, q.y, q.z};
    auto it = j.find("children");
    if (it == j.end()) return;
    // Pairs dump entries with child nodes by index, which relies on the dump keeping the node's
    // child order; the shorter list ends the walk.
    for (size_t i = 0; i < it->size() && i < n.childCount(); ++i)
        addRotations((*it)[i], *n.child(i));
}

void frame() {
    if (!out || start < 0) return;
    const int64_t fr = Time::frameCount() - start;
    // This must stay a copy: drawing from the engine itself would advance the simulation's
    // generator and change the run being traced.
    auto rng = Random::engine();
    // Nine significant digits identify a float and seventeen a double, so different values give
    // different text.
    std::fprintf(out, "%lld rng=%016llx ts=%.9g t=%.17g", static_cast<long long>(fr),
                 static_cast<unsigned long long>(rng()), Time::timeScale(), Time::time());
    if (GlomerEntry::gameMgr) {
        const GameMgr& g = *GlomerEntry::gameMgr;
        std::fprintf(out, " play=%d score=%d own=%d", g.isPlay ? 1 : 0, g.score, g.scoreOwn);
    }
    if (GameSceneMgr::exists()) {
        GameSceneMgr& s = GameSceneMgr::inst();
        if (Node* root = s.scene.get()) {
            const glm::vec3 p = root->localPosition();
            std::fprintf(out, " world=%.9g,%.9g,%.9g", p.x, p.y, p.z);
        }
        if (auto* a = dynamic_cast<Actor*>(s.actor.get())) {
            std::fprintf(out, " dead=%d", a->isDead ? 1 : 0);
            if (Node* go = a->actorGo()) {
                const glm::vec3 p = go->position();
                std::fprintf(out, " ball=%.9g,%.9g,%.9g sc=%.9g", p.x, p.y, p.z,
                             go->localScale().x);
            }
            if (a->data)
                std::fprintf(out, " size=%.9g sp=%.9g xs=%.9g coins=%.9g", a->data->ballSize,
                             a->data->moveSpeed, a->data->xMoveSpeed, a->data->coinCount);
            std::fprintf(out, " buffs=%g,%g,%g", a->absorbTime, a->doubleTime, a->protectedTime);
        }
    }
    // Each call starts a fresh hash, so a mismatch between two traces points to one subtree.
    const auto hashed = [](const Node& n, const std::string& prefix) {
        Fnv f;
        hashNode(f, n);
        // Spaces and equals signs separate the fields of a line, so a node "Big Road" is written
        // as "Big_Road".
        std::string name = prefix + n.name();
        for (char& c : name)
            if (c == ' ' || c == '=') c = '_';
        std::fprintf(out, " %s=%016llx", name.c_str(), static_cast<unsigned long long>(f.h));
    };
    for (const auto& r : Scene::get().roots()) {
        if (!simRoot(*r)) continue;
        // The scene root is split into one hash per child, to narrow down a difference; its own
        // transform is not hashed here.
        if (r->name() == "scene") {
            for (const auto& c : r->children()) hashed(*c, "scene/");
        } else {
            hashed(*r, "");
        }
    }
    if (Laya::hasTimer()) {
        if (Node* t = Laya::timer().node()) {
            std::fprintf(out, " timers=");
            // Counts of 3 and 0 on two live timers are written as "3.0."; dormant ones are
            // skipped.
            for (const auto& c : t->components())
                if (auto* u = c->dormant() ? nullptr : dynamic_cast<LayaTimerUtil*>(c.get()))
                    std::fprintf(out, "%zu.", u->pendingCount());
        }
    }
    std::fputc('\n', out);
    if (fr == dumpFrame) {
        nlohmann::ordered_json all = nlohmann::ordered_json::array();
        for (const auto& r : Scene::get().roots()) {
            if (!simRoot(*r) || r->name() == "pools") continue;
            all.push_back(SceneDump::node(*r));
            addRotations(all.back(), *r);
        }
        // With path "t.txt" and frame 120 the file is "t.txt.120.json"; a later run in the same
        // process that reaches that frame overwrites it.
        std::ofstream(path + "." + std::to_string(fr) + ".json") << all.dump(1) << "\n";
    }
}

}  // namespace

// One hash runs on through all the roots, so their order counts as well.
uint64_t SimTrace::digest() {
    Fnv f;
    auto rng = Random::engine();
    f.put(rng());
    for (const auto& r : Scene::get().roots())
        if (simRoot(*r)) hashNode(f, *r);
    return f.h;
}

void SimTrace::install() {
    const char* p = std::getenv("GLOMER_SIM_TRACE");
    // An open file makes a second call do nothing, so the trace is not truncated halfway.
    if (!p || !*p || out) return;
    path = p;
    out = std::fopen(p, "w");
    if (!out) return;
    if (const char* d = std::getenv("GLOMER_SIM_TRACE_DUMP")) dumpFrame = std::atoll(d);
    Engine::get().setLogicObserver(frame);
}

void SimTrace::beginRun() {
    if (!out) return;
    // Each call restarts the count, so one file can hold several runs: with a start of 200, engine
    // frame 250 is written as 50.
    start = Time::frameCount();
    std::fprintf(out, "run\n");
}
