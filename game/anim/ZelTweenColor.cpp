/*
 * Blends four colour channels between two ends and gives the result to a display function. hook()
 * must run before a start, because it finds the graphic and installs the default display, and the
 * relative starter reads the graphic's present colour. The starters then store the ends and call
 * Play, which comes back through DoUpdate.
 */
#include "game/anim/ZelTweenColor.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelTweenColor)

void ZelTweenColor::hook() {
    if (hooked_) return;
    hooked_ = true;
    if (!g) g = node().getComponent<ColorTarget>();
    if (!DisplayLogic) {
        DisplayLogic = [](ZelTweenColor* tw, const glm::vec4& c) {
            if (ColorTarget* t = tw->g.get()) t->setColor(c);
        };
    }
}

ZelTweenColor* ZelTweenColor::To(Node* caller, const glm::vec4& start, const glm::vec4& target,
                                 float _second, EndFn onEnd, float _delay, EaseType easeType) {
    if (!caller) return nullptr;
    ZelTweenColor* tw = caller->getOrAddComponent<ZelTweenColor>();
    tw->hook();
    tw->easeType = easeType;
    tw->from = start;
    tw->to = target;
    tw->Play(_second, std::move(onEnd), _delay);
    return tw;
}

ZelTweenColor* ZelTweenColor::To(Node* caller, const glm::vec4& target, float _second, EndFn onEnd,
                                 float _delay, EaseType easeType) {
    if (!caller) return nullptr;
    ZelTweenColor* tw = caller->getOrAddComponent<ZelTweenColor>();
    tw->hook();
    const glm::vec4 start = tw->g ? tw->g->color() : tw->curColor;
    return To(caller, start, target, _second, std::move(onEnd), _delay, easeType);
}

void ZelTweenColor::DoUpdate(float progress, float value) {
    ZelTweenBase::DoUpdate(progress, value);
    // Not clamped: from 0.2 to 1.0, value 0.5 gives 0.6, while an overshooting 1.05 gives 1.04.
    const glm::vec4 c = from + (to - from) * value;
    curColor = c;
    // OnUpdate may have begun to destroy the node; curColor is recorded, but nothing is displayed.
    if (gone()) return;
    if (DisplayLogic)
        DisplayLogic(this, c);
    else if (ColorTarget* t = g.get())
        t->setColor(c);
}

void ZelTweenColor::describe(Fields& f) {
    ZelTweenBase::describe(f);
    f.field("from", from);
    f.field("to", to);
    f.field("g", g);
}
