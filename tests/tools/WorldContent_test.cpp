// The authored world: every name the scene manager and the track builder look
// up exists in the right place and order, every template kind that the level
// file uses exists, collider names carry exactly the contact fragment meant
// for them, and the colliders have the footprints the level rules assume.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_inverse.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldBend.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/track/objects/DyObstaticComponent.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kRoot = GLOMER_SOURCE_DIR;

// Parses without exceptions: a missing or malformed file gives a discarded value that is neither
// object nor array. Tests that need the content must therefore check is_object() or is_array()
// first.
json readJson(const std::string& rel) {
    std::ifstream in(kRoot + "/" + rel);
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str(), nullptr, false);
}

// The contact fragments, in the order the contact dispatcher tests them.
const char* const kFragments[] = {"shibi", "ob",      "broken",        "endPoint", "tool",
                                  "hole",  "trigger", "trigger_anniu", "dieLuo",   "gunqiu"};

// Matches by substring, so one name can carry several fragments: "trigger_anniu" yields both
// trigger and trigger_anniu, "shibi_bob" yields ob and shibi, and a name with no fragment yields
// the empty set. Callers compare whole sets, so an extra fragment counts as a mismatch.
std::set<std::string> fragmentsOf(const std::string& name) {
    std::set<std::string> out;
    for (const char* f : kFragments) {
        if (name.find(f) != std::string::npos) out.insert(f);
    }
    return out;
}

// Prints a set as "{ob,shibi}", or "{}" when empty. The order is the set's alphabetical one, not
// that of kFragments, and the messages expected further down depend on it.
std::string join(const std::set<std::string>& s) {
    std::string out = "{";
    for (const auto& e : s) out += (out.size() > 1 ? "," : "") + e;
    return out + "}";
}

// Depth first, with the node itself before its children, so a collider on the template root is
// collected too.
void collectColliders(Node& n, std::vector<Node*>& out) {
    if (n.getComponent<Collider>()) out.push_back(&n);
    for (const auto& c : n.children()) collectColliders(*c, out);
}

// Walks up through the parents and puts each name in front, giving paths such as
// "resources/obs/StoneL/base/shibi". The expected messages spell out these full paths.
std::string pathOf(const Node* n) {
    std::string p = n->name();
    for (const Node* q = n->parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
}

// Extents of a box collider in the space of `root` (min x, max x, min y, max y, min z, max z).
std::array<float, 6> boxIn(const Node& root, const BoxCollider& box) {
    // Takes a point from the box's node to world space and from there into the space of `root`, so
    // the result does not depend on where `root` stands in the world.
    const glm::mat4 rel = glm::inverse(root.worldMatrix()) * box.node().worldMatrix();
    // The limits start inverted, so the first corner replaces all six of them.
    std::array<float, 6> e{1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
    // The three low bits of i pick the sign on x, y and z: i = 5 gives (1, -1, 1). All eight
    // corners are needed because under a rotation any of them can become an extreme.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            box.center() +
            0.5f * box.size() * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const glm::vec3 p = glm::vec3(rel * glm::vec4(corner, 1.0f));
        for (int k = 0; k < 3; ++k) {
            e[2 * k] = std::min(e[2 * k], p[k]);
            e[2 * k + 1] = std::max(e[2 * k + 1], p[k]);
        }
    }
    return e;
}

// Checks the world built from the main scene (without its entry, so that
// nothing takes the tree apart) against the footprint table and the levels.
class WorldCheck {
public:
    WorldCheck(json footprints, json levels) : fp_(std::move(footprints)), lv_(std::move(levels)) {}

    // Collects every problem instead of stopping at the first, so one run shows all that is wrong.
    // The list is cleared first, which lets the same object run again. Without "resources" nothing
    // after top() is checked, the camera included, since most checks work inside that node.
    std::vector<std::string> run() {
        problems_.clear();
        top();
        Node* res = Scene::get().find("resources");
        if (!res) return problems_;
        actors(*res);
        effects(*res);
        roads(*res);
        coins(*res);
        groups(*res);
        levelKinds(*res);
        colliders(*res);
        camera();
        return problems_;
    }

private:
    void problem(std::string p) { problems_.push_back(std::move(p)); }

    // Looks up a path below `parent`, or in the whole scene when `parent` is null. A missing node
    // is reported here and null returned, so callers just leave without adding a message of their
    // own.
    Node* need(Node* parent, const std::string& path) {
        Node* n = parent ? parent->find(path) : Scene::get().find(path);
        if (!n) problem("missing node " + (parent ? pathOf(parent) + "/" : std::string()) + path);
        return n;
    }

    void top() {
        for (const char* name : {"resources", "scene", "camParent", "weather"}) {
            Node* n = need(nullptr, name);
            if (n && n->parent()) problem(std::string(name) + " is not a top-level node");
        }
    }

    void actors(Node& res) {
        Node* g = need(&res, "actors");
        // Returning here protects the child(0) uses below.
        if (!g || g->childCount() == 0) return problem("no ball template under actors");
        Node* a = g->child(0);
        if (a->name() != "actor_1")
            problem("the first ball template is '" + a->name() + "', not actor_1");
        // The count of 2 together with the two names excludes any extra child, and child(0) pins
        // the model to the first place.
        if (a->childCount() != 2 || a->child(0)->name() != "model" ||
            !a->findChild("eff_noRotation"))
            problem("actor_1 must hold exactly its model (first) and eff_noRotation");
        if (a->childCount() > 0 && a->child(0)->childCount() != 0)
            problem(
                "the ball model must have no children (its first child is taken for an effect)");
        if (!a->getComponent<SphereCollider>()) problem("actor_1 has no sphere collider");
        if (a->child(0) && a->child(0)->localScale() != glm::vec3(1.0f))
            problem("the ball model must keep scale 1 (stuck blocks take its space)");
        // Renderer checks here and in coins() and camera() run only when MeshRenderer is
        // registered; without that type an empty component list would say nothing about the scene
        // file.
        if (ComponentRegistry::has("MeshRenderer") && a->child(0) &&
            a->child(0)->components().empty())
            problem("the ball model has no renderer");
    }

    void effects(Node& res) {
        Node* g = need(&res, "effs");
        if (!g) return;
        for (const char* e :
             {"FX_QZT_BlockDie_L", "FX_QZT_BlockDie_S", "FX_QZT_Smoke", "FX_QZT_Bigger",
              "FX_QZT_Speed", "FX_QZT_GetMagnet", "FX_QZT_GetItem", "FX_QZT_LostSmoke", "maxEff"})
            need(g, e);
    }

    void roads(Node& res) {
        Node* g = need(&res, "scenes/roads");
        if (!g) return;
        const json& spec = fp_["roads"];
        // Templates are matched to the table by position: child 0 is road type 1, with key "1".
        // The loop below looks up keys up to the child count, so a differing count ends the check
        // before a key could be absent.
        if (g->childCount() != spec.size())
            return problem("roads holds " + std::to_string(g->childCount()) +
                           " templates, the road types are " + std::to_string(spec.size()));
        for (size_t i = 0; i < g->childCount(); ++i) {
            Node* road = g->child(i);
            const json& s = spec[std::to_string(i + 1)];
            const bool sides = road->findChild("sideL") && road->findChild("sideR");
            // Both sides must exist on road 1, and neither may exist on another road. A road with
            // only sideL therefore fails in either place.
            if (i == 0 && !sides) problem("road 1 must carry sideL and sideR");
            if (i > 0 && (road->findChild("sideL") || road->findChild("sideR")))
                problem("road " + std::to_string(i + 1) +
                        " has its own side (copies come from road 1)");
            // Compares two yes/no answers, so it reports both a "rill" entry without xiaoHeCol and
            // a xiaoHeCol without a "rill" entry.
            if (s.contains("rill") != (road->findChild("xiaoHeCol") != nullptr))
                problem("road " + std::to_string(i + 1) +
                        ": a creek road needs xiaoHeCol, others none");
            // Several children may share the name holeData, so they are gathered by hand in child
            // order; the k-th one belongs to the k-th hole of the table.
            std::vector<Node*> holes;
            for (const auto& c : road->children())
                if (c->name() == "holeData") holes.push_back(c.get());
            const json holeSpec = s.value("holes", json::array());
            // Pairing by index makes sense only with equal counts, so a mismatch skips this road's
            // holes and goes on with the next road.
            if (holes.size() != holeSpec.size()) {
                problem("road " + std::to_string(i + 1) + " has " + std::to_string(holes.size()) +
                        " holeData children, its table " + std::to_string(holeSpec.size()));
                continue;
            }
            for (size_t k = 0; k < holes.size(); ++k) {
                Node* trig = holes[k]->findChild("hole");
                auto* box = trig ? trig->getComponent<BoxCollider>() : nullptr;
                if (!box || !box->isTrigger) {
                    problem(pathOf(holes[k]) + " has no trigger box 'hole'");
                    continue;
                }
                // Measured in the road's space, because the table gives holes relative to the
                // road. The indices are 0 and 1 for x, 2 and 3 for y, 4 and 5 for z.
                const auto e = boxIn(*road, *box);
                const json& h = holeSpec[k];
                // The holeData node itself must stand at z0, in addition to the box spanning x0 to
                // x1 and z0 to z1. A box with an offset that covers the right area from a node in
                // another place is still reported.
                if (std::abs(holes[k]->localPosition().z - h["z0"].get<float>()) > 1e-3f ||
                    std::abs(e[0] - h["x0"].get<float>()) > 1e-3f ||
                    std::abs(e[1] - h["x1"].get<float>()) > 1e-3f ||
                    std::abs(e[4] - h["z0"].get<float>()) > 1e-3f ||
                    std::abs(e[5] - h["z1"].get<float>()) > 1e-3f)
                    problem(pathOf(trig) + " does not cover its hole in the table");
                // e[3] is the top of the box. It may lie from 0 to 0.05 above the road's origin:
                // lower would leave it under the surface, higher would make it stick out.
                if (e[3] < 0.0f || e[3] > 0.05f)
                    problem(pathOf(trig) + " must just reach the road surface");
            }
        }
    }

    void coins(Node& res) {
        Node* g = need(&res, "coins");
        if (!g) return;
        // A wrong count is reported but does not end the check, since the loop below goes over the
        // children that exist and needs no table entry for each.
        if (g->childCount() != fp_["track"]["coinTemplates"].get<size_t>())
            problem("coins holds " + std::to_string(g->childCount()) + " templates");
        for (const auto& c : g->children()) {
            // The order of the two tests matters: child(0) is only read once the template is known
            // to have a child.
            if (c->childCount() == 0)
                problem(pathOf(c.get()) + " has no block (first child)");
            else if (ComponentRegistry::has("MeshRenderer") && c->child(0)->components().empty())
                problem(pathOf(c.get()) + ": its first child has no renderer");
        }
    }

    void groups(Node& res) {
        // Each pair is the scene group and its key in the footprint table; the two names differ
        // for some, as with trees and decorate.
        const std::pair<const char*, const char*> kinds[] = {
            {"trees", "decorate"},      {"obs", "obstacle"},    {"dyobs", "dyobstacle"},
            {"brokens", "brokens"},     {"tools", "tools"},     {"ramps", "ramps"},
            {"endPoints", "endPoints"}, {"sliders", "sliders"}, {"hills", "hills"}};
        for (const auto& [group, kind] : kinds) {
            Node* g = need(&res, group);
            // A kind absent from the table reads as null with size 0, so it shows up as a count
            // mismatch when the group has templates.
            if (g && g->childCount() != fp_[kind].size())
                problem(std::string(group) + " holds " + std::to_string(g->childCount()) +
                        " templates, the table " + std::to_string(fp_[kind].size()));
        }
        // The pieces the track components look for by position in the tree.
        if (Node* obs = res.find("obs")) {
            for (size_t i = 0; i < 2 && i < obs->childCount(); ++i) {
                // Follows template, first child, first child, as in StoneL/base/shibi. The inner
                // test keeps the second step from being taken on a null node when a template has
                // no children.
                Node* wall = obs->child(i)->child(0) ? obs->child(i)->child(0)->child(0) : nullptr;
                if (!wall || wall->name() != "shibi" || !wall->getComponent<Collider>())
                    problem("stone wall " + std::to_string(i + 1) +
                            ": its moving part must be 'shibi', the first "
                            "child of its first child");
            }
        }
        if (Node* dy = res.find("dyobs")) {
            // The expected part by template position: dieLuo, obDoor, gunqiu, dieLuo. Reordering
            // the templates under dyobs means reordering this list and `wants` in hazardParts.
            const char* parts[] = {"dieLuo", "obDoor", "gunqiu", "dieLuo"};
            for (size_t i = 0; i < dy->childCount() && i < 4; ++i) {
                Node* piece = dy->child(i);
                Node* part = piece->findDeep(parts[i]);
                if (!part) problem(pathOf(piece) + " has no " + parts[i]);
                // One zone is enough, but it must be a direct child with a collider. The name is
                // matched by substring, so trigger_anniu counts as well.
                bool hasTrigger = false;
                for (const auto& c : piece->children())
                    hasTrigger = hasTrigger || (c->name().find("trigger") != std::string::npos &&
                                                c->getComponent<Collider>());
                if (!hasTrigger) problem(pathOf(piece) + " has no trigger zone");
                // Applies to the first template only. The chain must read starter, one node in
                // between, then dieLuo; with dieLuo directly under starter the check fails. Each
                // parent is tested before its name is read.
                if (i == 0 && part &&
                    (!part->parent() || !part->parent()->parent() ||
                     part->parent()->parent()->name() != "starter"))
                    problem("ChuiZi: the grandparent of dieLuo must be the moving starter");
            }
            if (dy->childCount() > 1 && !dy->child(1)->findChild("trigger_anniu"))
                problem("the door opens with a button trigger 'trigger_anniu'");
            hazardParts(*dy);
        }
        digit(res, "tools", "the magnet", "the double");
        digit(res, "brokens", "the big breakable", "the half breakable");
        // Only the first end gate is searched, at any depth; the contact names of all the gates
        // are compared in colliders().
        if (Node* e = res.find("endPoints");
            e && e->childCount() > 0 && !e->child(0)->findDeep("endPoint"))
            problem("the end gate has no endPoint trigger");
    }

    // What the hazards' behaviours need on their parts: a trigger component on every zone (a
    // button sets the ball's button flag only through it), the hazard's component with its zone
    // and starter, the kind of starter each moves by, and what a big ball knocks away.
    void hazardParts(Node& dy) {
        // When the hazard component is not registered, there is nothing on the nodes to inspect
        // and the whole check is skipped.
        if (!ComponentRegistry::has("DyObstaticComponent")) return;
        struct Want {
            const char* part;
            const char* starter;
            const char* flies;  // the node a big ball knocks away, or null
        };
        // Same order as the templates under dyobs. `starter` is the component type the moving part
        // must carry, not a node name. In the first row the node knocked away is the starter
        // itself, in the third the gunqiu; the second and fourth rows have none.
        const Want wants[] = {{"starter", "MoveStarterComponent", "starter"},
                              {"starter", "DoorComponent", nullptr},
                              {"starter", "MoveStarterComponent", "gunqiu"},
                              {"dieLuo", "SunkensComponent", nullptr}};
        // Compares registered type names, so component types can be checked without including
        // their headers. A null node gives false, which makes a missing part report the same
        // problem as a part without the component.
        auto has = [](Node* n, const char* type) {
            if (!n) return false;
            for (const auto& c : n->components())
                if (std::string(c->typeName()) == type) return true;
            return false;
        };
        for (size_t i = 0; i < dy.childCount() && i < 4; ++i) {
            Node* piece = dy.child(i);
            const std::string at = pathOf(piece);
            // Looks at every trigger child, not just the first, so a second zone without its
            // component is found as well.
            for (const auto& c : piece->children()) {
                if (c->name().find("trigger") != std::string::npos &&
                    !has(c.get(), "TriggerComponent"))
                    problem(at + "/" + c->name() + " is a trigger zone without TriggerComponent");
            }
            // The lines after this block follow hz->trigger and hz->starter, so a hazard lacking
            // either is reported once and skipped.
            auto* hz = piece->getComponent<DyObstaticComponent>();
            if (!hz || !hz->trigger || !hz->starter) {
                problem(at + " needs a DyObstaticComponent with its trigger and starter");
                continue;
            }
            // There are two links to keep: the hazard's own starter, checked above, and the one
            // held by its trigger, checked here.
            if (!hz->trigger->starter) problem(at + ": its trigger starts nothing");
            if (!has(&hz->starter->node(), wants[i].starter))
                problem(at + ": its moving part needs a " + wants[i].starter);
            if (wants[i].flies && !has(piece->findDeep(wants[i].flies), "BeCrashFlyComponent"))
                problem(at + "/" + wants[i].flies +
                        " is knocked away: it needs BeCrashFlyComponent");
        }
    }

    // Template 1 of the group is told apart by the digit 1 in its name.
    void digit(Node& res, const char* group, const char* one, const char* two) {
        Node* g = res.find(group);
        // Too few templates leave nothing to compare. Nothing is reported here because groups()
        // has already checked the node and its count.
        if (!g || g->childCount() < 2) return;
        const std::string a = g->child(0)->name(), b = g->child(1)->name();
        if (a.find('1') == std::string::npos)
            problem(std::string(one) + " '" + a + "' lacks the digit 1");
        // Both names matter: the first must contain a 1 anywhere and the second must not. "toolX"
        // passes in second place, "tool1x" does not.
        if (b.find('1') != std::string::npos)
            problem(std::string(two) + " '" + b + "' holds the digit 1");
        // getComponent is asked on the template root, so a collider on a child does not satisfy
        // this even though collectColliders would find it.
        for (Node* n : {g->child(0), g->child(1)})
            if (!n->getComponent<Collider>())
                problem(pathOf(n) +
                        ": the collider must sit on the template itself (it is given back)");
    }

    // Checks that every template number used by the level file points at an existing child. Piece,
    // road and end gate numbers count from 1, so with 7 templates number 8 is out of range.
    void levelKinds(Node& res) {
        const std::pair<const char*, const char*> kinds[] = {
            {"obstacle", "obs"},    {"dyobstacle", "dyobs"}, {"brokens", "brokens"},
            {"tools", "tools"},     {"ramps", "ramps"},      {"decorate", "trees"},
            {"sliders", "sliders"}, {"hills", "hills"}};
        // Uses find and not need, because other checks already report these missing groups. A null
        // group then makes each use of it a problem of its own.
        Node* roads = res.find("scenes/roads");
        Node* coins = res.find("coins");
        Node* ends = res.find("endPoints");
        for (const json& m : lv_.value("lvls", json::array())) {
            const std::string at = "module " + std::to_string(m.value("id", -1));
            for (const json& r : m.value("roads", json::array()))
                if (!roads || r.get<int>() < 1 || r.get<size_t>() > roads->childCount())
                    problem(at + " uses road " + r.dump() + " without a template");
            for (const auto& [kind, group] : kinds) {
                // In the test below, the comparison with 1 comes before the conversion to size_t;
                // otherwise a negative id would turn into a huge number, and 0 would pass as in
                // range.
                Node* g = res.find(group);
                for (const json& o : m.value(kind, json::array()))
                    if (!g || o["id"].get<int>() < 1 || o["id"].get<size_t>() > g->childCount())
                        problem(at + " uses " + kind + " " + o["id"].dump() +
                                " without a template");
            }
            // End gates are checked only in modules with hardLvl 5; an endPoint entry in another
            // module is ignored.
            if (m.contains("endPoint") && m["endPoint"].is_object() && m.value("hardLvl", 0) == 5) {
                const int id = m["endPoint"].value("id", 0);
                if (!ends || id < 1 || size_t(id) > ends->childCount())
                    problem(at + " uses end gate " + std::to_string(id) + " without a template");
            }
        }
        // Coin templates count from 0, unlike the pieces above: with 3 templates the valid ids are
        // 0, 1 and 2. The units come from the file's top-level coinUnits list, not from the
        // modules.
        for (const json& u : lv_.value("coinUnits", json::array()))
            if (!coins || u["id"].get<int>() < 0 || u["id"].get<size_t>() >= coins->childCount())
                problem("coin unit of template " + u["id"].dump() + " without a coin template");
    }

    // What the touched node's name may hold, per template of a group.
    std::vector<std::set<std::string>> allowed(const std::string& group, size_t index) const {
        using S = std::set<std::string>;
        // Turns the table's contact name into its set of fragments with the same function used on
        // node names, so both sides treat overlapping fragments alike. An entry without a contact
        // gives the empty set.
        auto contactOf = [&](const char* kind) {
            const json& spec = fp_[kind][std::to_string(index + 1)];
            return fragmentsOf(spec.value("contact", ""));
        };
        // Each element of the returned list is one complete set that a collider may carry; a
        // collider must equal one of them exactly, not just contain it.
        if (group == "obs") return {contactOf("obstacle")};
        if (group == "dyobs") {
            // A hazard has two kinds of collider, its body and its trigger zone, so two sets are
            // allowed. A trigger entry without a name counts as plain "trigger".
            const json& spec = fp_["dyobstacle"][std::to_string(index + 1)];
            return {contactOf("dyobstacle"), fragmentsOf(spec["trigger"].value("name", "trigger"))};
        }
        if (group == "brokens") return {contactOf("brokens")};
        if (group == "tools") return {contactOf("tools")};
        if (group == "endPoints") return {contactOf("endPoints")};
        if (group == "roads") return {S{"hole"}};
        // A list holding one empty set: the ball may have colliders, but their names must carry no
        // fragment at all.
        if (group == "actors") return {S{}};
        // An empty list, unlike the one above, allows no collider whatsoever. This covers trees,
        // ramps, sliders, hills, coins and effs, where even a collider with a harmless name is
        // reported, with "{}" as its names.
        return {};
    }

    void colliders(Node& res) {
        const char* groupsWithPieces[] = {"obs",       "dyobs",  "brokens", "tools",
                                          "endPoints", "actors", "trees",   "ramps",
                                          "sliders",   "hills",  "coins",   "effs"};
        // Pairs the group's short name with its node, because allowed() and footprint() choose
        // their rules by that name. Roads are added separately since they sit under scenes/roads
        // and not directly under resources.
        std::vector<std::pair<std::string, Node*>> lists;
        for (const char* g : groupsWithPieces)
            if (Node* n = res.find(g)) lists.push_back({g, n});
        if (Node* n = res.find("scenes/roads")) lists.push_back({"roads", n});
        for (const auto& [group, g] : lists) {
            for (size_t i = 0; i < g->childCount(); ++i) {
                Node* tpl = g->child(i);
                // Asked per template, since the contact name may differ between templates of the
                // same group.
                const auto ok = allowed(group, i);
                std::vector<Node*> cols;
                collectColliders(*tpl, cols);
                // Remembers every set found in this template, for the opposite question below:
                // whether each set that is called for occurs at least once.
                std::set<std::set<std::string>> seen;
                for (Node* c : cols) {
                    const auto f = fragmentsOf(c->name());
                    seen.insert(f);
                    // Compares whole sets. A wall named "shibi_bob" yields {ob,shibi}, which is
                    // not {shibi}, and is reported although the right fragment is in it.
                    if (std::find(ok.begin(), ok.end(), f) == ok.end())
                        problem("collider " + pathOf(c) + " carries the contact names " + join(f));
                }
                // Roads: which of them need a hole is the road check's business.
                for (const auto& need : ok)
                    if (group != "roads" && !need.empty() && !seen.count(need))
                        problem(pathOf(tpl) + " has no collider named for " + join(need));
                // Only these groups go on to the size check; they are the keys of the map in
                // footprint(), whose at() throws for any other group.
                if (group == "obs" || group == "dyobs" || group == "brokens" || group == "tools" ||
                    group == "endPoints")
                    footprint(group, i, *tpl, cols);
            }
        }
    }

    // The collider that carries the piece's contact covers its footprint (x and
    // z at rest, and its height).
    void footprint(const std::string& group, size_t i, Node& tpl, const std::vector<Node*>& cols) {
        static const std::map<std::string, std::string> kindOf = {{"obs", "obstacle"},
                                                                  {"dyobs", "dyobstacle"},
                                                                  {"brokens", "brokens"},
                                                                  {"tools", "tools"},
                                                                  {"endPoints", "endPoints"}};
        // Table keys count from 1 while i counts from 0, so child 0 reads entry "1".
        const json& spec = fp_[kindOf.at(group)][std::to_string(i + 1)];
        const auto contact = fragmentsOf(spec.value("contact", ""));
        for (Node* c : cols) {
            const auto f = fragmentsOf(c->name());
            const json* box = nullptr;
            bool zone = false;
            // The contact set is tried first and the trigger second. A collider that fits neither
            // has no box to be compared with and is passed over; colliders() has already reported
            // its name.
            if (f == contact) {
                box = &spec["box"];
            } else if (spec.contains("trigger") &&
                       f == fragmentsOf(spec["trigger"].value("name", ""))) {
                box = &spec["trigger"];
                // Marks a box that is measured relative to its own node, so where the zone sits
                // within the template plays no part.
                zone = true;
            }
            if (!box) continue;
            std::array<float, 6> e;
            if (auto* b = c->getComponent<BoxCollider>()) {
                // A trigger zone is measured from its own place (the level data puts it).
                e = boxIn(zone ? *c : tpl, *b);
            } else if (auto* s = c->getComponent<SphereCollider>()) {
                // The centre is brought into the template's space, while the radius stays in world
                // units, so the two agree only for a template at scale 1.
                const glm::vec3 p =
                    glm::vec3(glm::inverse(tpl.worldMatrix()) * glm::vec4(s->worldCenter(), 1));
                const float r = s->worldRadius();
                e = {p.x - r, p.x + r, p.y - r, p.y + r, p.z - r, p.z + r};
            } else {
                // Collider kinds other than box and sphere have no extents here and are not
                // compared.
                continue;
            }
            const float want[4] = {(*box)["x0"], (*box)["x1"], (*box)["z0"], (*box)["z1"]};
            // Picks the x and z limits, skipping indices 2 and 3, which are y. Both ends are
            // compared, so a box of the right width that is shifted sideways fails too.
            const float got[4] = {e[0], e[1], e[4], e[5]};
            bool same = true;
            for (int k = 0; k < 4; ++k) same = same && std::abs(want[k] - got[k]) < 2e-3f;
            // Height is compared only where the table gives one, and as a difference: the vertical
            // position of the piece is not checked.
            if (box->contains("h"))
                same = same && std::abs((e[3] - e[2]) - (*box)["h"].get<float>()) < 2e-3f;
            if (!same) problem("collider " + pathOf(c) + " does not match its footprint");
        }
    }

    void camera() {
        Node* rig = Scene::get().find("camParent");
        // top() has already reported a missing camParent, so this leaves quietly.
        if (!rig) return;
        need(rig, "camera");
        Node* fog = need(rig, "fog");
        if (fog && ComponentRegistry::has("MeshRenderer") && fog->components().empty())
            problem("the fog backdrop has no renderer");
    }

    // Held as copies that are not const, because reading a missing key with [] adds a null entry
    // to the table. The caller's json stays unchanged.
    json fp_, lv_;
    std::vector<std::string> problems_;
};

// Loads the table and the levels afresh for each test and offers a way to build the main scene
// with an optional change. Tests call buildMain first and inspect the result through Scene::get(),
// directly or with WorldCheck.
class WorldContent : public WorldTest {
protected:
    json footprints = readJson("tools/levels/footprints.json");
    json levels = readJson("assets/Datas/datas.json");

    // The main scene without its entry (the entry would take the tree apart).
    void buildMain(const std::function<void(json&)>& change = {}) {
        json main = readJson("assets/scenes/main.json");
        // A fatal failure here leaves only this helper, not the calling test, which then carries
        // on with no world built.
        ASSERT_TRUE(main.is_array());
        json kept = json::array();
        for (json& n : main) {
            // Looks at the components of top-level nodes only. A node carrying GlomerEntry is
            // dropped together with any children it has.
            bool entry = false;
            for (const json& c : n.value("components", json::array()))
                entry = entry || c.value("type", "") == "GlomerEntry";
            if (entry) continue;
            // Prefabs are expanded here so that a test can change their content.
            if (n.contains("prefab")) {
                json p = readJson("assets/" + n["prefab"].get<std::string>() + ".json");
                // The scene node's own keys replace those of the prefab, as a name or position
                // given in the scene would. The "prefab" key is left out, since the content is
                // already in place. Replacement is by whole key: a "children" list on the node
                // would replace the prefab's list and not extend it.
                for (auto it = n.begin(); it != n.end(); ++it)
                    if (it.key() != "prefab") p[it.key()] = it.value();
                kept.push_back(p);
            } else {
                kept.push_back(n);
            }
        }
        // Runs after the prefabs are expanded and before any node is created, so a change can
        // reach into prefab content and the scene is built from the altered description.
        if (change) change(kept);
        Scene::get().buildFromJson(kept, nullptr, "scenes/main.json");
    }
    // Follows a path such as "resources/trees/Shu" through the children lists and returns a
    // pointer into `list`, so callers edit in place. Returns null if a step is missing. Adding or
    // removing elements in a list on the way can make the pointer invalid, so it should be fetched
    // and used at once.
    static json* named(json& list, const std::string& path) {
        json* at = nullptr;
        json* level = &list;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t slash = path.find('/', start);
            // One step takes the text up to the next slash. For "resources/trees" the first part
            // runs from 0 to 9, then start becomes 10 and the rest is the last part.
            const std::string part =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            at = nullptr;
            // There is no break, so among siblings with the same name the last one wins.
            for (json& n : *level)
                if (n.value("name", "") == part) at = &n;
            if (!at) return nullptr;
            if (slash == std::string::npos) break;
            if (!at->contains("children")) return nullptr;
            level = &(*at)["children"];
            start = slash + 1;
        }
        return at;
    }
    // True if any problem contains the text. Expected messages may therefore be fragments, without
    // the path or the counts around them.
    static bool mentions(const std::vector<std::string>& problems, const std::string& what) {
        for (const auto& p : problems)
            if (p.find(what) != std::string::npos) return true;
        return false;
    }
    static std::string all(const std::vector<std::string>& problems) {
        std::string s;
        for (const auto& p : problems) s += p + "\n";
        return s;
    }
};

}  // namespace

TEST_F(WorldContent, TheShippedWorldKeepsTheSceneContract) {
    // readJson does not throw on a missing file, so these two lines stop the test before the
    // checks index into values that are not objects.
    ASSERT_TRUE(footprints.is_object());
    ASSERT_TRUE(levels.is_object());
    buildMain();
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
    const auto problems = WorldCheck(footprints, levels).run();
    EXPECT_TRUE(problems.empty()) << all(problems);
}

TEST_F(WorldContent, ABrokenCopyIsCaughtWithAClearMessage) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"a stone wall whose name also reads as an obstacle",
         [](json& s) { (*named(s, "resources/obs/StoneL/base/shibi"))["name"] = "shibi_bob"; },
         "collider resources/obs/StoneL/base/shibi_bob carries the contact names {ob,shibi}"},
        {"a collider on a decoration",
         [](json& s) {
             (*named(s, "resources/trees/Shu"))["components"] =
                 json::parse(R"([{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}])");
         },
         "collider resources/trees/Shu carries the contact names {}"},
        {"a trigger that also reads as an obstacle",
         [](json& s) { (*named(s, "resources/dyobs/GunShi/trigger"))["name"] = "trigger_ob"; },
         "carries the contact names {ob,trigger}"},
        {"the double pick-up named with a 1",
         [](json& s) { (*named(s, "resources/tools/toolX"))["name"] = "tool1x"; },
         "holds the digit 1"},
        {"a missing hole trigger",
         [](json& s) {
             // Only the children of holeData go; the node itself stays. The number of holes still
             // fits the table, and the check gets as far as looking for the trigger.
             json& road = *named(s, "resources/scenes/roads/road6_HoleMiddle");
             for (json& c : road["children"])
                 if (c["name"] == "holeData") c.erase("children");
         },
         "has no trigger box 'hole'"},
        {"road templates out of order",
         [](json& s) {
             json& roads = (*named(s, "resources/scenes/roads"))["children"];
             // Puts the third template first. It has no sides of its own, so the rule for road 1
             // fails.
             std::swap(roads[0], roads[2]);
         },
         "road 1 must carry sideL and sideR"},
        {"a stone wall narrower than its footprint",
         [](json& s) {
             // Changes the x size of the first component, so the collider must come first in that
             // node's component list.
             json& wall = *named(s, "resources/obs/StoneL/base/shibi");
             wall["components"][0]["fields"]["size"][0] = 0.5;
         },
         "does not match its footprint"},
        {"a missing effect",
         [](json& s) {
             // Removes the first effect, which has to be FX_QZT_BlockDie_L for the expected
             // message to fit.
             json& effs = (*named(s, "resources/effs"))["children"];
             effs.erase(effs.begin());
         },
         "missing node resources/effs/FX_QZT_BlockDie_L"},
        {"a button without its trigger component",
         [](json& s) { (*named(s, "resources/dyobs/Door/trigger_anniu")).erase("components"); },
         "trigger_anniu is a trigger zone without TriggerComponent"},
        {"a boulder that cannot be knocked away",
         [](json& s) {
             // Removes the second component and expects BeCrashFlyComponent to be the one missing,
             // so this case depends on the component order in the scene file.
             json& stone = *named(s, "resources/dyobs/GunShi/starter/gunqiu");
             stone["components"].erase(1);
         },
         "gunqiu is knocked away: it needs BeCrashFlyComponent"},
        {"a decoration too few",
         [](json& s) { (*named(s, "resources/trees"))["children"].erase(7); },
         "decorate 8 without a template"},
    };
    for (const Case& c : cases) {
        // Scene::get() is shared by all cases, so the world of the previous one must be gone
        // before the next is built; otherwise lookups could find its nodes.
        resetWorld();
        buildMain(c.change);
        const auto problems = WorldCheck(footprints, levels).run();
        // One change may cause several problems, for instance both a count and a missing template.
        // Only the wanted message is required, and the full list is printed on failure.
        EXPECT_TRUE(mentions(problems, c.message)) << c.what << ":\n" << all(problems);
    }
}

TEST_F(WorldContent, EveryLoadedAssetOfTheWorldExists) {
    for (const char* rel :
         {"fog0.json", "fog1.json", "snow.json", "prefabs/weather.json", "prefabs/camParent.json"})
        EXPECT_TRUE(fs::exists(kRoot + "/assets/" + rel)) << rel;
    // A look texture for every ball look of the item table, an effect template for every ball
    // effect.
    const json items = readJson("assets/table/Item.json");
    // Both lists are filled by id range: 10000 to 10999 are looks, 11001 to 11999 effects. 11000
    // falls in neither, and a row without an id counts as 0 and is skipped.
    std::vector<int> looks, effects;
    if (items.is_object()) {
        for (const json& row : items.value("list", json::array())) {
            const int id = row.value("id", 0);
            if (id >= 10000 && id <= 10999) looks.push_back(id);
            if (id >= 11001 && id <= 11999) effects.push_back(id);
        }
    } else {
        // If the item table cannot be read as an object, look 10000 alone is still checked and no
        // effect is.
        looks = {10000};
    }
    for (int id : looks)
        EXPECT_TRUE(fs::exists(kRoot + "/assets/mat/" + std::to_string(id) + ".png")) << id;
    for (int id : effects) {
        Node* e = Scene::get().loadPrefab("effs/" + std::to_string(id));
        // Fatal, because the next line reads the name. The root node of the prefab must be named
        // after its id.
        ASSERT_NE(e, nullptr) << id;
        EXPECT_EQ(e->name(), std::to_string(id));
    }
    Node* snow = Scene::get().loadPrefab("snow");
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->name(), "snow");
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

// Extents of a mesh file (x, y, z minimum and maximum).
std::array<float, 6> meshBounds(const std::string& rel) {
    // Positions are one flat list of x, y, z triples; the bound i + 2 leaves out an incomplete
    // triple at the end. A mesh with no vertices keeps the inverted limits of 1e9, which fail
    // every size comparison.
    const json m = readJson("assets/" + rel + ".json");
    std::array<float, 6> e{1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
    const auto& p = m["positions"];
    for (size_t i = 0; i + 2 < p.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            e[2 * k] = std::min(e[2 * k], p[i + k].get<float>());
            e[2 * k + 1] = std::max(e[2 * k + 1], p[i + k].get<float>());
        }
    }
    return e;
}

TEST_F(WorldContent, TerrainShapesHaveTheSizesTheRulesUse) {
    // width, height, length of the terrain rules (ramp, hills, slider, rill).
    struct Case {
        const char* mesh;
        float w, h, l;
    } cases[] = {
        {"meshes/world/hill1", 1.2f, 0.52f, 1.3f},
        {"meshes/world/hill2", 1.5f, 0.52f, 1.64f},
        {"meshes/world/sliderDeck", 0.85f, 0.65f, 1.94f},
        {"meshes/world/rillDeck", 2.2f, 1.8f, 3.4f},
    };
    for (const Case& c : cases) {
        const auto e = meshBounds(c.mesh);
        // Width is a difference, so the mesh need not be centred. Height and length are compared
        // as absolute limits, which also fixes where the mesh stands relative to its origin.
        EXPECT_NEAR(e[1] - e[0], c.w, 2e-3f) << c.mesh;
        EXPECT_NEAR(e[3], c.h, 2e-3f) << c.mesh;   // the top, measured from the road
        EXPECT_NEAR(e[4], 0.0f, 2e-3f) << c.mesh;  // starts at the piece's own place
        EXPECT_NEAR(e[5], c.l, 2e-3f) << c.mesh;
    }
    // The ramp is a wedge of the built-in unit mesh, scaled to its size.
    buildMain();
    Node* wedge = Scene::get().find("resources/ramps/ramp1/wedge");
    ASSERT_NE(wedge, nullptr);
    EXPECT_NEAR(wedge->localScale().x, 0.85f, 1e-4f);
    EXPECT_NEAR(wedge->localScale().y, 0.72f, 1e-4f);
    EXPECT_NEAR(wedge->localScale().z, 1.8f, 1e-4f);
    // Centre minus half the size must be 0, so the wedge starts at the piece's origin: with length
    // 1.8 its z position has to be 0.9. The next line asks the same for y, where height 0.72 needs
    // 0.36.
    EXPECT_NEAR(wedge->localPosition().z - wedge->localScale().z / 2, 0.0f, 1e-4f);
    EXPECT_NEAR(wedge->localPosition().y - wedge->localScale().y / 2, 0.0f, 1e-4f);
}

TEST_F(WorldContent, TheStartOfTheTrackIsInViewOfTheCamera) {
    buildMain();
    Node* camNode = Scene::get().find("camParent/camera");
    ASSERT_NE(camNode, nullptr);
    const Camera* cam = camNode->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    // A scene without a WorldBend is accepted; `drawn` then returns points unchanged.
    const WorldBend* bend = Scene::get().findComponent<WorldBend>();
    // A portrait screen of 540 by 960, which makes 0.5625. The narrow width makes the left and
    // right limits below the tight ones.
    const float aspect = 540.0f / 960.0f;
    const glm::vec3 eye = camNode->position();
    // Where the bend draws a point of the track.
    auto drawn = [&](glm::vec3 p) {
        if (!bend) return p;
        // Distance past bendStart, measured along z from the camera. Clamping at 0 leaves nearer
        // points in place; beyond that the shift grows with the square, so twice the distance
        // moves a point four times as far.
        const float d = std::max(0.0f, (p.z - eye.z) - bend->bendStart);
        p.x += bend->bendX * bend->bendScale * d * d;
        p.y += bend->bendY * bend->bendScale * d * d;
        return p;
    };
    // The ball sits in the lower half, in the middle.
    const glm::vec3 ball = cam->worldToViewport(drawn({0, 0.15f, 0}), aspect);
    // x must be within 0.02 of the middle. Viewport y grows downwards here, so 0.5 to 0.8 is the
    // lower half without its bottom fifth.
    EXPECT_NEAR(ball.x, 0.5f, 0.02f);
    EXPECT_GT(ball.y, 0.5f);
    EXPECT_LT(ball.y, 0.8f);
    // Both edges of the start module and the start of the next are on screen.
    for (float z : {0.0f, 10.0f, 20.0f, 30.0f, 35.0f}) {
        for (float x : {-1.1f, 1.1f}) {
            const glm::vec3 v = cam->worldToViewport(drawn({x, 0, z}), aspect);
            // z above 0 means the point is in front of the camera. It is checked along with x and
            // y because a point behind the camera can also project to values between 0 and 1.
            EXPECT_GT(v.z, 0.0f) << x << "," << z;
            EXPECT_GT(v.x, 0.0f) << x << "," << z;
            EXPECT_LT(v.x, 1.0f) << x << "," << z;
            EXPECT_GT(v.y, 0.0f) << x << "," << z;
            EXPECT_LT(v.y, 1.0f) << x << "," << z;
        }
    }
    // Below the ball there is road to see: the apron behind the start.
    EXPECT_NE(Scene::get().find("scene/startApron"), nullptr);
}
