#pragma once
// What the scene manager needs of the ball controller for a new run. The ball
// controller implements it and installs a maker in GameSceneMgr::makeActor;
// without one, a run still gets its ball node, placed and armed against.
class Node;

class TrackActor {
public:
    virtual ~TrackActor() = default;
    // The ball's node, or null when the controller holds none (after a death).
    virtual Node* actorGo() const = 0;
    // Binds the ball node for the run (the controller keeps its own data).
    virtual void attach(Node* go) = 0;
    virtual void playStartAni() = 0;
};
