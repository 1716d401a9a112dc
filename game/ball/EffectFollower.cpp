/*
 * Plays the ball's effects under a node that copies the ball's position. init must run first,
 * because it finds the effect nodes that the show and hide calls use; playEff then moves an effect
 * under this node, and removeSelf gives it back to the scene manager.
 */
#include "game/ball/EffectFollower.h"

#include "engine/core/Log.h"
#include "engine/render/Animation.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/track/GameSceneMgr.h"

GLOMER_REGISTER_COMPONENT(EffectFollower)

void EffectFollower::describe(Fields& f) {
    f.field("biggerEff", biggerEff);
    f.field("addSpEff", addSpEff);
    f.field("getMagnetEff", getMagnetEff);
    f.field("getItemEff", getItemEff);
    f.field("loseEff", loseEff);
    f.field("maxEff", maxEff);
    f.field("follower", follower);
    f.field("isInit", isInit);
}

void EffectFollower::init(Node* effParent) {
    if (!effParent) {
        Log::info("effs == null");
        return;
    }
    // While this is false, playEff places effects at local y -5. Clearing it here hides the
    // warm-up of a repeated init as well.
    isInit = false;
    biggerEff = effParent->findChild("FX_QZT_Bigger");
    addSpEff = effParent->findChild("FX_QZT_Speed");
    getMagnetEff = effParent->findChild("FX_QZT_GetMagnet");
    getItemEff = effParent->findChild("FX_QZT_GetItem");
    loseEff = effParent->findChild("FX_QZT_LostSmoke");
    maxEff = effParent->findChild("maxEff");
    // Each effect plays once out of sight, below the ball, so that its first real
    // play finds it ready.
    showBiggerEff(false);
    showAddSpEff(false);
    reset();
    playEff(loseEff.get());
    playEff(getItemEff.get());
    playEff(getMagnetEff.get());
    playEff(maxEff.get());
    isInit = true;
}

// Copies the position and not the rotation, which keeps the effects upright while the ball rolls.
// With no follower the node stays where it is.
void EffectFollower::excuteLock() {
    if (Node* f = follower.get()) node().setPosition(f->position());
}

void EffectFollower::playEff(Node* eff) {
    if (!eff) return;
    eff->setParent(&node());
    eff->setLocalPosition(isInit ? glm::vec3(0.f) : glm::vec3(0.f, -5.f, 0.f));
    GameSceneMgr::playEff(eff);
}

void EffectFollower::removeSelf(Node* eff) {
    if (eff) GameSceneMgr::removeSelf(eff);
}

void EffectFollower::reset() {
    for (Node* eff : {biggerEff.get(), addSpEff.get(), getMagnetEff.get(), getItemEff.get(),
                      loseEff.get(), maxEff.get()})
        removeSelf(eff);
}

void EffectFollower::playWithAnimator(Node* eff) {
    if (!eff) return;
    playEff(eff);
    // Only the first child is looked at. An animator that already has a state starts it over; one
    // that has none yet but owns a clip set begins with clip 0.
    if (Node* first = eff->child(0)) {
        Animation* a = first->getComponent<Animation>();
        if (a && !a->currentState().empty())
            a->restart();
        else if (a && a->clipSet())
            a->play(0);
    }
}

// The flag only decides whether the speed-up effect is taken off first. The growth effect plays
// for false too, which init relies on for its warm-up.
void EffectFollower::showBiggerEff(bool flag) {
    if (flag) removeSelf(addSpEff.get());
    playWithAnimator(biggerEff.get());
}

void EffectFollower::showAddSpEff(bool flag) {
    if (flag) removeSelf(biggerEff.get());
    playWithAnimator(addSpEff.get());
}

void EffectFollower::showDead() {
    reset();
    playEff(loseEff.get());
}
