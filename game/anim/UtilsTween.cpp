#include "game/anim/UtilsTween.h"

#include "engine/scene/Node.h"

void UtilsTween::SetTweenFinishEvent(ZelTweenBase* tween, ZelTweenBase::EndFn onFinish) {
    if (tween) tween->OnEnd = std::move(onFinish);
}

void UtilsTween::AddTweenFinishEvent(ZelTweenBase* tween, ZelTweenBase::EndFn onFinish) {
    if (!tween || !onFinish) return;
    if (!tween->OnEnd) {
        tween->OnEnd = std::move(onFinish);
        return;
    }
    tween->OnEnd = [first = std::move(tween->OnEnd), then = std::move(onFinish)](ZelTweenBase* tw) {
        first(tw);
        then(tw);
    };
}

void UtilsTween::PlayTween(ZelTweenBase* tween) {
    if (tween) tween->Play(tween->duration, tween->OnEnd, tween->delay);
}

void UtilsTween::DisabledTween(ZelTweenBase* tween) {
    if (tween) tween->Stop();
}

void UtilsTween::DisabledTweens(const std::vector<ZelTweenBase*>& tweens) {
    for (ZelTweenBase* tw : tweens) DisabledTween(tw);
}

void UtilsTween::DisabledTweens(const std::vector<Ref<ZelTweenBase>>& tweens) {
    for (const Ref<ZelTweenBase>& tw : tweens) DisabledTween(tw.get());
}

void UtilsTween::DisabledTweens(Node* node) {
    if (!node) return;
    // Straight over the components, without a list of them: pieces stop their tweens every
    // time they start or end a move, so this runs in steady frames. (A tween already on its
    // way out is stopped too, which changes nothing.)
    for (const auto& c : node->components())
        if (auto* tw = dynamic_cast<ZelTweenBase*>(c.get())) DisabledTween(tw);
}
