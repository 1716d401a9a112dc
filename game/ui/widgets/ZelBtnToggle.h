#pragma once
// A toggle with the game button's press feedback and an enabled look.
#include <functional>

#include "engine/ui/Toggle.h"

class ZelBtnToggle : public Toggle {
    GLOMER_COMPONENT(ZelBtnToggle)
public:
    std::function<void(Node*)> OnDown, OnUp;
    bool _enabled = true;
    // Recoloured by the enabled state; the node's own graphic when not set.
    // (Named so that it does not hide the toggle's check-mark `graphic`.)
    Ref<Graphic> enableGraphic;
    glm::vec4 enbledColor{1.f, 1.f, 1.f, 1.f};
    glm::vec4 unEnbledColor{0.5f, 0.5f, 0.5f, 1.f};
    bool hasDownScale = true;
    float downScale = 0.9f;

    void describe(Fields& f) override;
    void awake() override;

    bool Enabled() const { return _enabled; }
    void Enabled(bool v);

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;
    void onPointerClick(PointerEventData& e) override;

private:
    void release(PointerEventData& e, bool exit);
};
