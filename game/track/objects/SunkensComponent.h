#pragma once
// A piece that sinks out and comes back (the sinking platform, falling
// pieces): a move starter that is dangerous while it moves out. After the
// move out it waits stopTime seconds and returns (needReset); a looping piece
// waits stopTime seconds again and starts over.
#include "game/anim/LayaTimerUtil.h"
#include "game/track/objects/MoveStarterComponent.h"

class SunkensComponent : public MoveStarterComponent {
    GLOMER_COMPONENT(SunkensComponent)
public:
    float stopTime = 0;
    bool isLoop = false;
    bool isUnStartHide = false;
    bool needReset = true;
    bool isDown = false;

    void describe(Fields& f) override;
    void awake() override;
    // At the origin, pending calls dropped, hidden until started when so set.
    void ResetStatus() override;
    void StartPlay() override;
    void onMoveEnd(ZelTweenBase* _tw) override;
    // Slides back from the target to the origin (and, looping, starts again later).
    void toOrigin();

private:
    void onBack();
    LayaTimerUtil::Action toOrigin_;
    LayaTimerUtil::Action startPlay_;
    ZelTweenBase::EndFn backEnd_;
};
