#pragma once
// Plays keyframed clips (see AnimationClip) on its node and the nodes below
// it. The clips are named states of one clip-set asset ("clips"); one state
// plays at a time. A looping state runs until another is played; a state that
// does not loop holds its last pose when it ends. Clips are applied after
// every update (in lateUpdate), so they win over code that moves the same
// node in update.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Animation : public Component {
    GLOMER_COMPONENT(Animation)
public:
    std::string clips;         // asset name of the clip set ("anims/gate")
    std::string defaultState;  // played on awake; "" = the first state
    bool playOnAwake = true;
    float speed = 1.0f;

    void describe(Fields& f) override;
    void awake() override;
    void lateUpdate() override;

    // False (with an error in the log) for an unknown state.
    bool play(const std::string& state);
    bool play(int index);
    // The current state again from its start.
    void restart();
    void stop() { playing_ = false; }

    bool isPlaying() const { return playing_; }
    // Name of the current state, "" before anything played.
    std::string currentState() const;
    // 0 at the start of the state, 1 at its end (grows past 1 on loops).
    float normalizedTime() const;

    void setClips(std::shared_ptr<AnimationSet> set);
    const std::shared_ptr<AnimationSet>& clipSet() const { return set_; }

private:
    void apply(float time);
    std::shared_ptr<AnimationSet> set_;
    int state_ = -1;
    float elapsed_ = 0.0f;
    bool playing_ = false;
    std::vector<Ref<Node>> targets_;  // one per track of the current state
};
