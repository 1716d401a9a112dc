#pragma once
// Carried by every piece placed on the track: which module placed it last,
// the pool key it was taken under, and its coin component when it is a block.
#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"

class CoinComponent;
class MeshRenderer;

class SceneObjComponent : public Component {
    GLOMER_COMPONENT(SceneObjComponent)
public:
    Ref<CoinComponent> coin;
    int32_t roadIndex = 0;
    std::string poolToken;
    bool isAdded = false;
    // Where the builder listed it (its place in SceneViewMgr::objs); valid while isAdded.
    size_t listIndex = 0;
    // A coin block's renderer (on its first child), found at its first placement.
    Ref<MeshRenderer> blockRenderer;
    bool resolved = false;

    void describe(Fields& f) override;
};
