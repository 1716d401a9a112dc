#pragma once
// Fades the opacity of a UI group (the fader on its node) as a counted
// number. Labels are not for it: the label starters throw.
#include "engine/scene/AlphaTarget.h"
#include "engine/scene/InterfaceRef.h"
#include "game/anim/ZelTweenNumber.h"

class ZelTweenAlpha : public ZelTweenNumber {
    GLOMER_COMPONENT(ZelTweenAlpha)
public:
    InterfaceRef<AlphaTarget> cc;  // the group fader

    using ZelTweenNumber::To;
    static ZelTweenNumber* To(Node* caller, float start, float target, float _second,
                              EndFn onEnd = nullptr, float _delay = 0.f,
                              SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);
    // From curNumber.
    static ZelTweenNumber* To(Node* caller, float target, float _second, EndFn onEnd = nullptr,
                              float _delay = 0.f, SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);
    // Not for faders: throw std::logic_error and start nothing.
    static ZelTweenNumber* To(TextTarget* txt, float start, float target, float _second,
                              EndFn onEnd = nullptr, float _delay = 0.f,
                              SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);
    static ZelTweenNumber* To(TextTarget* txt, float target, float _second, EndFn onEnd = nullptr,
                              float _delay = 0.f, SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);

    void describe(Fields& f) override;
    void awake() override { hook(); }

private:
    // Takes or adds the node's fader and the default display; once.
    void hook();
    bool hooked_ = false;
};
