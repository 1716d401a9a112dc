#pragma once
// The --autoplay bot: a player aid for tests and demos that plays like a finger. Before each
// frame it looks at what a player sees of the last one (the pieces on the track ahead of the
// ball, up to the fog, by their kind and place) and drags the pointer, the same input a finger
// gives: one press on the home view starts the run, then sideways drags steer the ball. It
// keeps off deadly pieces and walls, takes coins and pick-ups, and takes a button before a big
// hole. Like a player it judges a lane by the way there as well (a hole between the ball and a
// good lane rules the lane out), and a sliding wall by where it will be when the ball gets
// there, from how it was seen moving. It never touches the rules: the ball is steered only
// through the drags.
#include <cstdint>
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

    // Plays from now on (registered as the engine's input source) until destroyed. With
    // `loop`, after each run's end it declines the revive, leaves the gift, goes home
    // through the result screen like a player in a hurry and starts the next run.
    explicit AutoPlayer(bool loop = false);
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
        float x0 = 0, x1 = 0;  // hills, rails: their x extent; sliding walls: the x range of
                               // their centre
        bool slides = false;   // a sliding wall
        float vx = 0;          // sideways motion seen over the last frame (per frame)
        float halfZ = 0;       // how far its shape reaches along the track from its centre
        float xMin = 0, xMax = 0;  // and across it, where it is now
    };
    // Where a piece with a shape was seen on an earlier frame: how it moves shows from that.
    struct Sighting {
        const Collider* col;
        float x;
    };
    void look(const Node& ball);
    // What to look for under a parent.
    enum : unsigned { kCoins = 1, kHoles = 2, kHills = 4, kRails = 8, kShapes = 16 };
    void see(Node& n, float ballZ, unsigned what);
    static void measure(Seen& s);
    // How far a sliding wall will have moved sideways in k frames.
    float slideAt(const Seen& s, float k) const;
    // Whether the ball, making for lane x from where it is, meets `s` on the way or there: 1
    // when it touches, less when it passes close, 0 when it keeps clear.
    float hits(const Seen& s, float x, float ballX, float ballZ, float rad) const;
    float laneScore(float x, float ballX, float ballZ, float rad, float size) const;
    void press(float x);
    void lift();
    // Loop mode, between runs: the result screen's way home.
    void goHome();
    bool closeRatePanel();  // true while the rate panel shows (closed after a moment)

    std::vector<Seen> seen_;
    std::vector<Sighting> sighted_, lastSighted_;
    int64_t lookedAt_ = -1;  // the frame of the last look
    float rootZ_ = 0;        // where the track was at the last look
    int64_t movedAt_ = -1;   // the frame it last moved
    float closing_ = 0.15f;  // how fast the track comes at the ball, per frame
    bool holding_ = false;
    bool pulled_ = false;  // the press has been pulled into a drag
    int waited_ = 0;       // frames since the last try to start the run
    float pointerX_ = 270.f;
    bool played_ = false;  // the run has started
    bool buttonTaken_ = false;
    bool loop_ = false;
    int homeWait_ = 0;  // frames until the next tap on the way home
    int starWait_ = 0;  // frames the rate panel has shown
};
