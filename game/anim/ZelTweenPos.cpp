#include "game/anim/ZelTweenPos.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelTweenPos)

ZelTweenPos* ZelTweenPos::To(Node* go, const glm::vec3& start, const glm::vec3& target,
                             float _second, EndFn onEnd, float _delay, SpaceType spaceType,
                             EaseType easeType) {
    if (!go) return nullptr;
    ZelTweenPos* tw = go->getOrAddComponent<ZelTweenPos>();
    tw->spaceType = spaceType;
    tw->easeType = easeType;
    return tw->To(start, target, _second, std::move(onEnd), _delay);
}

ZelTweenPos* ZelTweenPos::To(Node* go, const glm::vec3& target, float _second, EndFn onEnd,
                             float _delay, SpaceType spaceType, EaseType easeType) {
    if (!go) return nullptr;
    const glm::vec3 start = spaceType == SpaceType::World ? go->position() : go->localPosition();
    return To(go, start, target, _second, std::move(onEnd), _delay, spaceType, easeType);
}

ZelTweenPos* ZelTweenPos::ToWorld(Node* go, const glm::vec3& start, const glm::vec3& target,
                                  float _second, EndFn onEnd, float _delay, EaseType easeType) {
    return To(go, start, target, _second, std::move(onEnd), _delay, SpaceType::World, easeType);
}

ZelTweenPos* ZelTweenPos::To(const glm::vec3& start, const glm::vec3& target, float _second,
                             EndFn onEnd, float _delay) {
    from = start;
    to = target;
    Play(_second, std::move(onEnd), _delay);
    return this;
}

ZelTweenPos* ZelTweenPos::To(const glm::vec3& target, float _second, EndFn onEnd, float _delay) {
    return To(currentPosition(), target, _second, std::move(onEnd), _delay);
}

glm::vec3 ZelTweenPos::currentPosition() const {
    return spaceType == SpaceType::World ? node().position() : node().localPosition();
}

void ZelTweenPos::DoUpdate(float progress, float value) {
    ZelTweenBase::DoUpdate(progress, value);
    const glm::vec3 p = from + (to - from) * value;
    if (spaceType == SpaceType::World)
        node().setPosition(p);
    else
        node().setLocalPosition(p);
}

void ZelTweenPos::describe(Fields& f) {
    ZelTweenBase::describe(f);
    f.field("from", from);
    f.field("to", to);
}
