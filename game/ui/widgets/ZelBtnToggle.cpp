/*
 * Puts a shrink, two callbacks and an enabled check in front of the base toggle's pointer
 * handling. A press scales the node down, and both up and exit go through release(), which scales
 * it back. While disabled, presses and clicks stop here and do not reach the base class.
 */
#include "game/ui/widgets/ZelBtnToggle.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/anim/ZelTweenScale.h"

GLOMER_REGISTER_COMPONENT(ZelBtnToggle)

namespace {
constexpr float kPressSeconds = 0.12f;
}

void ZelBtnToggle::describe(Fields& f) {
    Toggle::describe(f);
    f.field("_enabled", _enabled);
    f.field("enableGraphic", enableGraphic);
    f.field("enbledColor", enbledColor);
    f.field("unEnbledColor", unEnbledColor);
    f.field("hasDownScale", hasDownScale);
    f.field("downScale", downScale);
}

void ZelBtnToggle::awake() {
    Toggle::awake();
    if (!enableGraphic) enableGraphic = node().getComponent<Graphic>();
}

void ZelBtnToggle::Enabled(bool v) {
    _enabled = v;
    // The state changes even when there is no graphic to recolour.
    if (Graphic* g = enableGraphic.get()) g->setColor(v ? enbledColor : unEnbledColor);
}

void ZelBtnToggle::onPointerDown(PointerEventData& e) {
    if (!_enabled) return;
    if (hasDownScale) ZelTweenScale::Scale(&node(), glm::vec3(downScale), kPressSeconds);
    if (OnDown) OnDown(&node());
    Toggle::onPointerDown(e);
}

void ZelBtnToggle::release(PointerEventData& e, bool exit) {
    // Back to the normal size even when it was disabled while held.
    if (hasDownScale && node().localScale() != glm::vec3(1.f))
        ZelTweenScale::Scale(&node(), glm::vec3(1.f), kPressSeconds);
    // The size is already being restored at this point; a disabled toggle skips just OnUp and the
    // base handler.
    if (!_enabled) return;
    if (OnUp) OnUp(&node());
    exit ? Toggle::onPointerExit(e) : Toggle::onPointerUp(e);
}

void ZelBtnToggle::onPointerUp(PointerEventData& e) {
    release(e, false);
}

void ZelBtnToggle::onPointerExit(PointerEventData& e) {
    release(e, true);
}

void ZelBtnToggle::onPointerClick(PointerEventData& e) {
    if (_enabled) Toggle::onPointerClick(e);
}
