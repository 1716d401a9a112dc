#include "game/ball/AbsorbComponent.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/objects/CoinComponent.h"

GLOMER_REGISTER_COMPONENT(AbsorbComponent)

AbsorbComponent::AbsorbComponent() {
    checkTime = 5;
}

void AbsorbComponent::reset() {
    coinCs = GameSceneMgr::exists() ? &GameSceneMgr::inst().coinComs : nullptr;
    stop();
}

void AbsorbComponent::doUpdate() {
    if (!coinCs) return;
    const float z = node().position().z;
    const float reach = static_cast<float>(ABSORB_DIS);
    for (const Ref<CoinComponent>& ref : *coinCs) {
        CoinComponent* coin = ref.get();
        if (!coin || coin->isAttach || !coin->node().activeInHierarchy()) continue;
        if (std::fabs(coin->node().position().z - z) <= reach) coin->beAbsorb(&node());
    }
}
