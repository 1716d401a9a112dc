#include "game/anim/ZelTweenScale.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelTweenScale)

ZelTweenScale* ZelTweenScale::Scale(Node* go, const glm::vec3& start, const glm::vec3& target,
                                    float _second, EndFn onEnd, float _delay, EaseType easeType) {
    if (!go) return nullptr;
    ZelTweenScale* tw = go->getOrAddComponent<ZelTweenScale>();
    tw->easeType = easeType;
    return tw->Scale(start, target, _second, std::move(onEnd), _delay);
}

ZelTweenScale* ZelTweenScale::Scale(Node* go, const glm::vec3& target, float _second, EndFn onEnd,
                                    float _delay, EaseType easeType) {
    if (!go) return nullptr;
    return Scale(go, go->localScale(), target, _second, std::move(onEnd), _delay, easeType);
}

ZelTweenScale* ZelTweenScale::Scale(const glm::vec3& start, const glm::vec3& target, float _second,
                                    EndFn onEnd, float _delay) {
    from = start;
    to = target;
    Play(_second, std::move(onEnd), _delay);
    return this;
}

ZelTweenScale* ZelTweenScale::Scale(const glm::vec3& target, float _second, EndFn onEnd,
                                    float _delay) {
    return Scale(node().localScale(), target, _second, std::move(onEnd), _delay);
}

void ZelTweenScale::DoUpdate(float progress, float value) {
    ZelTweenBase::DoUpdate(progress, value);
    node().setLocalScale(from + (to - from) * value);
}

void ZelTweenScale::describe(Fields& f) {
    ZelTweenBase::describe(f);
    f.field("from", from);
    f.field("to", to);
}
