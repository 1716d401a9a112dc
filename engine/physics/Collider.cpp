#include "engine/physics/Collider.h"

#include "engine/scene/Node.h"

glm::vec3 Collider::worldCenter() const { return node().transformPoint(center); }
