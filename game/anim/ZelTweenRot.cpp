#include "game/anim/ZelTweenRot.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelTweenRot)

ZelTweenRot* ZelTweenRot::RotateTo(Node* go, const glm::vec3& start, const glm::vec3& target,
                                   float _second, EndFn onEnd, float _delay, SpaceType spaceType,
                                   EaseType easeType) {
    if (!go) return nullptr;
    ZelTweenRot* tw = go->getOrAddComponent<ZelTweenRot>();
    tw->spaceType = spaceType;
    tw->easeType = easeType;
    return tw->RotateTo(start, target, _second, std::move(onEnd), _delay);
}

ZelTweenRot* ZelTweenRot::RotateTo(Node* go, const glm::vec3& target, float _second, EndFn onEnd,
                                   float _delay, SpaceType spaceType, EaseType easeType) {
    if (!go) return nullptr;
    const glm::vec3 start =
        spaceType == SpaceType::World ? go->eulerAngles() : go->localEulerAngles();
    return RotateTo(go, start, target, _second, std::move(onEnd), _delay, spaceType, easeType);
}

ZelTweenRot* ZelTweenRot::RotateTo(const glm::vec3& start, const glm::vec3& target, float _second,
                                   EndFn onEnd, float _delay) {
    from = start;
    to = target;
    Play(_second, std::move(onEnd), _delay);
    return this;
}

ZelTweenRot* ZelTweenRot::RotateTo(const glm::vec3& target, float _second, EndFn onEnd,
                                   float _delay) {
    return RotateTo(currentAngles(), target, _second, std::move(onEnd), _delay);
}

glm::vec3 ZelTweenRot::currentAngles() const {
    return spaceType == SpaceType::World ? node().eulerAngles() : node().localEulerAngles();
}

void ZelTweenRot::DoUpdate(float progress, float value) {
    ZelTweenBase::DoUpdate(progress, value);
    const glm::vec3 e = from + (to - from) * value;
    if (spaceType == SpaceType::World)
        node().setEulerAngles(e);
    else
        node().setLocalEulerAngles(e);
}

void ZelTweenRot::describe(Fields& f) {
    ZelTweenBase::describe(f);
    f.field("from", from);
    f.field("to", to);
}
