/*
 * Runs a number tween whose output goes to a fader's opacity instead of a label. The Node starters
 * prepare the display hook, then hand start and target to the number tween, which plays and sends
 * its steps through DisplayLogic. The label starters refuse.
 */
#include "game/anim/ZelTweenAlpha.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelTweenAlpha)

void ZelTweenAlpha::hook() {
    if (hooked_) return;
    hooked_ = true;
    if (!cc) cc = node().getComponent<AlphaTarget>();
    if (DisplayLogic) return;
    // Reached only when no DisplayLogic was set beforehand, so a tween with its own display gets
    // no extra component.
    if (!cc && ComponentRegistry::has(AlphaTarget::kDefaultFader)) {
        Component* c = node().addComponent(ComponentRegistry::create(AlphaTarget::kDefaultFader));
        cc = dynamic_cast<AlphaTarget*>(c);
    }
    DisplayLogic = [](ZelTweenNumber* tw, float n) {
        if (AlphaTarget* a = static_cast<ZelTweenAlpha*>(tw)->cc.get()) a->setAlpha(n);
    };
}

ZelTweenNumber* ZelTweenAlpha::To(Node* caller, float start, float target, float _second,
                                  EndFn onEnd, float _delay, SpaceType spaceType,
                                  EaseType easeType) {
    if (!caller) return nullptr;
    ZelTweenAlpha* tw = caller->getOrAddComponent<ZelTweenAlpha>();
    // Must come before the start: with no delay Play applies the first step at once, and that step
    // needs DisplayLogic.
    tw->hook();
    tw->spaceType = spaceType;
    tw->easeType = easeType;
    return tw->ZelTweenNumber::To(start, target, _second, std::move(onEnd), _delay);
}

ZelTweenNumber* ZelTweenAlpha::To(Node* caller, float target, float _second, EndFn onEnd,
                                  float _delay, SpaceType spaceType, EaseType easeType) {
    if (!caller) return nullptr;
    ZelTweenAlpha* tw = caller->getOrAddComponent<ZelTweenAlpha>();
    return To(caller, tw->curNumber, target, _second, std::move(onEnd), _delay, spaceType,
              easeType);
}

// Hides the base overload brought in by the using declaration, which would start a plain number
// tween on the label.
ZelTweenNumber* ZelTweenAlpha::To(TextTarget*, float, float, float, EndFn, float, SpaceType,
                                  EaseType) {
    throw std::logic_error("TweenAlpha不适用该方法");
}

ZelTweenNumber* ZelTweenAlpha::To(TextTarget*, float, float, EndFn, float, SpaceType, EaseType) {
    throw std::logic_error("TweenAlpha不适用该方法");
}

void ZelTweenAlpha::describe(Fields& f) {
    ZelTweenNumber::describe(f);
    f.field("cc", cc);
}
