#pragma once
// The ball's numbers: size, forward speed, the pending sideways move and the
// coin count, with the rule by which collected blocks grow the ball and hits
// shrink it. Every size and speed change is announced by event. The static
// fields are the tuning table of the whole ball; ActorExtCtrlData::Init
// retunes the growth rule at start-up.
#include <any>
#include <cstdint>

class ActorData {
public:
    static constexpr const char* ON_SIZE_CHANGE = "ON_SIZE_CHANGE";
    static constexpr const char* ON_SPEED_CHANGE = "ON_SPEED_CHANGE";
    static constexpr float BALL_DISPLAY_RADIUS = 0.15f;
    static constexpr float BALL_DISPLAY_RADIUS_COIN = BALL_DISPLAY_RADIUS + 0.025f;
    static inline float BALL_START_SIZE = 1.0f;
    static inline int32_t BIGGER_COUNT = 300;
    static inline float BIGGER_SIZE = 1.2f;
    static inline float MAX_SIZE = 1.4f;
    static constexpr int32_t BE_COLLIDE_SUB_COUNT = 500;
    static constexpr float BE_COLLIDE_SUB_SIZE = 0.7692308f;
    static constexpr float BALL_START_COL_SIZE = 0.4f;
    static inline float MOVE_SPEED = 24;
    static constexpr float HARD_SPEED_ADD = 6;
    static constexpr float GRAVITY = -0.03f;
    static constexpr float GRAVITY_HOLE = -0.01f;
    static constexpr float BUFF_TIME = 10;

    // The tuning values the program starts with (the ones Init and setBallSize may change).
    static void RestoreTuning();

    ActorData() = default;
    ~ActorData();
    ActorData(const ActorData&) = delete;
    ActorData& operator=(const ActorData&) = delete;

    float ballSize = 1.0f;
    float moveSpeed = 0;
    float xMoveSpeed = 0;
    float coinCount = 0;
    float ballColSize = 1.0f;
    int32_t nextBiggerCount = 0;
    bool isInit = false;

    // Once per object: follow the difficulty.
    void init();
    // Start values for a new run.
    void reset();
    // One collected block, and growth when it completes a step.
    void addCoin();
    // The shrink of one hit; nothing at the start size.
    void subSize();
    void setBallSize(float size, bool isSub, bool inclubeOrigin);
    void setBallSpeed(float speed, bool inclubeOrigin);

private:
    void onHardChange(const std::any& hard);
};
