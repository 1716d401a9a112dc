#pragma once
// Turns finger drags into sideways moves of the ball: each horizontal move of
// more than MOVE_DIS since the last reported position is broadcast as
// ON_X_CHANGE with twice the distance. Positions are canvas units of the
// 1080 x 1920 reference, so a drag steers the same at every window size.
class GameInput {
public:
    static constexpr const char* ON_X_CHANGE = "ON_X_CHANGE";
    static constexpr float MOVE_DIS = 0.5f;

    bool isDown = false;
    float prevX = 0;

    void mouseDown(float x, float y);
    void mouseMove(float x, float y);
    void mouseUp();
    void reset();
};
