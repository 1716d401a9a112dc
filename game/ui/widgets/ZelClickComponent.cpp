/*
 * Turns pointer events on a node into button behaviour. A press shrinks the node and calls OnDown;
 * up and exit share release(), which restores the size and calls OnUp; a click must pass the
 * enabled check and the cool-down before the sound and OnClick. All of these callbacks depend on
 * _enabled, which setEnabled() changes together with the look chosen by enableType.
 */
#include "game/ui/widgets/ZelClickComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/anim/ZelTweenScale.h"
#include "game/device/SoundManager.h"
#include "game/ui/widgets/UtilsTime.h"

GLOMER_REGISTER_COMPONENT(ZelClickComponent)

namespace {
constexpr float kPressSeconds = 0.12f;
}

void ZelClickComponent::describe(Fields& f) {
    f.field("hasClickSe", hasClickSe);
    f.field("ac", ac);
    f.field("seType", seType);
    f.field("cd", cd);
    f.field("hasDownScale", hasDownScale);
    f.field("downScale", downScale);
    f.field("_enabled", _enabled);
    f.field("enabled_Editor", enabled_Editor);
    f.enumField("enableType", enableType);
    f.field("enabledGraphics", enabledGraphics);
    f.field("enabledCoverObj", enabledCoverObj);
    f.field("enbledColor", enbledColor);
    f.field("unEnbledColor", unEnbledColor);
}

void ZelClickComponent::awake() {
    node().getOrAddComponent<RectTransform>();
    // Either flag is enough to start enabled; the button starts disabled only when both are false.
    setEnabled(enabled_Editor || _enabled);
}

void ZelClickComponent::Enabled(bool v) {
    enabled_Editor = v;
    setEnabled(v);
}

void ZelClickComponent::setEnabled(bool value) {
    _enabled = value;
    switch (enableType) {
        case EnableType::NodeCover:
            if (Node* cover = enabledCoverObj.get()) cover->setActive(!value);
            break;
        case EnableType::Color:
            // Filled from this node only while empty, so later calls reuse the list and a graphic
            // added afterwards is not picked up.
            if (enabledGraphics.empty()) {
                for (Graphic* g : node().getComponents<Graphic>()) enabledGraphics.emplace_back(g);
            }
            for (const Ref<Graphic>& g : enabledGraphics) {
                if (Graphic* gr = g.get()) gr->setColor(value ? enbledColor : unEnbledColor);
            }
            break;
        case EnableType::None:
            break;
    }
}

void ZelClickComponent::onPointerClick(PointerEventData&) {
    if (!_enabled) return;
    if (cd > 0) {
        const int64_t now = nowMs ? nowMs() : UtilsTime::GetMonotonicMilSecond();
        // With cd 200 and a click taken at 1000, one at 1150 is dropped and one at 1200 passes. A
        // dropped click leaves pct alone, so rapid tapping does not prolong the wait.
        if (now < pct + cd) return;
        pct = now;
    }
    if (hasClickSe) {
        if (!ac.empty())
            SoundManager::inst().PlaySe(ac);
        else
            SoundManager::inst().PlaySe(seType);
    }
    if (OnClick) OnClick(&node());
}

void ZelClickComponent::onPointerDown(PointerEventData&) {
    if (!_enabled) return;
    if (hasDownScale) {
        ZelTweenScale::Scale(&node(), glm::vec3(downScale), kPressSeconds);
        // The shrink takes time, so the scale may still read 1 just after the press; this flag
        // makes release() restore the size even then.
        scaledDown_ = true;
    }
    if (OnDown) OnDown(&node());
}

void ZelClickComponent::release() {
    // Back to the normal size even when the button was disabled while held.
    if (hasDownScale && (scaledDown_ || node().localScale() != glm::vec3(1.f))) {
        ZelTweenScale::Scale(&node(), glm::vec3(1.f), kPressSeconds);
    }
    scaledDown_ = false;
    if (!_enabled) return;
    if (OnUp) OnUp(&node());
}

void ZelClickComponent::onPointerUp(PointerEventData&) {
    release();
}

void ZelClickComponent::onPointerExit(PointerEventData&) {
    release();
}

void ZelClickComponent::AddText_Editor() {
    // A label that is already there is kept, so a second call adds nothing.
    if (node().getComponentInChildren<Text>(true)) return;
    Node* n = Scene::get().createNode("Text", &node());
    n->addComponent<RectTransform>()->stretch();
    auto* t = n->addComponent<Text>();
    t->fontSize = 32;
    t->alignment = Text::Anchor::MiddleCenter;
    t->setColor({0.f, 0.f, 0.f, 1.f});
    t->setText("Button");
}
