#include "game/track/objects/SceneObjComponent.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/track/objects/CoinComponent.h"

GLOMER_REGISTER_COMPONENT(SceneObjComponent)

// The coin reference travels with a clone (it points at the clone's own block).
void SceneObjComponent::describe(Fields& f) {
    f.field("coin", coin);
}
