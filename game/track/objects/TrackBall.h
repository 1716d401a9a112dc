#pragma once
// How the pieces on the track reach the ball controller and the moving world:
// the scene manager's controller (when it is the game's ball) and its "scene"
// node. Pieces ask every frame, so the answer is cached until the controller
// changes.
class Actor;
class Node;

class TrackBall {
public:
    // The ball controller of the scene manager, or null (none made yet, or another kind).
    static Actor* actor();
    // The "scene" node that the world moves by, or null.
    static Node* scene();
    // The game manager is in play (a run is on and not paused by a result screen).
    static bool isPlay();
};
