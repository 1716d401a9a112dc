/*
 * Reads the level data text, removes what the track code cannot use and sorts the usable modules
 * by class. Load parses into datas, checks coin units, then combinations, and lets group check
 * each module and fill lvlHards. Every problem goes through fault, which logs it and adds it to
 * the list whose size Load returns. The one loader sits in a function-local static: inst() fills
 * it on demand, and Replace swaps or clears it and keeps ParkourDataMgr in step.
 */
#include "game/track/GlomerMgr.h"

#include <algorithm>
#include <functional>

#include "engine/core/Disposers.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "game/device/AssetManager.h"
#include "game/track/ParkourDataMgr.h"

namespace {

std::unique_ptr<GlomerMgr>& instance() {
    static std::unique_ptr<GlomerMgr> g;
    return g;
}

std::string moduleName(size_t index, const LvlMoudoul& m) {
    return "module " + std::to_string(index) + " (id " + std::to_string(m.id) + ")";
}

// Drops the records of one kind whose template number is not 1..count.
template <class T>
void dropBadIds(std::vector<T>& list, int32_t count, const std::string& where,
                const std::function<void(const std::string&, const std::string&)>& fault) {
    // Survivors keep their order, and the index in a fault message is the position in the list as
    // loaded, not in the shortened one. With count 2, ids 1 and 2 stay while 0 and 3 are dropped.
    std::vector<T> kept;
    kept.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t id = list[i].id;
        if (id < 1 || id > count) {
            fault(where + "[" + std::to_string(i) + "].id",
                  "template " + std::to_string(id) + " is not 1.." + std::to_string(count) +
                      "; the piece is skipped");
        } else {
            kept.push_back(list[i]);
        }
    }
    list = std::move(kept);
}

}  // namespace

GlomerMgr& GlomerMgr::inst() {
    auto& g = instance();
    if (!g) {
        // The slot is filled before loading, so a call to inst() made while ParkourDataMgr
        // initialises gets this object instead of starting a second load.
        g = std::make_unique<GlomerMgr>();
        g->Load(AssetManager::inst().LoadText("Datas/datas", ""));
        ParkourDataMgr::inst().Init();
        Disposers::add(&g, [] { GlomerMgr::Replace(nullptr); });
    }
    return *g;
}

bool GlomerMgr::exists() {
    return instance() != nullptr;
}

// The old loader is destroyed by the move, so references from inst() and module pointers from
// lvlHards must not be kept across this call. Null is the teardown path: ParkourDataMgr is
// disposed and not initialised again.
void GlomerMgr::Replace(std::unique_ptr<GlomerMgr> loaded) {
    instance() = std::move(loaded);
    if (instance())
        Disposers::add(&instance(), [] { GlomerMgr::Replace(nullptr); });
    else
        Disposers::remove(&instance());
    if (ParkourDataMgr::exists()) ParkourDataMgr::inst().Dispose();
    if (instance()) ParkourDataMgr::inst().Init();
}

void GlomerMgr::fault(const std::string& where, const std::string& what) {
    std::string line = "level data: " + where + ": " + what;
    Log::errorText(line);
    faults.push_back(std::move(line));
}

int GlomerMgr::Load(const std::string& text) {
    // Assigned in place, so the reference members lvls, coinUnits and coinCombinations show the
    // new contents. The pointers in lvlHards must not be used from here until group() has rebuilt
    // them.
    datas = LvlModoulDatas{};
    faults.clear();
    bool read = false;
    if (!text.empty()) {
        JsonRecord::Json j = JsonRecord::parse(text, "Datas/datas");
        if (!j.is_discarded() && j.is_object() && JsonRecord::fromJson(j, datas, "Datas/datas")) {
            read = true;
            // Whether each module gave an end point is only visible in the raw text.
            auto it = j.find("lvls");
            if (it != j.end() && it->is_array()) {
                for (size_t i = 0; i < datas.lvls.size() && i < it->size(); ++i) {
                    const auto& mj = (*it)[i];
                    datas.lvls[i].hasEndPoint =
                        mj.is_object() && mj.contains("endPoint") && mj["endPoint"].is_object();
                }
            }
        }
    }
    if (!read) {
        // Discards whatever a failed read left behind, so the checks below run on empty lists and
        // add no further faults.
        datas = LvlModoulDatas{};
        fault("Datas/datas", text.empty() ? "missing or empty; no level modules"
                                          : "not a JSON object; no level modules");
    }
    checkCoinUnits();
    checkCombinations();
    group();
    return static_cast<int>(faults.size());
}

void GlomerMgr::checkCoinUnits() {
    const auto count = static_cast<int32_t>(datas.coinUnits.size());
    for (size_t i = 0; i < datas.coinUnits.size(); ++i) {
        CoinUnit& u = datas.coinUnits[i];
        // Ids here start at 0, unlike those in combinations and layouts: with 3 units, 0 to 2 pass
        // and 3 is a fault.
        if (u.id < 0 || u.id >= count) {
            // Kept in place (layouts count units by index) but emptied: its blocks
            // would go to a pool that the run reset never empties.
            fault("coinUnits[" + std::to_string(i) + "].id",
                  "coin template " + std::to_string(u.id) + " is not below the unit count " +
                      std::to_string(count) + "; the unit places nothing");
            u.id = 0;
            u.pixelPos.clear();
            u.poses.clear();
        }
    }
}

void GlomerMgr::checkCombinations() {
    const auto units = static_cast<int32_t>(datas.coinUnits.size());
    for (size_t i = 0; i < datas.coinCombinations.size(); ++i) {
        // Only the members are filtered. A combination that loses them all stays as an empty
        // entry, so the combination numbers used by the layouts still point at the right one.
        auto& members = datas.coinCombinations[i].units;
        std::vector<CoinICP> kept;
        kept.reserve(members.size());
        for (size_t k = 0; k < members.size(); ++k) {
            if (members[k].id < 1 || members[k].id > units) {
                fault("coinCombinations[" + std::to_string(i) + "].units[" + std::to_string(k) +
                          "].id",
                      "unit " + std::to_string(members[k].id) + " is not 1.." +
                          std::to_string(units) + "; the member is skipped");
            } else {
                kept.push_back(members[k]);
            }
        }
        members = std::move(kept);
    }
}

// Returns false when the module must not be dealt at all.
bool GlomerMgr::checkModule(size_t index, LvlMoudoul& m) {
    const std::string name = moduleName(index, m);
    auto onFault = [this](const std::string& where, const std::string& what) {
        fault(where, what);
    };
    // Every check runs even after one has failed, so a single load reports all faults of the
    // module. The checks down to the end point refuse the whole module; a bad placed piece or coin
    // layout is only dropped from it.
    bool usable = true;
    // LvlMgr deals id + 1 and looks the module up at that number minus 1, so an id that differs
    // from the index would fetch another module.
    if (m.id != static_cast<int32_t>(index)) {
        fault(name + " field id",
              "must equal its index " + std::to_string(index) + "; the module is not dealt");
        usable = false;
    }
    if (m.hardLvl < 0 || m.hardLvl >= static_cast<int32_t>(HardType::Max)) {
        fault(name + " field hardLvl",
              "class " + std::to_string(m.hardLvl) + " is not 0..6; the module is not dealt");
        usable = false;
    }
    if (m.length <= 0) {
        fault(name + " field length",
              "length " + std::to_string(m.length) + " is not positive; the module is not dealt");
        usable = false;
    }
    if (m.roads.empty()) {
        fault(name + " field roads", "no road pieces; the module is not dealt");
        usable = false;
    }
    for (size_t k = 0; k < m.roads.size(); ++k) {
        if (m.roads[k] < 1 || m.roads[k] > LvlKindCount::Road) {
            // A missing road piece would leave a gap in the track.
            fault(name + " field roads[" + std::to_string(k) + "]",
                  "road type " + std::to_string(m.roads[k]) +
                      " is not 1..7; the module is not dealt");
            usable = false;
        }
    }
    if (m.hardLvl == static_cast<int32_t>(HardType::End)) {
        if (!m.hasEndPoint || m.endPoint.id < 1 || m.endPoint.id > LvlKindCount::End) {
            fault(name + " field endPoint",
                  "an End module needs an end point of template 1; the module is not dealt");
            usable = false;
        }
    }
    dropBadIds(m.obstacle, LvlKindCount::Obstacle, name + " field obstacle", onFault);
    dropBadIds(m.dyobstacle, LvlKindCount::DyObstacle, name + " field dyobstacle", onFault);
    dropBadIds(m.brokens, LvlKindCount::Broken, name + " field brokens", onFault);
    dropBadIds(m.tools, LvlKindCount::Tool, name + " field tools", onFault);
    dropBadIds(m.ramps, LvlKindCount::Ramp, name + " field ramps", onFault);
    dropBadIds(m.decorate, LvlKindCount::Decorate, name + " field decorate", onFault);
    dropBadIds(m.sliders, LvlKindCount::Slider, name + " field sliders", onFault);
    dropBadIds(m.hills, LvlKindCount::Hill, name + " field hills", onFault);

    auto checkLayouts = [&](std::vector<CoinUnitGroup>& list, const char* field, size_t count,
                            const char* what) {
        std::vector<CoinUnitGroup> kept;
        kept.reserve(list.size());
        for (size_t k = 0; k < list.size(); ++k) {
            const CoinUnitGroup& g = list[k];
            const std::string where = name + " field " + field + "[" + std::to_string(k) + "]";
            if (g.id < 1 || static_cast<size_t>(g.id) > count) {
                fault(where + ".id", std::string(what) + " " + std::to_string(g.id) +
                                         " is not 1.." + std::to_string(count) +
                                         "; the layout is skipped");
            } else if (!(g.space > 0)) {
                // A step of zero or less would never reach the end of the path.
                fault(where + ".space", "space " + fmt::format("{}", g.space) +
                                            " is not positive; the layout is skipped");
            } else {
                kept.push_back(g);
            }
        }
        list = std::move(kept);
    };
    checkLayouts(m.coinUnits, "coinUnits", datas.coinUnits.size(), "unit");
    checkLayouts(m.coinGroups, "coinGroups", datas.coinCombinations.size(), "combination");
    return usable;
}

void GlomerMgr::group() {
    // A Start module (hardLvl 6) goes to slot 7, the last of these 8; checkModule has already
    // refused any class outside that range. The pointers aim into datas.lvls, so that list must
    // not be resized or reordered afterwards.
    lvlHards.assign(static_cast<size_t>(HardType::Max) + 1, {});
    for (size_t i = 0; i < datas.lvls.size(); ++i) {
        LvlMoudoul& m = datas.lvls[i];
        // Module 0 is listed too when it is usable; LvlMgr leaves it out of the decks.
        if (!checkModule(i, m)) continue;
        lvlHards[static_cast<size_t>(m.hardLvl) + 1].push_back(&m);
    }
}

const CoinUnit* GlomerMgr::GetCoinUnit(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= datas.coinUnits.size()) return nullptr;
    return &datas.coinUnits[static_cast<size_t>(index)];
}

const CoinGroupCombination* GlomerMgr::GetCoinCombination(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= datas.coinCombinations.size()) return nullptr;
    return &datas.coinCombinations[static_cast<size_t>(index)];
}

// Shifts along x only, by 7 or 8 steps of spaceUnit + su. In PixelImgAction with k = 2, su is
// 0.055 and a step is 0.165, so a normal picture moves by -1.32 and its bit 8 lands at x = 0.
glm::vec3 GlomerMgr::GetOffsetPixel(const CoinUnit& unit, float su) const {
    const float w = static_cast<float>(unit.isSinglePixel ? PC1 : PC2);
    return {-w * (spaceUnit + su), 0.f, 0.f};
}

ColorData GlomerMgr::GetColorFromUnitGroup(const CoinUnitGroup& group, float curLen) const {
    if (!group.isGradual || group.length <= 0) return group.color;
    // Beyond either end the colour stays at that end. Length 20 and curLen 5 give t = 0.25, so a
    // red going from 0.2 to 0.6 is 0.3 there. The test above keeps a zero length out of the
    // division.
    const float t = std::clamp(curLen / static_cast<float>(group.length), 0.f, 1.f);
    const ColorData& a = group.color;
    const ColorData& b = group.colorEnd;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
