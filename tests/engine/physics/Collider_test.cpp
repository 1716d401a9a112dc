/*
 * Checks how collider shapes, given in a node's local space, come out in world space. Each test
 * builds nodes through the shared Scene, gives them a position, turn or scale, and compares the
 * collider's answers with figures worked out by hand. The last test gets its shapes from JSON and
 * clones one of them.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "support/Fixture.h"

namespace {
using ColliderTest = WorldTest;

// The tolerance absorbs the rounding that rotations and scales bring in, so exact equality is not
// asked for.
void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST_F(ColliderTest, BoxClosestPointFollowsTheNodesRotationScaleAndCentre) {
    Node* parent = Scene::get().createNode("scene");
    parent->setLocalPosition({0, 0, -5});
    Node* n = Scene::get().createNode("shibi", parent);
    n->setLocalPosition({1, 0, 10});
    n->setLocalEulerAngles({0, 90, 0});  // local +x points along world -z
    n->setLocalScale({2, 1, 1});
    auto* box = n->addComponent<BoxCollider>();
    box->setSize({1, 1, 1});
    box->setCenter({0, 0.5f, 0});
    // World box: x 0.5..1.5, y 0..1, z 4..6.
    struct Case {
        glm::vec3 p, expect;
    } cases[] = {
        {{1, 0.5f, 5}, {1, 0.5f, 5}},     // inside: the point itself
        {{3, 0.5f, 5}, {1.5f, 0.5f, 5}},  // beside, along world x
        {{1, 0.5f, 0}, {1, 0.5f, 4}},     // before it, along the scaled axis
        {{0, 2, 7}, {0.5f, 1, 6}},        // off a corner
    };
    // For (3, 0.5, 5) only x lies outside 0.5..1.5, so x is clamped to 1.5 and the rest is kept.
    for (const Case& c : cases) expectNear(box->closestPoint(c.p), c.expect);
    glm::vec3 centre;
    float radius;
    box->worldBounds(centre, radius);
    expectNear(centre, {1, 0.5f, 5});
    // The world half extents are 0.5, 0.5 and 1, and the bounding sphere reaches a corner:
    // sqrt(0.25 + 0.25 + 1) = 0.5 * sqrt(6).
    EXPECT_NEAR(radius, 0.5f * std::sqrt(6.0f), 1e-4f);
}

TEST_F(ColliderTest, SphereTakesTheLargestScaleAndClampsToItsSurface) {
    Node* n = Scene::get().createNode("gunqiu");
    n->setLocalPosition({0, 1, 0});
    n->setLocalScale({1, 3, 2});
    auto* s = n->addComponent<SphereCollider>();
    s->setRadius(0.5f);
    s->setCenter({0, 0, 1});  // world (0, 1, 2)
    // A sphere stays round under uneven scale: 0.5 times the largest factor, 3. The centre still
    // scales per axis, so its local z of 1 becomes 2.
    EXPECT_FLOAT_EQ(s->worldRadius(), 1.5f);
    expectNear(s->closestPoint({0, 1, 10}), {0, 1, 3.5f});
    // Half a unit from the centre is inside the radius of 1.5, so the point comes back unchanged.
    expectNear(s->closestPoint({0.5f, 1, 2}), {0.5f, 1, 2});
}

TEST_F(ColliderTest, ShapesComeFromSceneFilesAndSurviveCloning) {
    const auto made = Scene::get().buildFromJson(nlohmann::json::parse(R"([
        {"name": "actor_1", "components": [
            {"type": "Body", "fields": {"isKinematic": true}},
            {"type": "SphereCollider", "fields": {"radius": 0.15, "center": [0, 0.15, 0]}}]},
        {"name": "hole", "components": [
            {"type": "BoxCollider", "fields": {"size": [0.95, 0.3, 1.9], "isTrigger": true}}]}
    ])"),
                                                 nullptr, "test");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(Log::errors().empty());
    Node* copy = Scene::get().instantiate(*made[1]);
    auto* box = copy->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    expectNear(box->size(), {0.95f, 0.3f, 1.9f});
    EXPECT_TRUE(box->isTrigger);
    // Asking for the base type Collider must find the SphereCollider.
    auto* sphere = made[0]->getComponent<Collider>();
    ASSERT_NE(sphere, nullptr);
    expectNear(sphere->worldCenter(), {0, 0.15f, 0});
    EXPECT_TRUE(made[0]->getComponent<Body>()->isKinematic);
}
