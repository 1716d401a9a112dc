#pragma once
// A link of a hazard's starter chain: what a trigger sets off. The base only
// passes each call on to its child.
#include "engine/scene/Ref.h"
#include "game/track/objects/MoveStaterData.h"

class StarterComponent : public Component {
    GLOMER_COMPONENT(StarterComponent)
public:
    // The last data handed over (hasData false until then).
    MoveStaterData data;
    bool hasData = false;
    Ref<StarterComponent> child;

    void describe(Fields& f) override;

    virtual void ResetStatus();
    virtual void StartPlay();
    virtual void SetData(const MoveStaterData& _data);
};
