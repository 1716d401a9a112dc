#pragma once
// The --autoplay bot: a player aid for tests and demos that plays like a finger. Before each
// frame it looks at what a player sees of the last one (the pieces on the track ahead of the
// ball, up to the fog, by their kind and place) and drags the pointer, the same input a finger
// gives: one press on the home view starts the run, then sideways drags steer the ball. It
// keeps off deadly pieces and walls, takes coins and pick-ups, and takes a button before a big
// hole. It never touches the rules: the ball is steered only through the drags.
#include <glm/vec3.hpp>
#include <vector>

class Collider;
class Node;

// Not a scene component: the scene (and its dump) is the same with and without the bot, so a
// recorded autoplay run and its replay end in the same scene.
class AutoPlayer {
public:
    // How far ahead the bot looks (short of where the fog starts to hide the track).
    static constexpr float SIGHT = 20.f;
    // Ball x moved per reference pixel of drag (GameInput doubles canvas units, the mover
    // moves 0.004 per unit of steering).
    static constexpr float X_PER_PIXEL = 0.016f;

    // Plays from now on (registered as the engine's input source) until destroyed.
    AutoPlayer();
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // One frame's touch: called by the engine before the frame's logic.
    void touch();

    // The lane the bot makes for (for tests).
    float targetX = 0.f;

private:
    struct Seen {
        enum class Kind { None, Coin, Wall, Deadly, Hole, BigHole, Hill, Rails, Button, Pickup };
        Kind kind = Kind::None;
        const Collider* col = nullptr;  // the shape, for pieces with one
        glm::vec3 at{0.f};              // where it is (a collider's centre)
        float length = 0;      // holes: the ball size that rolls over; hills, rails: their length
        float x0 = 0, x1 = 0;  // holes, hills, rails: their x extent
    };
    void look(const Node& ball);
    void see(Node& n, float ballZ);
    float laneScore(float x, float ballX, float ballZ, float rad, float size) const;
    void press(float x);
    void lift();

    std::vector<Seen> seen_;
    bool holding_ = false;
    bool pulled_ = false;  // the press has been pulled into a drag
    int waited_ = 0;       // frames since the last try to start the run
    float pointerX_ = 270.f;
    bool played_ = false;  // the run has started
    bool buttonTaken_ = false;
};
