#pragma once
// Shortcuts on tweens: end callbacks, replaying a tween with its own settings,
// and stopping tweens without their end callbacks. A missing tween is ignored.
#include <vector>

#include "engine/scene/Ref.h"
#include "game/anim/ZelTweenBase.h"

class Node;

class UtilsTween {
public:
    static void SetTweenFinishEvent(ZelTweenBase* tween, ZelTweenBase::EndFn onFinish);
    // Runs onFinish after whatever OnEnd already does.
    static void AddTweenFinishEvent(ZelTweenBase* tween, ZelTweenBase::EndFn onFinish);
    // Play(duration, OnEnd, delay) with the tween's own values.
    static void PlayTween(ZelTweenBase* tween);
    // Stop() without the end callback.
    static void DisabledTween(ZelTweenBase* tween);
    static void DisabledTweens(const std::vector<ZelTweenBase*>& tweens);
    static void DisabledTweens(const std::vector<Ref<ZelTweenBase>>& tweens);
    // Every tween on the node itself (not its children).
    static void DisabledTweens(Node* node);
};
