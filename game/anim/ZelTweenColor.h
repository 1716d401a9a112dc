#pragma once
// Blends the colour (RGBA) of whatever on its node shows one: a UI graphic, a
// mesh renderer. Without a graphic it still runs, keeps curColor and calls its
// callbacks.
#include <glm/vec4.hpp>

#include "engine/scene/ColorTarget.h"
#include "engine/scene/InterfaceRef.h"
#include "game/anim/ZelTweenBase.h"

class Node;

class ZelTweenColor : public ZelTweenBase {
    GLOMER_COMPONENT(ZelTweenColor)
public:
    using DisplayFn = TweenFn<void(ZelTweenColor*, const glm::vec4&)>;

    glm::vec4 from{1.f};
    glm::vec4 to{1.f};
    InterfaceRef<ColorTarget> g;  // the graphic to colour
    DisplayFn DisplayLogic;       // shows a colour; by default gives it to g
    glm::vec4 curColor{1.f};      // the colour of the last step

    static ZelTweenColor* To(Node* caller, const glm::vec4& start, const glm::vec4& target,
                             float _second, EndFn onEnd = nullptr, float _delay = 0.f,
                             EaseType easeType = EaseType::Line);
    // From the current colour of the graphic on the node (curColor without one).
    static ZelTweenColor* To(Node* caller, const glm::vec4& target, float _second,
                             EndFn onEnd = nullptr, float _delay = 0.f,
                             EaseType easeType = EaseType::Line);

    void ResetToFrom() override { DoUpdate(0.f, 0.f); }
    void SetToTarget() override { DoUpdate(1.f, 1.f); }
    void DoUpdate(float progress, float value) override;
    void describe(Fields& f) override;
    void awake() override { hook(); }

private:
    // Takes the node's graphic and the default display; once.
    void hook();
    bool hooked_ = false;
};
