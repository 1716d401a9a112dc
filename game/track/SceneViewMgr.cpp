/*
 * Builds the track from level records and recycles it as the run goes on. reset lays the start
 * module and the next ones, and each addNewRoad gives back the oldest module and appends another.
 * showView turns one record into pooled nodes, and list notes each of them in objs and in its
 * module's slot, which returnRes later empties. The string keys from prepareKeys must exist before
 * anything is placed or prewarmed, and ParkourDataMgr must be initialised, or no module is found.
 */
#include "game/track/SceneViewMgr.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/device/AssetManager.h"
#include "game/track/GlomerMgr.h"
#include "game/track/LvlMgr.h"
#include "game/track/ParkourDataMgr.h"
#include "game/track/RundleNodePoolManager.h"
#include "game/track/WeatherMgr.h"
#include "game/track/objects/CoinCollectMechine.h"
#include "game/track/objects/CoinComponent.h"
#include "game/track/objects/DyObstaticComponent.h"
#include "game/track/objects/HillComponent.h"
#include "game/track/objects/HoleComponent.h"
#include "game/track/objects/ObstacleComponent.h"
#include "game/track/objects/RampComponent.h"
#include "game/track/objects/RillComponent.h"
#include "game/track/objects/SceneObjComponent.h"
#include "game/track/objects/SliderComponent.h"

namespace {
// key() returns a reference, so its answer for "not found" has to be an object that outlives the
// call.
const std::string kNoKey;
// The share of blocks knocked off is rounded up, so a part of a block counts as a whole one: a
// MAX_COUNT of 10 with a rate of 0.25 would give 10 + 3 = 13.
const size_t kBlocksOffTrack =
    static_cast<size_t>(CoinCollectMechine::MAX_COUNT) +
    static_cast<size_t>(std::ceil(CoinCollectMechine::DieLuoCubeRate *
                                  static_cast<float>(CoinCollectMechine::MAX_COUNT)));
}  // namespace

// With two modules to reload, three are live at a time. The holder node made here is the moving
// frame in which showCoins lays out each copy of a coin layout.
SceneViewMgr::SceneViewMgr(TrackScene& owner) : scene(owner) {
    reloadRoadCount = 2;
    tempP = Scene::get().createNode("tempP_view");
}

void SceneViewMgr::prepareKeys() {
    // Keys are made once, so that placing and recycling never build strings.
    for (PieceKindInfo& info : scene.pieces) {
        // Coin keys are indexed by the id of a coin unit, so there must be one for each unit even
        // when there are fewer templates.
        size_t count = info.templates.size();
        if (&info == &scene.piece(PieceKind::Coin))
            count = std::max(count, GlomerMgr::inst().coinUnits.size());
        info.keys.clear();
        for (size_t i = 0; i < count; ++i) info.keys.push_back(info.token + std::to_string(i));
    }
}

namespace {
// A pixel unit holds one bit per block in the low 16 bits of each row, so a row of 0b1011 counts
// as 3. The mask drops the upper half, including the sign bits of a negative row.
int32_t blocksOf(const CoinUnit& unit) {
    if (!unit.isPixelImg) return static_cast<int32_t>(unit.poses.size());
    int32_t n = 0;
    for (int32_t row : unit.pixelPos) n += std::popcount(static_cast<uint32_t>(row) & 0xFFFFu);
    return n;
}
}  // namespace

// Adds to `perCoin` the blocks one layout would place, without placing any. It applies the same
// length and formula tests as showCoins, so that prewarm does not make nodes for layouts that are
// skipped.
void SceneViewMgr::countBlocks(const CoinUnitGroup& group, bool isCombination,
                               std::vector<int32_t>& perCoin) const {
    if (group.length <= 0) return;
    if (group.formula != static_cast<int32_t>(Formula::Curve) &&
        group.formula != static_cast<int32_t>(Formula::Line))
        return;
    // Without a positive space, showCoins stops after one copy. Otherwise the copies sit at 0,
    // space, 2 * space and so on below length: length 10 with space 3 gives 0, 3, 6 and 9, which
    // is ceil(10 / 3) = 4.
    int64_t copies = 1;
    if (group.space > 0)
        copies = std::min<int64_t>(
            static_cast<int64_t>(std::ceil(static_cast<double>(group.length) / group.space)),
            MAX_LAYOUT_BLOCKS);
    const GlomerMgr& data = GlomerMgr::inst();
    std::vector<const CoinUnit*> units;
    if (isCombination) {
        if (const CoinGroupCombination* com = data.GetCoinCombination(group.id - 1)) {
            for (const CoinICP& member : com->units) {
                if (const CoinUnit* u = data.GetCoinUnit(member.id - 1)) units.push_back(u);
            }
        }
    } else if (const CoinUnit* u = data.GetCoinUnit(group.id - 1)) {
        units.push_back(u);
    }
    int64_t total = 0;
    for (const CoinUnit* u : units) {
        if (u->id < 0 || static_cast<size_t>(u->id) >= perCoin.size()) continue;
        // The running total spans all units of a combination, because the block limit holds for
        // the layout as a whole and not for each unit.
        const int64_t n = std::min<int64_t>(copies * blocksOf(*u), MAX_LAYOUT_BLOCKS - total);
        if (n <= 0) break;
        perCoin[static_cast<size_t>(u->id)] += static_cast<int32_t>(n);
        total += n;
    }
}

// For each template, the largest number any single module uses, not the sum: 3 in one module and 5
// in another give 5. The index in the result is that of the key, one less than the record's id for
// pieces numbered from 1. Templates that no module uses are left out.
std::vector<SceneViewMgr::PieceCount> SceneViewMgr::mostPerModule() const {
    std::array<std::vector<int32_t>, kPieceKinds> most;
    for (size_t k = 0; k < kPieceKinds; ++k) most[k].assign(scene.pieces[k].keys.size(), 0);
    const auto& modules = GlomerMgr::inst().lvls;
    std::array<std::vector<int32_t>, kPieceKinds> here;
    for (const LvlMoudoul& m : modules) {
        for (size_t k = 0; k < kPieceKinds; ++k) here[k].assign(scene.pieces[k].keys.size(), 0);
        auto countIds = [&](PieceKind kind, const auto& records) {
            auto& counts = here[static_cast<size_t>(kind)];
            const bool byChance = scene.piece(kind).byChance;
            for (const auto& rec : records) {
                // A piece placed by chance is counted as if it were always placed, which makes the
                // result an upper bound.
                if (byChance && rec.param <= 0) continue;
                const size_t i = static_cast<size_t>(rec.id - 1);
                if (rec.id >= 1 && i < counts.size()) ++counts[i];
            }
        };
        countIds(PieceKind::Obstacle, m.obstacle);
        countIds(PieceKind::DyObstacle, m.dyobstacle);
        countIds(PieceKind::Broken, m.brokens);
        countIds(PieceKind::Tool, m.tools);
        countIds(PieceKind::Ramp, m.ramps);
        countIds(PieceKind::Decorate, m.decorate);
        countIds(PieceKind::Slider, m.sliders);
        countIds(PieceKind::Hill, m.hills);
        // The same condition as in showView: an end point in a module of another class is not
        // placed, so it is not counted either.
        if (m.hasEndPoint && m.hardLvl == static_cast<int32_t>(HardType::End))
            countIds(PieceKind::End, std::vector<EndPointData>{m.endPoint});
        auto& roads = here[static_cast<size_t>(PieceKind::Road)];
        for (int32_t r : m.roads) {
            const size_t i = static_cast<size_t>(r - 1);
            if (r >= 1 && i < roads.size()) ++roads[i];
        }
        auto& coins = here[static_cast<size_t>(PieceKind::Coin)];
        for (const CoinUnitGroup& g : m.coinUnits) countBlocks(g, false, coins);
        for (const CoinUnitGroup& g : m.coinGroups) countBlocks(g, true, coins);
        for (size_t k = 0; k < kPieceKinds; ++k) {
            for (size_t i = 0; i < most[k].size(); ++i)
                most[k][i] = std::max(most[k][i], here[k][i]);
        }
    }
    std::vector<PieceCount> out;
    for (size_t k = 0; k < kPieceKinds; ++k) {
        for (size_t i = 0; i < most[k].size(); ++i) {
            if (most[k][i] > 0) out.push_back({static_cast<PieceKind>(k), i, most[k][i]});
        }
    }
    return out;
}

// Fills the pools before play so that placing pieces need not clone. Run it after prepareKeys,
// whose key lists give the counts their size, and before any piece is placed, since the
// ReturnAllObjes below also takes back nodes in use.
size_t SceneViewMgr::prewarm() {
    auto& pools = Rundle::NodePoolManager::inst();
    size_t made = 0;
    size_t pooled = 0, blocks = 0, perModule = 0;
    std::array<size_t, kPieceKinds> perKind{};
    for (const PieceCount& need : mostPerModule()) {
        const PieceKindInfo& info = scene.piece(need.kind);
        const std::string& key = info.keys[need.index];
        Node* src = info.templateAt(need.index);
        // showData leaves out pieces whose template lacks a component, so nodes for them would
        // never be used.
        if (!src || info.lacking(*src)) continue;
        // One module's need times the modules live at once: 4 pieces with reloadRoadCount 2 give 4
        // * 3 = 12. No fourth share is needed, because addNewRoad gives the oldest module back
        // before it places the new one.
        size_t want = static_cast<size_t>(need.count) * static_cast<size_t>(reloadRoadCount + 1);
        // Blocks stuck to the ball, or knocked off it and still falling, are out of the
        // modules' count: a full shell plus one hit's worth may be of any one key.
        if (need.kind == PieceKind::Coin) want += kBlocksOffTrack;
        const size_t have = pools.freeCount(key) + pools.usedCount(key);
        for (size_t n = have; n < want; ++n) {
            if (!pools.GetGoFromPool(src, key, nullptr)) break;
            ++made;
        }
        pools.ReturnAllObjes(key);
        const size_t kept = pools.freeCount(key);
        pools.reserve(key, kept);
        perKind[static_cast<size_t>(need.kind)] += kept;
        pooled += kept;
        if (need.kind == PieceKind::Coin) blocks += kept;
        perModule += static_cast<size_t>(need.count);
    }
    // The lists of placed pieces get room for every pooled node now, not as play first
    // reaches each of them.
    objs.reserve(pooled);
    // Each kind's group can come to hold every pooled piece of the kind.
    for (size_t k = 0; k < kPieceKinds; ++k) {
        if (Node* group = scene.pieces[k].parent.get())
            group->reserveChildren(group->childCount() + perKind[k]);
    }
    scene.coinComs.reserve(blocks);
    // Called only for its side effect: it creates the slots, which the loop below then gives room.
    // Reserving first would be lost when the slots are built.
    placedIn(0);
    for (auto& placed : placed_) placed.reserve(perModule);
    return made;
}

// The reference points into the kind's key list and is good until prepareKeys fills that list
// again.
const std::string& SceneViewMgr::key(const std::string& kind, size_t index) const {
    for (const PieceKindInfo& info : scene.pieces) {
        if (kind == info.token) return index < info.keys.size() ? info.keys[index] : kNoKey;
    }
    return kNoKey;
}

Node* SceneViewMgr::getGoFromPool(Node* source, const std::string& key, Node* parent) {
    return Rundle::NodePoolManager::inst().GetGoFromPool(source, key, parent);
}

void SceneViewMgr::missing(const std::string& key, const char* what) {
    // insert reports whether the key is new, so the error is logged once per key and not for every
    // piece placed. A second lack under the same key stays silent.
    if (reported_.insert(key).second)
        Log::error("track: template of '{}' has no {}; such pieces are not placed", key, what);
}

// Starts a run over. All nodes go back to the pools first, so that the modules laid below can
// reuse them.
void SceneViewMgr::reset() {
    isNeedLoadEnd = false;
    returnPool();
    for (auto& so : objs) {
        // Must happen before objs is cleared: list adds a piece to objs only when isAdded is
        // false, so a flag left set would keep a reused node out of the new list.
        if (SceneObjComponent* s = so.get()) s->isAdded = false;
    }
    objs.clear();
    for (auto& placed : placed_) placed.clear();
    curRoadLength = 0;
    LvlMgr& lvls = LvlMgr::inst();
    const int32_t n = lvls.getStartLvl();
    showView(n, 0, 0);
    lvls.prevLvl = n;
    // The opening modules are taken to be 3 road tiles long. With reloadRoadCount 2 they start at
    // tiles 0, 3 and 6 and have road indices 0, 1 and 2.
    for (int32_t i = 0; i < reloadRoadCount; ++i) showView(lvls.getNextLvl(), 3 * i + 3, i + 1);
    // This is the start of the last module laid, not its end; addNewRoad adds that module's length
    // before it places the next.
    curRoadLength = 3 * reloadRoadCount;
    roadIndex = reloadRoadCount;
    setFog();
    setWeather();
}

// Moves the track on by one module. After reset, curRoadLength is 6 and roadIndex 2: a last module
// of length 3 makes the new start 9, module 0 is given back, and the new module gets index 3. The
// length must be added first, because showView overwrites prevRoadId.
void SceneViewMgr::addNewRoad() {
    if (const LvlMoudoul* m = ParkourDataMgr::inst().getLvlModoul(prevRoadId - 1))
        curRoadLength += m->length;
    returnRes(roadIndex - reloadRoadCount);
    roadIndex += 1;
    int32_t n;
    if (isNeedLoadEnd) {
        isNeedLoadEnd = false;
        n = LvlMgr::inst().getEndLvl();
    } else {
        n = LvlMgr::inst().getNextLvl();
    }
    showView(n, curRoadLength, roadIndex);
}

// Only leaves a request. The next addNewRoad uses it up and lays an end module in place of the
// ordinary next one; a reset before then cancels it.
void SceneViewMgr::LoadEndModule(int32_t) {
    isNeedLoadEnd = true;
}

// The slots form a ring indexed by road index modulo their number. With reloadRoadCount 2 there
// are 4, so modules 0 and 4 share a slot, which works because module 0 is given back and its slot
// cleared before module 4 is placed. A change of reloadRoadCount rebuilds the ring and drops what
// was listed.
std::vector<std::pair<size_t, Ref<SceneObjComponent>>>& SceneViewMgr::placedIn(int32_t roadindex) {
    // The module being given back, the live ones and the one being placed.
    const size_t slots = static_cast<size_t>(std::max(reloadRoadCount, 0)) + 2;
    if (placed_.size() != slots) {
        placed_.clear();
        placed_.resize(slots);
    }
    const int64_t n = static_cast<int64_t>(slots);
    // The second modulo brings a negative index into range: with 4 slots, -1 becomes 3.
    return placed_[static_cast<size_t>(((roadindex % n) + n) % n)];
}

void SceneViewMgr::returnRes(int32_t roadindex) {
    auto& pools = Rundle::NodePoolManager::inst();
    // In the order of objs, as pieces have always been given back: that order decides which
    // node the pools hand out next.
    auto& placed = placedIn(roadindex);
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < placed.size(); ++i) {
        // A node given back and taken again for the same module is listed twice there; after
        // sorting, the two entries are neighbours and the second is skipped.
        if (i > 0 && placed[i].first == placed[i - 1].first) continue;
        SceneObjComponent* so = placed[i].second.get();
        // An entry can be out of date. A node given back early and reused by module 3 carries
        // roadIndex 3, so its old entry under module 1 must not pull it off the track. The null
        // test covers a component that no longer exists.
        if (!so || so->roadIndex != roadindex || !so->isAdded || so->listIndex != placed[i].first)
            continue;
        CoinComponent* coin = so->coin.get();
        if (coin && coin->isAttach) continue;  // stuck to the ball: the ball gives it back
        pools.ReturnGoPool(&so->node(), so->poolToken);
    }
    placed.clear();
}

// Takes back everything under every key, including coins stuck to the ball, which returnRes leaves
// alone.
void SceneViewMgr::returnPool() {
    auto& pools = Rundle::NodePoolManager::inst();
    for (const PieceKindInfo& info : scene.pieces) {
        for (const std::string& key : info.keys) pools.ReturnAllObjes(key);
    }
}

void SceneViewMgr::list(SceneObjComponent& so, const std::string& key, int32_t _roadIndex) {
    so.poolToken = key;
    // A node enters objs once and keeps its index through later reuse, so recycling does not make
    // objs grow. The index stays valid because objs is only appended to until reset clears it.
    if (!so.isAdded) {
        so.isAdded = true;
        so.listIndex = objs.size();
        objs.emplace_back(&so);
    }
    so.roadIndex = _roadIndex;
    // Added at every placement, also for a node already in objs, since the node may now belong to
    // another module.
    placedIn(_roadIndex).emplace_back(so.listIndex, &so);
}

// `lvl` counts from 1, so level 1 reads record 0. An unknown level places nothing and leaves
// prevRoadId as it was. The order of the kinds is part of the result: kinds placed by chance draw
// from the shared random source in this order.
void SceneViewMgr::showView(int32_t lvl, int32_t roadstartLen, int32_t _roadIndex) {
    Log::debug("加载关卡:{}", lvl);
    const LvlMoudoul* m = ParkourDataMgr::inst().getLvlModoul(lvl - 1);
    if (!m) return;
    prevRoadId = lvl;
    showData(m->obstacle, PieceKind::Obstacle, roadstartLen, _roadIndex);
    showData(m->dyobstacle, PieceKind::DyObstacle, roadstartLen, _roadIndex);
    showData(m->brokens, PieceKind::Broken, roadstartLen, _roadIndex);
    showData(m->tools, PieceKind::Tool, roadstartLen, _roadIndex);
    showData(m->ramps, PieceKind::Ramp, roadstartLen, _roadIndex);
    showData(m->decorate, PieceKind::Decorate, roadstartLen, _roadIndex);
    showData(m->sliders, PieceKind::Slider, roadstartLen, _roadIndex);
    showData(m->hills, PieceKind::Hill, roadstartLen, _roadIndex);
    if (m->hasEndPoint && m->hardLvl == static_cast<int32_t>(HardType::End)) {
        // showData takes a vector, so the single end point is passed through a member list that
        // keeps its storage between calls.
        listEndP.assign(1, m->endPoint);
        showData(listEndP, PieceKind::End, roadstartLen, _roadIndex);
    }
    placeRoads(*m, roadstartLen, _roadIndex);
    showCoins(*m, roadstartLen, _roadIndex);
}

void SceneViewMgr::placeRoads(const LvlMoudoul& m, int32_t roadstartLen, int32_t _roadIndex) {
    Node* ball = scene.ballNode();
    const PieceKindInfo& roads = scene.piece(PieceKind::Road);
    for (size_t i = 0; i < m.roads.size(); ++i) {
        const int32_t r = m.roads[i];
        if (r < 1 || static_cast<size_t>(r - 1) >= roads.keys.size()) continue;
        Node* src = roads.templateAt(static_cast<size_t>(r - 1));
        if (!src) continue;
        const std::string& key = roads.keys[static_cast<size_t>(r - 1)];
        Node* go = getGoFromPool(src, key, roads.parent.get());
        if (!go) continue;
        // roadstartLen counts tiles, not world units: tile 1 of a module starting at 6 lies at 7 *
        // ROAD_Z_LEN.
        go->setLocalPosition(
            {0.f, 0.f, ROAD_Z_LEN * static_cast<float>(roadstartLen + static_cast<int32_t>(i))});
        if (auto* so = go->getOrAddComponent<SceneObjComponent>()) list(*so, key, _roadIndex);
        int32_t k = 0;
        for (const auto& child : go->children()) {
            if (child->name() == "xiaoHeCol") {
                if (auto* rill = child->getComponent<RillComponent>())
                    rill->reset(ball);
                else
                    missing(key, "RillComponent on its xiaoHeCol");
            } else if (child->name() == "holeData") {
                if (auto* hole = child->getComponent<HoleComponent>()) {
                    hole->init(r, k);
                    hole->reset(ball);
                } else {
                    missing(key, "HoleComponent on its holeData");
                }
                // Counts every holeData child, even one without its component, so a hole's number
                // depends only on its place among the holes of the tile.
                ++k;
            }
        }
    }
}

// Places one kind's records: chance, template check, node from the pool, position, listing, then
// the set-up the kind needs. Listing comes before the set-up, so even a piece that needs none is
// found by returnRes.
template <class T>
void SceneViewMgr::showData(const std::vector<T>& records, PieceKind kind, int32_t roadstartLen,
                            int32_t _roadIndex) {
    if (records.empty()) return;
    const PieceKindInfo& info = scene.piece(kind);
    const auto& srcs = info.templates;
    const auto& keys = info.keys;
    Node* tfP = info.parent.get();
    Node* ball = scene.ballNode();
    for (const T& rec : records) {
        if (info.byChance) {
            const float r = Random::value();
            // param is a percentage: with 30, a draw of 0.25 gives 25 and the piece is placed,
            // while 0.4 gives 40 and it is skipped. The draw comes before the id is checked, so a
            // record with a bad id still uses up one random number.
            if (r * 100.f > static_cast<float>(rec.param)) continue;
        }
        if (rec.id < 1 || static_cast<size_t>(rec.id) >= srcs.size()) continue;
        Node* src = srcs[static_cast<size_t>(rec.id)].get();
        if (!src) continue;
        const std::string& key = keys[static_cast<size_t>(rec.id - 1)];
        // What the builder arms must be on the template; without it the piece is left out.
        if (const char* lack = info.lacking(*src)) {
            missing(key, lack);
            continue;
        }
        Node* go = getGoFromPool(src, key, tfP);
        if (!go) continue;
        // Only z is shifted by the module's start; x and y are taken from the record as they are.
        go->setLocalPosition(
            {rec.pos.x, rec.pos.y, rec.pos.z + ROAD_Z_LEN * static_cast<float>(roadstartLen)});
        SceneObjComponent* so = go->getOrAddComponent<SceneObjComponent>();
        list(*so, key, _roadIndex);
        // The choice is made at compile time because fields such as speed exist only in their own
        // record type; an ordinary if would not compile for the others.
        if constexpr (std::is_same_v<T, ObstacleData>) {
            if (auto* ob = go->getComponent<ObstacleComponent>()) {
                ob->setData(rec.speed, rec.id);
                ob->play();
            }
        } else if constexpr (std::is_same_v<T, DyObstacleData>) {
            if (auto* dy = go->getComponent<DyObstaticComponent>()) {
                dy->setData(rec.trierPos.toGlm(), rec.sterPos.toGlm());
                dy->ResetStatus();
            }
        } else if constexpr (std::is_same_v<T, Decorate>) {
            // These replace the template's scale and rotation, which the pool puts back on a
            // reused node, so they have to be set after the node is taken.
            go->setLocalScale({rec.scale, rec.scale, rec.scale});
            go->setLocalEulerAngles(rec.rotation.toGlm());
        } else {
            // These kinds share record types without extra fields, so only `kind` tells them
            // apart. Broken pieces, tools and end points need no set-up here.
            if (kind == PieceKind::Ramp) {
                if (auto* c = go->getComponent<RampComponent>()) c->reset(ball);
            } else if (kind == PieceKind::Hill) {
                if (auto* c = go->getComponent<HillComponent>()) c->reset(ball, rec.id);
            } else if (kind == PieceKind::Slider) {
                if (auto* c = go->getComponent<SliderComponent>()) c->reset(ball, rec.id);
            }
        }
    }
}

void SceneViewMgr::setFog() {
    MeshRenderer* r = scene.fogRender.get();
    if (!r) return;
    if (auto m = AssetManager::inst().Load<Material>("fog" + std::to_string(LvlMgr::inst().fog)))
        r->setMaterial(m);
}

void SceneViewMgr::setWeather() {
    WeatherMgr::inst().RandomWeather();
}

// ---- coin layouts ----

void SceneViewMgr::showCoins(const LvlMoudoul& m, int32_t roadstartLen, int32_t _roadIndex) {
    for (const CoinUnitGroup& g : m.coinUnits) showCoins(g, roadstartLen, _roadIndex, false);
    for (const CoinUnitGroup& g : m.coinGroups) showCoins(g, roadstartLen, _roadIndex, true);
}

// A wave along z. x swings by xRange to either side of the start, and y begins at its crest
// because the sine is 1 at curLen 0. With maxY 2, y runs between sp.y - 0.22 and sp.y + 1.78.
glm::vec3 SceneViewMgr::getCoinCurPos(float curLen, const CoinUnitGroup& g, int32_t roadstartLen) {
    const glm::vec3 sp = g.startPos.toGlm();
    return {sp.x + std::sin(g.rateX * curLen) * g.xRange,
            sp.y + g.maxY * 0.5f + std::sin(g.rateY * curLen + 1.5707964f) * g.maxY * 0.5f - 0.22f,
            sp.z + curLen + ROAD_Z_LEN * static_cast<float>(roadstartLen)};
}

// Here rateX is a slope and not a frequency: 0.1 moves x by 1 over a length of 10. y stays level.
glm::vec3 SceneViewMgr::getLinePos(float curLen, const CoinUnitGroup& g, int32_t roadstartLen) {
    const glm::vec3 sp = g.startPos.toGlm();
    return {sp.x + g.rateX * curLen, sp.y - 0.22f,
            sp.z + curLen + ROAD_Z_LEN * static_cast<float>(roadstartLen)};
}

// Lays copies of a unit or combination along a path. For each copy the holder is moved to the path
// point and turned, the blocks are built relative to it, and they end up under the coin group.
void SceneViewMgr::showCoins(const CoinUnitGroup& group, int32_t roadstartLen, int32_t _roadIndex,
                             bool isCombination) {
    if (group.length <= 0) return;
    const bool curve = group.formula == static_cast<int32_t>(Formula::Curve);
    if (!curve && group.formula != static_cast<int32_t>(Formula::Line)) return;
    Node* holder = tempP.get();
    Node* coins = scene.piece(PieceKind::Coin).parent.get();
    if (!holder || !coins) return;
    auto path = [&](float len) {
        return curve ? getCoinCurPos(len, group, roadstartLen)
                     : getLinePos(len, group, roadstartLen);
    };
    const glm::vec3 origin = scene.scene ? scene.scene->position() : glm::vec3(0.f);
    const GlomerMgr& data = GlomerMgr::inst();
    layoutBlocks_ = 0;
    layoutCut_ = false;
    float len = 0;
    int32_t copies = 0;
    while (true) {
        holder->setPosition(path(len) + origin);
        // A non-zero lookAt keeps the copy upright and unturned; with zero it faces the point one
        // step further along the path.
        if (group.lookAt != 0)
            holder->setLocalEulerAngles({0.f, 0.f, 0.f});
        else
            holder->lookAt(path(len + group.space) + origin, {0.f, 1.f, 0.f});
        copyTarget_ = coins;
        // Takes holder-local points to coin-group-local ones, so placeBlock can put a block
        // straight under the group. It has to be computed anew for each copy, after the holder has
        // its final position and rotation.
        copyToTarget_ = glm::inverse(coins->worldMatrix()) * holder->worldMatrix();
        copyRotation_ = glm::inverse(coins->rotation()) * holder->rotation();
        if (isCombination) {
            if (const CoinGroupCombination* com = data.GetCoinCombination(group.id - 1))
                createCoinCombination(*com, holder, _roadIndex, group.isShuLiPix, group.spaceUnit);
        } else if (const CoinUnit* unit = data.GetCoinUnit(group.id - 1)) {
            const ColorData c = data.GetColorFromUnitGroup(group, len);
            createCoinUnit(*unit, holder, c.toGlm(), _roadIndex, group.isShuLiPix, group.spaceUnit,
                           0.f);
        }
        // Cleared so that the matrices of this copy are not used for a later block; resetParent
        // then moves over anything still under the holder.
        copyTarget_ = nullptr;
        resetParent(holder, coins);
        // A step that does not move forward would lay copies on one spot for ever.
        if (!(group.space > 0) || layoutCut_) break;
        len += group.space;
        if (len >= static_cast<float>(group.length)) break;
        // Copies are limited as well as blocks, because a copy may place nothing, for example when
        // its unit is unknown, and the block limit alone would then not end the loop.
        if (++copies >= MAX_LAYOUT_BLOCKS) {
            layoutCut_ = true;
            break;
        }
    }
    if (layoutCut_)
        Log::error("track: coin layout {} at road offset {} is cut at {} blocks", group.id,
                   roadstartLen, layoutBlocks_);
}

// Each member brings its own colour, unlike a single unit, whose colour showCoins works out from
// the distance along the layout.
void SceneViewMgr::createCoinCombination(const CoinGroupCombination& com, Node* par,
                                         int32_t _roadIndex, bool isShuLi, int32_t spaceUnit) {
    const ParkourDataMgr& data = ParkourDataMgr::inst();
    for (const CoinICP& member : com.units) {
        if (const CoinUnit* unit = data.getCoinUnit(member.id - 1))
            createCoinUnit(*unit, par, member.c.toGlm(), _roadIndex, isShuLi, spaceUnit, member.z);
    }
}

void SceneViewMgr::createCoinUnit(const CoinUnit& unit, Node* par, const glm::vec4& c,
                                  int32_t _roadIndex, bool isShuLi, int32_t spaceUnit, float z) {
    const PieceKindInfo& coins = scene.piece(PieceKind::Coin);
    if (unit.id < 0) return;
    // unit.id is used as an index from 0 as it stands, whereas the ids in groups and combinations
    // count from 1 and are reduced by one when looked up.
    Node* src = coins.templateAt(static_cast<size_t>(unit.id));
    const auto& keys = coins.keys;
    if (!src || static_cast<size_t>(unit.id) >= keys.size()) return;
    const std::string& key = keys[static_cast<size_t>(unit.id)];
    auto place = [&](const glm::vec3& p) {
        placeBlock(p, src, key, par, c, _roadIndex, unit.id, z);
    };
    if (unit.isPixelImg) {
        GlomerMgr::inst().PixelImgAction(unit, isShuLi, spaceUnit, place);
    } else {
        for (const Vector3Data& p : unit.poses) place(p.toGlm());
    }
}

void SceneViewMgr::placeBlock(const glm::vec3& p, Node* src, const std::string& key, Node* par,
                              const glm::vec4& c, int32_t _roadIndex, int32_t coinType, float z) {
    if (layoutCut_) return;
    // The cut is flagged by the first block past the limit, so a layout of exactly
    // MAX_LAYOUT_BLOCKS blocks is complete and logs no error.
    if (layoutBlocks_ >= MAX_LAYOUT_BLOCKS) {
        layoutCut_ = true;
        return;
    }
    const glm::vec3 local{p.x, p.y + z, p.z};
    // A block built under the layout holder ends under the coin group with the same
    // world pose; it is put there straight away rather than moved after.
    const bool direct = par == tempP.get() && copyTarget_;
    Node* go = getGoFromPool(src, key, direct ? copyTarget_ : par);
    if (!go) return;
    ++layoutBlocks_;
    if (direct) {
        // The 1 in the fourth place makes the matrix apply its translation too. With an unturned
        // holder 30 along z from the group, the local point (1, 0, 2) becomes (1, 0, 32).
        go->setLocalPosition(glm::vec3(copyToTarget_ * glm::vec4(local, 1.f)));
        go->setLocalRotation(copyRotation_);
    } else {
        go->setLocalPosition(local);
        go->setLocalRotation({1.f, 0.f, 0.f, 0.f});
    }
    SceneObjComponent* so = go->getOrAddComponent<SceneObjComponent>();
    // The block's renderer and coin component are looked up once per node.
    if (!so->resolved) {
        // Set even when nothing is found, so a node without a renderer or coin component is not
        // searched again at each reuse.
        so->resolved = true;
        Node* first = go->child(0);
        so->blockRenderer = first ? first->getComponent<MeshRenderer>() : nullptr;
        if (!so->coin) so->coin = go->getComponent<CoinComponent>();
    }
    if (MeshRenderer* r = so->blockRenderer.get()) r->setColor(c);
    list(*so, key, _roadIndex);
    CoinComponent* coin = so->coin.get();
    if (coin) {
        coin->reset(coinType, scene.ballNode());
        // The coin is reset at every placement but joins coinComs only once, or a recycled block
        // would be listed there again each time.
        if (!coin->isAdded) {
            coin->isAdded = true;
            scene.coinComs.emplace_back(coin);
        }
    }
}

// Takes the first child until none is left, because each move shortens the list and a rising index
// would skip children. Equal parents are refused, since the list would then never empty.
void SceneViewMgr::resetParent(Node* par1, Node* par2) {
    if (!par1 || !par2 || par1 == par2) return;
    while (par1->childCount() > 0) par1->child(0)->setParent(par2, true);
}
