#pragma once
// The ball's effects (growth, speed-up, pick-ups, magnet, death smoke, maximum
// size) stay with the ball without rolling with it: they play under this
// component's node, which takes the ball node's world position after every
// frame's updates. An effect is re-parented here when it plays and handed back
// to the scene manager's storage when it is removed. The templates are found
// by name among the children of the scene manager's effect parent; a missing
// one is skipped by every operation.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ball/IEffectFollower.h"

class EffectFollower : public Component, public IEffectFollower {
    GLOMER_COMPONENT(EffectFollower)
public:
    Ref<Node> biggerEff;     // "FX_QZT_Bigger"
    Ref<Node> addSpEff;      // "FX_QZT_Speed"
    Ref<Node> getMagnetEff;  // "FX_QZT_GetMagnet"
    Ref<Node> getItemEff;    // "FX_QZT_GetItem"
    Ref<Node> loseEff;       // "FX_QZT_LostSmoke"
    Ref<Node> maxEff;        // "maxEff"
    Ref<Node> follower;      // the ball node
    bool isInit = false;

    void describe(Fields& f) override;
    void lateUpdate() override { excuteLock(); }

    void attach(Node* go) override { follower = go; }
    void init(Node* effParent) override;
    void excuteLock() override;
    void playEff(Node* eff);
    void removeSelf(Node* eff);
    void reset() override;
    void showBiggerEff(bool flag) override;
    void showAddSpEff(bool flag) override;
    void showGetItem() override { playEff(getItemEff.get()); }
    void showGetMagnet() override { playEff(getMagnetEff.get()); }
    void hideGetMagnet() override { removeSelf(getMagnetEff.get()); }
    void showMaxEff() override { playEff(maxEff.get()); }
    void hideMaxEff() override { removeSelf(maxEff.get()); }
    void showDead() override;

private:
    // Plays `eff` and restarts the state of the animator on its first child, if any.
    void playWithAnimator(Node* eff);
};
