#pragma once
// The game's button: press feedback (a quick shrink), a click cool-down, a
// click sound and a disabled look (recoloured graphics or a cover node).
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

class ZelClickComponent : public Component, public PointerHandler {
    GLOMER_COMPONENT(ZelClickComponent)
public:
    enum class EnableType { None = 0, Color = 1, NodeCover = 2 };
    using NodeFn = std::function<void(Node*)>;

    // The clock of the cool-down, in milliseconds; monotonic, so that setting
    // the date never locks a button (tests put their own clock here).
    static inline std::function<int64_t()> nowMs;

    bool hasClickSe = true;
    std::string ac;  // the click sound's clip name; empty: sound effect `seType`
    int32_t seType = 0;
    NodeFn OnClick, OnDown, OnUp;
    int32_t cd = 200;
    bool hasDownScale = true;
    float downScale = 0.9f;
    int64_t pct = 0;
    std::any data;
    bool _enabled = true;
    bool enabled_Editor = true;
    EnableType enableType = EnableType::None;
    std::vector<Ref<Graphic>> enabledGraphics;
    Ref<Node> enabledCoverObj;
    glm::vec4 enbledColor{1.f, 1.f, 1.f, 1.f};
    glm::vec4 unEnbledColor{0.5f, 0.5f, 0.5f, 1.f};

    void describe(Fields& f) override;
    void awake() override;

    bool Enabled() const { return _enabled; }
    void Enabled(bool v);
    // The disabled look and input state (hides Component::setEnabled on purpose:
    // the game's buttons call it by this name).
    void setEnabled(bool value);
    void AddText_Editor();

    uint32_t pointerEvents() const override { return Down | Up | Exit | Click; }
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;
    void onPointerClick(PointerEventData& e) override;

private:
    void release();
    bool scaledDown_ = false;
};
