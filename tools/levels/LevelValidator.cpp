/*
 * Collects problems in a level file as lines of text; nothing here throws on a bad rule or stops
 * at the first one. A footprint table, read once by the constructor, supplies the sizes, effects
 * and triggers of pieces by kind and id. checkText loads the level and passes it to check, which
 * applies the file-wide rules, then walks the modules one by one, then looks at variety and coins
 * over the whole file. closedBoxes is the shared geometry step: the lane search, the coin and
 * pick-up tests and the difficulty averages all use its rectangles. Without a "roads" table the
 * checks end after one line, since that geometry would be missing.
 */
#include "tools/levels/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "game/track/GlomerMgr.h"

namespace {

const char* className(int32_t h) {
    switch (h) {
        case 0:
            return "Easy";
        case 1:
            return "Normal";
        case 2:
            return "Hard";
        case 5:
            return "End";
        case 6:
            return "Start";
        default:
            return "other";
    }
}

// Prefix shared by the per-module messages, so that index 12 with hardLvl 6 reads "module 12
// (Start)". The index is the position in the file, not the module's id.
std::string moduleTag(size_t i, const LvlMoudoul& m) {
    return "module " + std::to_string(i) + " (" + className(m.hardLvl) + ")";
}

std::string num(float v) {
    char buf[32];
    // The size argument bounds the write: a huge float is cut short rather than running past the
    // 32 bytes.
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

using Interval = std::pair<float, float>;

// Free intervals of [lo, hi] after removing `cuts`.
std::vector<Interval> subtract(float lo, float hi, std::vector<Interval> cuts) {
    // Sorting by start lets one sweep do the work, with `a` as the left edge of what is still
    // free. Example: -0.95..0.95 with cuts -0.2..0.3 and 0.1..0.5 gives -0.95..-0.2, then `a`
    // moves to 0.3 and on to 0.5, and the rest is 0.5..0.95.
    std::sort(cuts.begin(), cuts.end());
    std::vector<Interval> out;
    float a = lo;
    for (const auto& c : cuts) {
        if (c.first > a) out.push_back({a, std::min(c.first, hi)});
        // The max keeps `a` from moving back when a cut lies inside an earlier one; otherwise
        // ground already removed would become free again.
        a = std::max(a, c.second);
        if (a >= hi) break;
    }
    if (a < hi) out.push_back({a, hi});
    // Drops empty or reversed pieces, which can arise when lo is not below hi; a caller would
    // otherwise take them for a lane.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const Interval& i) { return i.second <= i.first; }),
              out.end());
    return out;
}

// Falls back to `d` when the key is absent or holds something other than a number, so an
// incomplete table entry yields defaults instead of an exception.
float jf(const nlohmann::json& j, const char* k, float d = 0.f) {
    auto it = j.find(k);
    return it != j.end() && it->is_number() ? it->get<float>() : d;
}

// Path point of a coin layout at path length L, module-local.
glm::vec3 pathPoint(const CoinUnitGroup& g, float L) {
    // L advances z directly, so it is distance along the track and not arc length. Formula 0
    // swings in x and y; its quarter-turn phase starts the height at the top: with startPos.y 0
    // and maxY 1, L = 0 gives 0.5 + 0.5 - 0.22 = 0.78. The other branch drifts sideways by rateX
    // per unit of L at constant height.
    const glm::vec3 sp = g.startPos.toGlm();
    if (g.formula == 0) {
        return {sp.x + std::sin(g.rateX * L) * g.xRange,
                sp.y + g.maxY * 0.5f + std::sin(g.rateY * L + 1.5707964f) * g.maxY * 0.5f - 0.22f,
                sp.z + L};
    }
    return {sp.x + g.rateX * L, sp.y - 0.22f, sp.z + L};
}

// Every block a layout places, module-local; `isCombination` picks the reference list.
template <class F>
void forEachBlock(const GlomerMgr& data, const CoinUnitGroup& g, bool isCombination, F&& f) {
    // Layouts without a positive length and step, or with another formula, place nothing. Writing
    // the step test as !(space > 0) also catches NaN, which would keep the loop below from
    // reaching its end.
    if (g.length <= 0 || !(g.space > 0) || (g.formula != 0 && g.formula != 1)) return;
    int copies = 0;
    for (float L = 0;; L += g.space) {
        // Bounds the work for a tiny step, which could otherwise need a vast number of rounds or
        // be lost in float rounding once L has grown.
        if (++copies > 10000) return;
        const glm::vec3 p = pathPoint(g, L);
        glm::vec3 right(1, 0, 0), up(0, 1, 0), fwd(0, 0, 1);
        // With lookAt 0 the copy is turned along the chord to the next path point; with other
        // values it keeps the module's axes. A path straight ahead gives right = +x and up = +y,
        // the same as those defaults.
        if (g.lookAt == 0) {
            const glm::vec3 d = pathPoint(g, L + g.space) - p;
            if (glm::length(d) > 1e-6f) {
                fwd = glm::normalize(d);
                const glm::vec3 r = glm::cross(glm::vec3(0, 1, 0), fwd);
                // The cross product vanishes when the direction is vertical, and normalizing it
                // would give NaN, so right and up then keep their defaults.
                if (glm::length(r) > 1e-6f) {
                    right = glm::normalize(r);
                    up = glm::cross(fwd, right);
                }
            }
        }
        auto place = [&](const CoinUnit& u, float dz) {
            auto put = [&](glm::vec3 local) {
                // The offset goes into the unit's own height before the axes are applied, so a
                // combination's z lifts its unit along `up`, not along the track.
                local.y += dz;
                f(p + right * local.x + up * local.y + fwd * local.z);
            };
            if (u.isPixelImg) {
                data.PixelImgAction(u, g.isShuLiPix, g.spaceUnit, put);
            } else {
                for (const auto& q : u.poses) put(q.toGlm());
            }
        };
        if (isCombination) {
            // Layout ids count from 1 while the lookups count from 0, so id 1 asks for 0. A lookup
            // that returns null adds no blocks.
            if (const auto* c = data.GetCoinCombination(g.id - 1)) {
                for (const auto& m : c->units) {
                    if (const auto* u = data.GetCoinUnit(m.id - 1)) place(*u, m.z);
                }
            }
        } else if (const auto* u = data.GetCoinUnit(g.id - 1)) {
            place(*u, 0.f);
        }
        // Testing after placing means there is at least one copy, at L = 0, and none at the full
        // length. Length 10 with space 4 places copies at 0, 4 and 8; length 8 with space 4 places
        // them at 0 and 4.
        if (L + g.space >= static_cast<float>(g.length)) break;
    }
}

}  // namespace

LevelValidator::LevelValidator(const std::string& footprintText) {
    // With exceptions turned off, unreadable text gives a discarded value rather than a throw. The
    // next line turns that, and valid JSON that is not an object, into an empty object, which
    // check later reports.
    fp_ = nlohmann::json::parse(footprintText, nullptr, false);
    if (!fp_.is_object()) fp_ = nlohmann::json::object();
    const auto& t = fp_.contains("track") ? fp_["track"] : nlohmann::json::object();
    // Each field is passed as its own fallback, so a key missing from "track" leaves the default
    // from the header in place.
    radius_ = jf(t, "ballRadius", radius_);
    maxX_ = jf(t, "ballMaxX", maxX_);
    lateral_ = jf(t, "lateralPerForward", lateral_);
    clearEnds_ = jf(t, "clearEnds", clearEnds_);
    roadLen_ = jf(t, "roadLength", roadLen_);
    decoMinX_ = jf(t, "decorationMinX", decoMinX_);
    coinTemplates_ = static_cast<int>(jf(t, "coinTemplates", 1));
}

std::string LevelValidator::join(const std::vector<std::string>& problems) {
    std::string s;
    for (const auto& p : problems) s += p + "\n";
    return s;
}

std::vector<std::string> LevelValidator::checkText(const std::string& levelText) {
    GlomerMgr data;
    // The log's error count is compared before and after because it may already hold errors from
    // earlier work. A logged error is added only if the loader listed no faults of its own; the
    // checks below run in either case.
    const size_t errorsBefore = Log::errorCount();
    data.Load(levelText);
    std::vector<std::string> out = data.faults;
    if (out.empty() && Log::errorCount() != errorsBefore) {
        out.push_back("the level file logged errors while loading: " + Log::errors().back());
    }
    auto more = check(data);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// Gives the rectangles, in module coordinates, that a ball must keep out of. They are not widened
// by the ball's radius; callers do that. Moving pieces are represented by the whole area they
// cover, so the result does not depend on time. Pieces without a footprint entry add no box.
std::vector<LevelValidator::Box> LevelValidator::closedBoxes(const LvlMoudoul& m) const {
    std::vector<Box> boxes;
    if (!fp_.contains("roads")) return boxes;
    auto boxOf = [](const nlohmann::json& b, float x, float z) {
        return Box{x + jf(b, "x0"), x + jf(b, "x1"), z + jf(b, "z0"), z + jf(b, "z1")};
    };
    auto entry = [&](const char* kind, int32_t id) -> const nlohmann::json* {
        auto k = fp_.find(kind);
        if (k == fp_.end()) return nullptr;
        auto e = k->find(std::to_string(id));
        return e == k->end() ? nullptr : &*e;
    };
    auto closing = [](const nlohmann::json& e) {
        const std::string eff = e.value("effect", "pass");
        return eff == "kill" || eff == "hurt";
    };

    // Buttons arm the jump over a gap; a door opens when its trigger is far enough ahead.
    std::vector<float> buttons;
    for (const auto& d : m.dyobstacle) {
        const auto* e = entry("dyobstacle", d.id);
        if (!e || !e->contains("trigger")) continue;
        const auto& tr = (*e)["trigger"];
        if (tr.value("name", "") == "trigger_anniu") {
            // Stores the near edge of the trigger in z, where a ball coming from z 0 first meets
            // it.
            buttons.push_back(d.pos.z + d.trierPos.z + jf(tr, "z0"));
        }
    }
    for (size_t k = 0; k < m.roads.size(); ++k) {
        const auto* e = entry("roads", m.roads[k]);
        if (!e || !e->contains("holes")) continue;
        const bool jump = e->value("effect", "") == "jump";
        for (const auto& h : (*e)["holes"]) {
            Box b = boxOf(h, 0, roadLen_ * static_cast<float>(k));
            // A hole in a "jump" road is left out if a button lies before it. On road 1 with
            // roadLen_ 10, a hole with z0 3 starts at 13, so a button at 12 opens it and one at 13
            // does not. Holes in roads with another effect stay closed whatever the buttons do.
            const bool armed =
                std::any_of(buttons.begin(), buttons.end(), [&](float bz) { return bz < b.z0; });
            if (jump && armed) continue;
            boxes.push_back(b);
        }
    }
    for (const auto& o : m.obstacle) {
        const auto* e = entry("obstacle", o.id);
        if (!e || !closing(*e)) continue;
        Box b = boxOf((*e)["box"], o.pos.x, o.pos.z);
        // A piece with a speed closes its resting place and its displaced place together. slideX
        // may have either sign: a box at -0.3..0.3 becomes -0.3..0.8 for 0.5 and -0.8..0.3 for
        // -0.5.
        if (o.speed != 0 && e->contains("slideX")) {
            const float s = jf(*e, "slideX");
            b.x0 = std::min(b.x0, b.x0 + s);
            b.x1 = std::max(b.x1, b.x1 + s);
        }
        boxes.push_back(b);
    }
    for (const auto& d : m.dyobstacle) {
        const auto* e = entry("dyobstacle", d.id);
        if (!e) continue;
        Box b = boxOf((*e)["box"], d.pos.x + d.sterPos.x, d.pos.z + d.sterPos.z);
        if (e->contains("sweepZ")) {
            const float s = jf(*e, "sweepZ");
            b.z0 = std::min(b.z0, b.z0 + s);
            b.z1 = std::max(b.z1, b.z1 + s);
        }
        if (e->value("effect", "") == "gate") {
            // A gate counts as open if its trigger lies at least opensWithin before the box. With
            // the box starting at 15 and opensWithin 3, a trigger at 12 leaves the gate out and
            // one at 13 keeps it closed. The sweep above is applied first, so the distance is
            // measured to the widened box.
            const float tz = d.pos.z + d.trierPos.z + jf((*e)["trigger"], "z0");
            if (tz <= b.z0 - jf(*e, "opensWithin")) continue;
        } else if (!closing(*e)) {
            continue;
        }
        boxes.push_back(b);
    }
    for (const auto& h : m.hills) {
        const auto* e = entry("hills", h.id);
        if (e && closing(*e)) boxes.push_back(boxOf((*e)["box"], h.pos.x, h.pos.z));
    }
    for (const auto& s : m.sliders) {
        const auto* e = entry("sliders", s.id);
        if (!e || !e->contains("rails")) continue;
        // Each rail is its own box, leaving the space between rails free for the lane search.
        for (const auto& r : (*e)["rails"]) boxes.push_back(boxOf(r, s.pos.x, s.pos.z));
    }
    return boxes;
}

std::vector<std::string> LevelValidator::check(const GlomerMgr& data) {
    std::vector<std::string> out;
    if (!fp_.contains("roads")) {
        out.push_back("footprint table: missing or not readable");
        return out;
    }
    const auto& lvls = data.lvls;
    if (lvls.size() < 40) {
        out.push_back("the file has " + std::to_string(lvls.size()) +
                      " modules; at least 40 needed");
    }
    std::map<int32_t, int> perClass;
    // Counting starts at 1 because module 0 is the fallback and must not help a class reach its
    // minimum. Classes that do not occur read as 0 through the map's operator[].
    for (size_t i = 1; i < lvls.size(); ++i) perClass[lvls[i].hardLvl]++;
    const std::pair<int32_t, int> need[] = {{6, 2}, {0, 10}, {1, 10}, {2, 10}, {5, 3}};
    for (const auto& [cls, n] : need) {
        if (perClass[cls] < n) {
            out.push_back(std::string("class ") + className(cls) + " has " +
                          std::to_string(perClass[cls]) + " modules (module 0 aside); at least " +
                          std::to_string(n) + " needed");
        }
    }
    if (!lvls.empty()) {
        const LvlMoudoul& m0 = lvls[0];
        const bool plain =
            std::all_of(m0.roads.begin(), m0.roads.end(), [](int32_t r) { return r == 1; }) &&
            m0.obstacle.empty() && m0.dyobstacle.empty() && m0.hills.empty() &&
            m0.sliders.empty() && m0.ramps.empty() && m0.brokens.empty() && m0.tools.empty() &&
            m0.length == 3 && m0.roads.size() == 3;
        if (!plain)
            out.push_back("module 0 (the fallback) must be three plain roads and no pieces");
    }
    for (size_t i = 0; i < lvls.size(); ++i) checkModule(data, i, out);
    checkCoverage(data, out);
    checkCoins(data, out);
    return out;
}

void LevelValidator::checkModule(const GlomerMgr& data, size_t i,
                                 std::vector<std::string>& out) const {
    const LvlMoudoul& m = data.lvls[i];
    const std::string tag = moduleTag(i, m);
    const bool isEnd = m.hardLvl == static_cast<int32_t>(HardType::End);
    if (!isEnd && (m.length != 3 || m.roads.size() != 3)) {
        out.push_back(tag + ": must be 3 road pieces long with 3 roads (length " +
                      std::to_string(m.length) + ", " + std::to_string(m.roads.size()) + " roads)");
    }
    if (isEnd && static_cast<size_t>(m.length) != m.roads.size()) {
        out.push_back(tag + ": length " + std::to_string(m.length) + " but " +
                      std::to_string(m.roads.size()) + " roads");
    }
    // Both bounds are exclusive, and an upper bound below 1 means no upper limit. For id 4, n is
    // 5: (0, 0) and (0, 6) pass, while (5, 0) and (0, 5) are reported.
    const int32_t n = m.id + 1;
    if (i != 0 && !(m.includeLvl.x < n && (m.includeLvl.y < 1 || m.includeLvl.y > n))) {
        out.push_back(tag + ": includeLvl (" + std::to_string(m.includeLvl.x) + ", " +
                      std::to_string(m.includeLvl.y) + ") refuses the module for ever");
    }
    // A gap across the whole road needs a button earlier in the same module.
    for (size_t k = 0; k < m.roads.size(); ++k) {
        if (m.roads[k] != static_cast<int32_t>(RoadType::BigHole)) continue;
        bool button = false;
        for (const auto& d : m.dyobstacle) {
            const auto& e = fp_["dyobstacle"][std::to_string(d.id)];
            // The trigger may lie up to 4 units into the gap's own road piece: for road 1 with
            // roadLen_ 10 its position must be below z 14.
            if (e.contains("trigger") && e["trigger"].value("name", "") == "trigger_anniu" &&
                d.pos.z + d.trierPos.z < roadLen_ * static_cast<float>(k) + 4.f) {
                button = true;
            }
        }
        if (!button) {
            out.push_back(tag + ": the BigHole road " + std::to_string(k) +
                          " has no button trigger before it in the module");
        }
    }

    // Fair play.
    const std::vector<Box> boxes = closedBoxes(m);
    const float zEnd = roadLen_ * static_cast<float>(m.length);
    const float r = radius_;
    for (const Box& b : boxes) {
        // The margin is measured from the ball's edge, hence the radius. With the header's
        // defaults and length 3, a box has to stay within about z 1.65 to 28.35.
        if (b.z0 - r < clearEnds_ || b.z1 + r > zEnd - clearEnds_) {
            out.push_back(tag + ": a closed piece at z " + num(b.z0) + ".." + num(b.z1) +
                          " lies within " + num(clearEnds_) + " of the module's ends");
        }
    }
    // Widening each box by the radius lets the ball be treated as a point: the result is the set
    // of x positions its centre may take at this z.
    auto freeAt = [&](float z) {
        std::vector<Interval> cuts;
        for (const Box& b : boxes) {
            if (b.z0 - r <= z && z <= b.z1 + r) cuts.push_back({b.x0 - r, b.x1 + r});
        }
        return subtract(-maxX_, maxX_, std::move(cuts));
    };
    const float dz = 0.05f;
    // `reach` holds the x ranges a ball can have steered to so far. It starts at full width, so
    // entry at any x is allowed.
    std::vector<Interval> reach{{-maxX_, maxX_}};
    const int steps = static_cast<int>(std::lround(zEnd / dz));
    for (int s = 0; s <= steps; ++s) {
        // Computing z from the step number avoids the rounding error that repeated adding would
        // build up over some 600 steps.
        const float z = static_cast<float>(s) * dz;
        std::vector<Interval> next;
        for (const auto& f : freeAt(z)) {
            for (const auto& g : reach) {
                // Between slices the ball can shift by lateral_ * dz, 0.025 with the defaults, so
                // each reached range grows by that much and is then clipped to the free ground. A
                // gap that is open but too far to the side is therefore not counted as a lane.
                const float lo = std::max(f.first, g.first - lateral_ * dz);
                const float hi = std::min(f.second, g.second + lateral_ * dz);
                if (hi >= lo) next.push_back({lo, hi});
            }
        }
        // Once nothing is reachable, later slices would be empty too, so the first blocked z is
        // reported and the search ends.
        if (next.empty()) {
            out.push_back(tag + ": no lane for a ball of start size at z " + num(z));
            break;
        }
        std::sort(next.begin(), next.end());
        reach.clear();
        for (const auto& iv : next) {
            // Joins ranges that touch or overlap, such as the two ways round a piece after they
            // meet again. Left apart, they would be paired with the free ranges anew at each slice
            // and the list would keep growing.
            if (!reach.empty() && iv.first <= reach.back().second) {
                reach.back().second = std::max(reach.back().second, iv.second);
            } else {
                reach.push_back(iv);
            }
        }
    }

    auto onClosed = [&](float x, float z) {
        for (const Box& b : boxes) {
            // Uses the same widening by the radius, but a point exactly on the widened edge counts
            // as clear.
            if (x > b.x0 - r && x < b.x1 + r && z > b.z0 - r && z < b.z1 + r) return true;
        }
        return false;
    };
    // Coins lead along the lane: no block on the way into a closed piece or off the road.
    auto coins = [&](const std::vector<CoinUnitGroup>& list, bool comb, const char* field) {
        for (size_t k = 0; k < list.size(); ++k) {
            bool reported = false;
            forEachBlock(data, list[k], comb, [&](glm::vec3 p) {
                // forEachBlock gives the callback no way to stop it, so this flag skips the
                // remaining blocks and keeps the output to one line per layout.
                if (reported) return;
                if (std::fabs(p.x) > 1.0f || onClosed(p.x, p.z)) {
                    out.push_back(tag + ": " + field + "[" + std::to_string(k) +
                                  "] puts a coin at (" + num(p.x) + ", " + num(p.z) + ")" +
                                  (std::fabs(p.x) > 1.0f ? " off the road" : " on a closed piece"));
                    reported = true;
                }
            });
        }
    };
    coins(m.coinUnits, false, "coinUnits");
    coins(m.coinGroups, true, "coinGroups");
    // Pick-ups and breakables sit where the ball may go; scenery beside the road.
    auto inLane = [&](const std::vector<ObjectData>& list, const char* field) {
        for (size_t k = 0; k < list.size(); ++k) {
            if (onClosed(list[k].pos.x, list[k].pos.z) || std::fabs(list[k].pos.x) > maxX_) {
                out.push_back(tag + ": " + field + "[" + std::to_string(k) +
                              "] lies on a closed piece or off the lane");
            }
        }
    };
    inLane(m.tools, "tools");
    inLane(m.brokens, "brokens");
    for (size_t k = 0; k < m.decorate.size(); ++k) {
        const auto& d = m.decorate[k];
        // Scenery is treated as a circle whose radius grows with the scale. Radius 0.5 at scale 2
        // and x = 2 or -2 reaches in to 1.0, which is inside the default limit of 1.15 and gets
        // reported.
        const float rad = jf(fp_["decorate"][std::to_string(d.id)], "radius", 0.5f) * d.scale;
        if (std::fabs(d.pos.x) - rad < decoMinX_) {
            out.push_back(tag + ": decorate[" + std::to_string(k) + "] reaches onto the road");
        }
    }
}

// Records what the modules use as text labels and compares them with a wanted list. The labels
// must be spelled identically in both places, or a piece in use is reported as absent. Module 0 is
// left out, and Start and End modules count for neither group.
void LevelValidator::checkCoverage(const GlomerMgr& data, std::vector<std::string>& out) const {
    // What each group of modules shows: easier (Easy, Normal) and Hard.
    std::set<std::string> easier, hard;
    std::map<int32_t, std::pair<int, int>> closedPerClass;  // class -> (pieces, modules)
    int fastEasy = 0;
    for (size_t i = 1; i < data.lvls.size(); ++i) {
        const LvlMoudoul& m = data.lvls[i];
        std::set<std::string>* s = m.hardLvl == 2 ? &hard : (m.hardLvl <= 1 ? &easier : nullptr);
        if (m.hardLvl <= 2) {
            auto& c = closedPerClass[m.hardLvl];
            // This counts boxes, not placed objects: a slider with two rails adds 2, and a gate
            // that its trigger opens adds 0.
            c.first += static_cast<int>(closedBoxes(m).size());
            c.second += 1;
        }
        if (!s) continue;
        for (int32_t r : m.roads) s->insert("road " + std::to_string(r));
        for (const auto& o : m.obstacle) {
            s->insert("obstacle " + std::to_string(o.id));
            if (o.id <= 2) s->insert("stone wall with speed " + std::to_string(o.speed));
            if (m.hardLvl == 0 && o.speed == 2) fastEasy++;
        }
        for (const auto& o : m.dyobstacle) s->insert("moving hazard " + std::to_string(o.id));
        for (const auto& o : m.brokens) s->insert("breakable " + std::to_string(o.id));
        for (const auto& o : m.tools) s->insert("tool " + std::to_string(o.id));
        for (const auto& o : m.ramps) s->insert("ramp " + std::to_string(o.id));
        for (const auto& o : m.hills) s->insert("hill " + std::to_string(o.id));
        for (const auto& o : m.sliders) s->insert("slider " + std::to_string(o.id));
        for (const auto& o : m.decorate) s->insert("decoration " + std::to_string(o.id));
    }
    std::vector<std::string> want;
    for (int r = 1; r <= 7; ++r) want.push_back("road " + std::to_string(r));
    for (int k = 1; k <= 5; ++k) want.push_back("obstacle " + std::to_string(k));
    want.push_back("stone wall with speed 0");
    want.push_back("stone wall with speed 2");
    for (int k = 1; k <= 4; ++k) want.push_back("moving hazard " + std::to_string(k));
    for (int k = 1; k <= 2; ++k) want.push_back("breakable " + std::to_string(k));
    for (int k = 1; k <= 2; ++k) want.push_back("tool " + std::to_string(k));
    want.push_back("ramp 1");
    for (int k = 1; k <= 2; ++k) want.push_back("hill " + std::to_string(k));
    want.push_back("slider 1");
    for (int k = 1; k <= 8; ++k) want.push_back("decoration " + std::to_string(k));
    for (const auto& w : want) {
        if (!easier.count(w)) out.push_back("no Easy or Normal module uses " + w);
        if (!hard.count(w)) out.push_back("no Hard module uses " + w);
    }
    auto mean = [&](int32_t c) {
        const auto& p = closedPerClass[c];
        // A class without modules averages 0, which avoids dividing by zero.
        return p.second ? static_cast<float>(p.first) / static_cast<float>(p.second) : 0.f;
    };
    // The rise has to be strict: averages of 1.5, 1.5 and 3 are reported because Easy equals
    // Normal.
    if (!(mean(0) < mean(1) && mean(1) < mean(2))) {
        out.push_back("difficulty does not rise: closed pieces per module Easy " + num(mean(0)) +
                      ", Normal " + num(mean(1)) + ", Hard " + num(mean(2)));
    }
    if (fastEasy > 0) out.push_back("Easy modules use stone walls with speed 2");
}

void LevelValidator::checkCoins(const GlomerMgr& data, std::vector<std::string>& out) const {
    bool poses = false, picture = false, single = false;
    for (size_t i = 0; i < data.coinUnits.size(); ++i) {
        const CoinUnit& u = data.coinUnits[i];
        // Template ids count from 0, so a scene with one template accepts id 0 and reports id 1.
        if (u.id >= coinTemplates_) {
            out.push_back("coinUnits[" + std::to_string(i) + "] uses coin template " +
                          std::to_string(u.id) + "; the scene has " +
                          std::to_string(coinTemplates_));
        }
        // The three tests exclude one another, so a unit can prove one form only, and a unit with
        // an empty list proves none.
        if (!u.isPixelImg && !u.poses.empty()) poses = true;
        if (u.isPixelImg && !u.isSinglePixel && !u.pixelPos.empty()) picture = true;
        if (u.isPixelImg && u.isSinglePixel && !u.pixelPos.empty()) single = true;
    }
    if (!poses) out.push_back("no coin unit is a list of block positions");
    if (!picture) out.push_back("no coin unit is a pixel picture");
    if (!single) out.push_back("no coin unit is a single-pixel picture");
    std::set<int32_t> usedCombos;
    bool curve = false, line = false, gradual = false, upright = false, look0 = false,
         look1 = false, spaced = false;
    for (const auto& m : data.lvls) {
        auto scan = [&](const std::vector<CoinUnitGroup>& list, bool comb) {
            for (const auto& g : list) {
                // Stored less one to match the numbering GetCoinCombination expects below.
                if (comb) usedCombos.insert(g.id - 1);
                // The flags gather over the layouts of all modules, module 0 included, and one
                // layout may set several of them.
                curve |= g.formula == 0;
                line |= g.formula == 1;
                gradual |= g.isGradual;
                upright |= g.isShuLiPix;
                look0 |= g.lookAt == 0;
                look1 |= g.lookAt != 0;
                spaced |= g.spaceUnit > 0;
            }
        };
        scan(m.coinUnits, false);
        scan(m.coinGroups, true);
    }
    bool stacked = false;
    // Only combinations that some layout refers to are examined, so defining a stacked one without
    // using it does not satisfy the rule. One unit with a nonzero z among two or more is enough.
    for (int32_t c : usedCombos) {
        const auto* comb = data.GetCoinCombination(c);
        if (!comb || comb->units.size() < 2) continue;
        if (std::any_of(comb->units.begin(), comb->units.end(),
                        [](const CoinICP& u) { return u.z != 0.f; })) {
            stacked = true;
        }
    }
    if (!stacked) out.push_back("no layout uses a combination of two or more units with a z");
    // The pairs copy the flags' values, so this table has to be built after the scan has finished.
    const std::pair<bool, const char*> forms[] = {
        {curve, "a Curve path"},         {line, "a Line path"}, {gradual, "gradual colours"},
        {upright, "an upright picture"}, {look0, "lookAt 0"},   {look1, "lookAt 1"},
        {spaced, "a spaceUnit above 0"}};
    for (const auto& [has, what] : forms) {
        if (!has) out.push_back(std::string("no coin layout uses ") + what);
    }
}
