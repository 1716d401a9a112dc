/*
 * Moves a coin block through its states, which are held in flags: free, pulled, stuck and knocked
 * off. update tests them in a fixed order: the knocked-off flight, the stuck test, the pull, then
 * contact with the ball. attach and PlayBombEff move the block on, and returnPool hands its node
 * back. isAttach stays set through the knock-off and the return, so reset has to run before the
 * block can stick again.
 */
#include "game/track/objects/CoinComponent.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/RundleNodePoolManager.h"
#include "game/track/SceneViewMgr.h"
#include "game/track/objects/SceneObjComponent.h"
#include "game/track/objects/TrackBall.h"

GLOMER_REGISTER_COMPONENT(CoinComponent)

void CoinComponent::describe(Fields& f) {
    f.field("type", type);
    f.field("pyMin", pyMin);
    f.field("pyMax", pyMax);
    f.field("poMin", poMin);
    f.field("poMax", poMax);
}

void CoinComponent::awake() {
    selfGo = &node();
    selfTf = &node();
}

glm::vec3 CoinComponent::direction(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

void CoinComponent::update() {
    // Ahead of the play test, so a knocked-off block goes on falling when play stops.
    if (bombing) {
        bombStep();
        return;
    }
    if (isAttach || !TrackBall::isPlay()) return;
    Node& self = node();
    if (ROTATE_SPEED != 0) {
        glm::vec3 e = self.localEulerAngles();
        e.y += static_cast<float>(ROTATE_SPEED);
        self.setLocalEulerAngles(e);
    }
    if (Node* puller = absorbingTf.get()) {
        curAbsorbTime += Time::deltaTime();
        // A share of the way still left, not of the whole way: at 0.5 s a frame covers half the
        // remaining distance, and from 1 s on the block lands on the puller in one frame.
        const float t = std::clamp(curAbsorbTime, 0.f, 1.f);
        const glm::vec3 p = self.position();
        self.setPosition(p + (puller->position() - p) * t);
    }
    Actor* ball = TrackBall::actor();
    if (!ball || !ball->isInPlay() || !ball->actorGo() || !ball->data) return;
    Node* model = ball->ballGo.get();
    if (!model) return;
    const ActorData& d = *ball->data;
    const float reach = d.ballColSize * 0.5f * d.ballSize + COL_SIZE_HALF + 0.05f;
    // attach is tested last because it changes the block; it succeeds once per reset, so a block
    // is not counted twice.
    if (glm::distance(model->position(), self.position()) <= reach && attach(model))
        ball->addCoin(&self);
}

bool CoinComponent::attach(Node* go) {
    if (isAttach || !go) return false;
    absorbingGo = nullptr;
    absorbingTf = nullptr;
    curAbsorbTime = 0;
    isAttach = true;
    Node& self = node();
    self.setParent(go, true);
    self.setLayer(go->layer());
    self.setLocalScale({1.f, 1.f, 1.f});
    // A block that reached the very centre sits on top.
    const glm::vec3 dir = direction(self.localPosition(), {0.f, 1.f, 0.f});
    // The same radius as BR_ADD_CR in CoinCollectMechine, from which relayShell sinks the older
    // blocks; the two have to change together.
    self.setLocalPosition(dir * (COL_SIZE_HALF + ActorData::BALL_DISPLAY_RADIUS_COIN));
    return true;
}

void CoinComponent::beAbsorb(Node* go) {
    if (isAttach || !go || absorbingGo.get() == go) return;
    absorbingGo = go;
    absorbingTf = go;
    curAbsorbTime = 0;
}

void CoinComponent::PlayBombEff(Node* _actorGo, bool _needReturnPool) {
    isNeedReturnPool = _needReturnPool;
    Node& self = node();
    const glm::vec3 from = self.position();
    const glm::vec3 to = _actorGo ? _actorGo->position() : from;
    // A block at the ball's very centre has no way to go by the rule: it flies back.
    const glm::vec3 dir = direction(to - from, {0.f, 0.f, -1.f});
    py = Random::range(pyMin, pyMax);
    po = Random::range(poMin, poMax);
    // The vertical part of dir is dropped and the rest is not scaled up: with dir (0.6, 0.8, 0)
    // and po 10 the block moves at 6 along x, while py alone sets the rise.
    speedBomb = {po * dir.x, py, po * dir.z};
    bombing = true;
    Node* par = GameSceneMgr::exists() ? GameSceneMgr::inst().bownCoinPar.get() : nullptr;
    self.setParent(par, true);
}

void CoinComponent::bombStep() {
    Node& self = node();
    const glm::vec3 p = self.position();
    if (p.y <= FALLEN_Y) {
        bombing = false;
        if (isNeedReturnPool) returnPool();
        return;
    }
    self.setPosition(p + speedBomb * Time::deltaTime());
    // From py 10 the speed is 0.2 after ten frames and negative after eleven, so the frame time
    // changes the height of the arc but not the number of frames to its top.
    speedBomb.y -= 0.98f;  // per frame, whatever the frame time
}

void CoinComponent::returnPool() {
    bombing = false;
    absorbingGo = nullptr;
    absorbingTf = nullptr;
    curAbsorbTime = 0;
    // The token carried by the object wins over the key found from its coin type; with neither,
    // the node is hidden instead of pooled.
    const std::string* key = nullptr;
    if (SceneObjComponent* so = node().getComponent<SceneObjComponent>()) {
        if (!so->poolToken.empty()) key = &so->poolToken;
    }
    if (!key && GameSceneMgr::exists() && GameSceneMgr::inst().viewMgr) {
        const std::string& k = GameSceneMgr::inst().viewMgr->key("coin", static_cast<size_t>(type));
        if (!k.empty()) key = &k;
    }
    if (!key) {
        Log::error("coin: block '{}' of template {} has no pool; it is hidden", node().name(),
                   type);
        node().setActive(false);
        return;
    }
    Rundle::NodePoolManager::inst().ReturnGoPool(&node(), *key);
}

void CoinComponent::reset(int32_t _type, Node* ball) {
    type = _type;
    bombing = false;
    isAttach = false;
    absorbingGo = nullptr;
    absorbingTf = nullptr;
    curAbsorbTime = 0;
    isNeedReturnPool = false;
    targetTf = ball;
    node().setLocalScale({1.f, 1.f, 1.f});
    node().setActive(true);
}
