/*
 * Gathers the figures afresh on each call from the scene, the node pools, the ball's collector and
 * the parent of the flying blocks. The JSON keeps its keys in the order they are added here.
 */
#include "game/track/objects/TrackReport.h"

#include "engine/scene/Scene.h"
#include "game/ball/Actor.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/RundleNodePoolManager.h"
#include "game/track/objects/CoinCollectMechine.h"
#include "game/track/objects/TrackBall.h"

nlohmann::ordered_json TrackReport::Report() {
    nlohmann::ordered_json j;
    j["nodes"] = Scene::get().nodeCount();
    size_t registered = 0, free = 0, used = 0;
    const auto& pools = Rundle::NodePoolManager::inst();
    for (const auto& [key, units] : Rundle::NodePoolManager::dics) {
        registered += units.size();
        free += pools.freeCount(key);
        used += pools.usedCount(key);
    }
    // Every pooled node is either free or in use: the two add up to those registered.
    j["pooled"] = {{"registered", registered}, {"free", free}, {"used", used}};
    // Without a ball, or with a collector of another kind, the count of blocks on the ball is 0.
    const Actor* ball = TrackBall::actor();
    const auto* shell =
        ball ? dynamic_cast<const CoinCollectMechine*>(ball->coinCollecter.get()) : nullptr;
    j["blocksOnBall"] = shell ? shell->coins.size() : 0;
    size_t flying = 0;
    if (GameSceneMgr::exists()) {
        if (const Node* par = GameSceneMgr::inst().bownCoinPar.get()) {
            // Inactive children may remain under this parent, so only those active in the
            // hierarchy count as flying.
            for (const auto& c : par->children()) flying += c->activeInHierarchy() ? 1 : 0;
        }
    }
    j["blocksFlying"] = flying;
    return j;
}
