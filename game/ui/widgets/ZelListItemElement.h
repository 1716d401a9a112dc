#pragma once
// Named parts of a row given in the scene: `keys[i]` names `eles[i]`.
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

class ZelListItemElement : public Component {
    GLOMER_COMPONENT(ZelListItemElement)
public:
    std::vector<std::string> keys;
    std::vector<Ref<Component>> eles;

    void describe(Fields& f) override;
};
