/*
 * Starts and steps a tween that carries its node along a curve given by three points. The starters
 * all lead to one member To that stores the points and calls Play; each step then turns the eased
 * value into a point and writes it as world or local position. Space and easing must be set on the
 * component before Play, which can apply a step immediately.
 */
#include "game/anim/ZelTweenBezier.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/track/UtilsBezier.h"

GLOMER_REGISTER_COMPONENT(ZelTweenBezier)

ZelTweenBezier* ZelTweenBezier::ToWorld(Node* go, const glm::vec3& start, const glm::vec3& center,
                                        const glm::vec3& target, float _second, EndFn onEnd,
                                        float _delay, EaseType easeType) {
    return To(go, start, center, target, _second, std::move(onEnd), _delay, SpaceType::World,
              easeType);
}

ZelTweenBezier* ZelTweenBezier::To(Node* go, const glm::vec3& start, const glm::vec3& center,
                                   const glm::vec3& target, float _second, EndFn onEnd,
                                   float _delay, SpaceType spaceType, EaseType easeType) {
    if (!go) return nullptr;
    ZelTweenBezier* tw = go->getOrAddComponent<ZelTweenBezier>();
    tw->spaceType = spaceType;
    tw->easeType = easeType;
    return tw->To(start, center, target, _second, std::move(onEnd), _delay);
}

ZelTweenBezier* ZelTweenBezier::To(Node* go, const glm::vec3& center, const glm::vec3& target,
                                   float _second, EndFn onEnd, float _delay, SpaceType spaceType,
                                   EaseType easeType) {
    if (!go) return nullptr;
    // Read in the space asked for, not through currentPosition(), since the component may still
    // hold the space of an earlier tween.
    const glm::vec3 start = spaceType == SpaceType::World ? go->position() : go->localPosition();
    return To(go, start, center, target, _second, std::move(onEnd), _delay, spaceType, easeType);
}

ZelTweenBezier* ZelTweenBezier::To(const glm::vec3& start, const glm::vec3& _center,
                                   const glm::vec3& target, float _second, EndFn onEnd,
                                   float _delay) {
    from = start;
    center = _center;
    to = target;
    Play(_second, std::move(onEnd), _delay);
    return this;
}

ZelTweenBezier* ZelTweenBezier::To(const glm::vec3& target, const glm::vec3& _center, float _second,
                                   EndFn onEnd, float _delay) {
    // The start is taken at the call, not when the delay ends, and in the spaceType the component
    // already has.
    return To(currentPosition(), _center, target, _second, std::move(onEnd), _delay);
}

glm::vec3 ZelTweenBezier::currentPosition() const {
    return spaceType == SpaceType::World ? node().position() : node().localPosition();
}

void ZelTweenBezier::DoUpdate(float progress, float value) {
    ZelTweenBase::DoUpdate(progress, value);
    // The points are read after OnUpdate has run, so changes it makes to them count in this step.
    // Back easings pass values below 0 or above 1 here.
    const glm::vec3 p = UtilsBezier::CalculateCubicBezierPoint(value, from, center, to);
    if (spaceType == SpaceType::World)
        node().setPosition(p);
    else
        node().setLocalPosition(p);
}

void ZelTweenBezier::describe(Fields& f) {
    ZelTweenBase::describe(f);
    f.field("from", from);
    f.field("to", to);
    f.field("center", center);
}
