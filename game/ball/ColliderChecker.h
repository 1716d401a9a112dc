#pragma once
// Decides what the ball's trigger contacts mean, by the name of the node
// touched: obstacles, boulders, falling blocks, tools, breakables, holes,
// triggers and the end point each lead to an operation of the ball or of the
// touched piece. Coin blocks check their own distance to the ball.
#include <glm/vec3.hpp>
#include <set>
#include <string>

#include "engine/scene/Component.h"

class Actor;
class Collider;

class ColliderChecker : public Component {
    GLOMER_COMPONENT(ColliderChecker)
public:
    // Name fragments, in the order they are declared (the dispatch has its own order).
    static constexpr const char* obstacle = "shibi";
    static constexpr const char* obstacle2 = "ob";
    static constexpr const char* broken = "broken";
    static constexpr const char* endPoint = "endPoint";
    static constexpr const char* tool = "tool";
    static constexpr const char* hole = "hole";
    static constexpr const char* trigger = "trigger";
    static constexpr const char* trigger_anniu = "trigger_anniu";
    static constexpr const char* dieLuo = "dieLuo";
    static constexpr const char* gunqiu = "gunqiu";

    Actor* actor = nullptr;
    // The name of the last node whose contact was dispatched (the run report shows it).
    std::string lastContact;

    void attach(Actor* _actor) { actor = _actor; }
    void onTriggerEnter(Collider& other) override;

    // The point of `other` closest to the actor node: where a hit lands.
    glm::vec3 getCollidePos(const Collider& other) const;
    // Sends a piece that can fly off away from the ball.
    void crashFlyOther(Node* go, bool hasRotation);

private:
    void dispatch(Collider& other);
    // A tool or breakable goes back to the pool it came from.
    void returnToPool(Node& go);
    // Logs a broken piece once per name.
    void reportOnce(const std::string& name, const char* what);

    std::set<std::string> reported_;
};
