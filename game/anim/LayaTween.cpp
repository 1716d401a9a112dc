/*
 * Starts tweens on behalf of callers that count in milliseconds and want a plain end callback.
 * Each starter passes its node and target to the static function of one tween component, after
 * turning times into seconds, casting the ease by number and wrapping the callback to fit the
 * component's signature. The returned pointer is the one that component function gives back, and
 * nothing is stored here. clearAll works on the components found on the node itself.
 */
#include "game/anim/LayaTween.h"

#include "engine/scene/Node.h"
#include "game/anim/ZelTweenNumber.h"
#include "game/anim/ZelTweenPos.h"
#include "game/anim/ZelTweenRot.h"
#include "game/anim/ZelTweenScale.h"

namespace {
// Divides as float, so 250 ms gives 0.25 s; an integer division would give 0.
float seconds(int32_t ms) {
    return static_cast<float>(ms) / 1000.f;
}

// An empty callback stays empty: a lambda around it would test as set and then throw
// std::bad_function_call when the tween ends.
ZelTweenBase::EndFn wrap(LayaTween::EndFn f) {
    if (!f) return nullptr;
    return [f = std::move(f)](ZelTweenBase*) { f(); };
}
}  // namespace

ZelTweenPos* LayaTween::to(Node* go, const glm::vec3& to, int32_t milSecond, Ease easeType,
                           EndFn onEnd, int32_t delay, SpaceType spaceType) {
    return ZelTweenPos::To(go, to, seconds(milSecond), wrap(std::move(onEnd)), seconds(delay),
                           spaceType, easeOf(easeType));
}

ZelTweenRot* LayaTween::rotate(Node* go, const glm::vec3& to, int32_t milSecond, Ease easeType,
                               EndFn onEnd, int32_t delay, SpaceType spaceType) {
    return ZelTweenRot::RotateTo(go, to, seconds(milSecond), wrap(std::move(onEnd)), seconds(delay),
                                 spaceType, easeOf(easeType));
}

ZelTweenScale* LayaTween::scale(Node* go, const glm::vec3& to, int32_t milSecond, Ease easeType,
                                EndFn onEnd, int32_t delay) {
    return ZelTweenScale::Scale(go, to, seconds(milSecond), wrap(std::move(onEnd)), seconds(delay),
                                easeOf(easeType));
}

ZelTweenNumber* LayaTween::to(Node* go, float to, int32_t milSecond, Ease easeType, EndFn onEnd,
                              int32_t delay) {
    return ZelTweenNumber::To(go, to, seconds(milSecond), wrap(std::move(onEnd)), seconds(delay),
                              SpaceType::Local, easeOf(easeType));
}

// The fourth argument picks the overload: to(go, 0.f, 5.f, 300) lands here because an int does not
// convert to the scoped enum Ease.
ZelTweenNumber* LayaTween::to(Node* go, float from, float to, int32_t milSecond, Ease easeType,
                              EndFn onEnd, int32_t delay) {
    return ZelTweenNumber::To(go, from, to, seconds(milSecond), wrap(std::move(onEnd)),
                              seconds(delay), SpaceType::Local, easeOf(easeType));
}

void LayaTween::clearAll(Node* go) {
    if (!go) return;
    for (ZelTweenBase* tw : go->getComponents<ZelTweenBase>()) tw->Stop(false);
}
