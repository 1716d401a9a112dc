/*
 * Turns pointer drags into callbacks, keeping the last position in prev to work out each movement.
 * While CanDrag is off, no callback is raised.
 */
#include "game/ui/widgets/DragElement.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

GLOMER_REGISTER_COMPONENT(DragElement)

void DragElement::describe(Fields& f) {
    f.field("CanDrag", CanDrag);
}

void DragElement::awake() {
    node().getOrAddComponent<RectTransform>();
}

void DragElement::onBeginDrag(PointerEventData& e) {
    if (!CanDrag) return;
    prev = glm::vec3(e.position, 0.f);
    if (OnDragStartEvent) OnDragStartEvent(e.position);
}

void DragElement::onDrag(PointerEventData& e) {
    if (!CanDrag) return;
    // From (100, 50) to (110, 45) the movement is (10, -5); prev must be updated after this.
    if (OnDragEvent) OnDragEvent(e.position, e.position - glm::vec2(prev));
    prev = glm::vec3(e.position, 0.f);
}

void DragElement::onEndDrag(PointerEventData& e) {
    if (CanDrag && OnDragEndEvent) OnDragEndEvent(e.position);
}
