#pragma once
// A link of a hazard's starter chain: what a trigger sets off. The base only
// passes each call on to its child.
#include <any>

#include "engine/scene/Ref.h"

class StarterComponent : public Component {
    GLOMER_COMPONENT(StarterComponent)
  public:
    std::any data;
    Ref<StarterComponent> child;

    void describe(Fields& f) override;

    virtual void ResetStatus();
    virtual void StartPlay();
    virtual void SetData(const std::any& _data);
};
