#pragma once
// Counts a number from `from` to `to` and shows it in a text label after the
// text `forwardSuffix` (as a whole number by default). Without a label it
// still runs, keeps curNumber and calls its callbacks.
#include <string>

#include "engine/scene/InterfaceRef.h"
#include "engine/scene/TextTarget.h"
#include "game/anim/ZelTweenBase.h"

class Node;

class ZelTweenNumber : public ZelTweenBase {
    GLOMER_COMPONENT(ZelTweenNumber)
public:
    using DisplayFn = TweenFn<void(ZelTweenNumber*, float)>;

    float from = 0.f;
    float to = 0.f;
    InterfaceRef<TextTarget> text;  // the label, or none
    std::string forwardSuffix;      // written in front of the number
    float curNumber = 0.f;          // the number of the last step
    DisplayFn DisplayLogic;         // shows a number instead of the label
    bool isDefaultIntShow = true;   // show the number truncated to an integer

    static ZelTweenNumber* To(Node* caller, float start, float target, float _second,
                              EndFn onEnd = nullptr, float _delay = 0.f,
                              SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);
    // From curNumber.
    static ZelTweenNumber* To(Node* caller, float target, float _second, EndFn onEnd = nullptr,
                              float _delay = 0.f, SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);
    // On the label's node; the label becomes `text`.
    static ZelTweenNumber* To(TextTarget* txt, float start, float target, float _second,
                              EndFn onEnd = nullptr, float _delay = 0.f,
                              SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);
    // From the number the label shows (0 when it shows no number).
    static ZelTweenNumber* To(TextTarget* txt, float target, float _second, EndFn onEnd = nullptr,
                              float _delay = 0.f, SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);
    ZelTweenNumber* To(float start, float target, float _second, EndFn onEnd = nullptr,
                       float _delay = 0.f);
    // From the label's number when there is a label, else from curNumber.
    ZelTweenNumber* To(float target, float _second, EndFn onEnd = nullptr, float _delay = 0.f);

    // The label's text without forwardSuffix, read as a number; 0 when it is none.
    float labelNumber() const;
    // forwardSuffix followed by the number as this tween shows it.
    std::string numberText(float n) const;

    void ResetToFrom() override { DoUpdate(0.f, 0.f); }
    void SetToTarget() override { DoUpdate(1.f, 1.f); }
    void DoUpdate(float progress, float value) override;
    void describe(Fields& f) override;

protected:
    static TextTarget* labelOf(TextTarget* txt, Node** nodeOut);
};
