#pragma once
// Laya.Tween: tweens in milliseconds that forward to the tween components
// (durations and delays are converted to seconds). Every onEnd is a plain
// callback run when the tween ends.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>

#include "game/anim/ZelTweenMath.h"

class Node;
class ZelTweenPos;
class ZelTweenRot;
class ZelTweenScale;
class ZelTweenNumber;

// The easing names of the facade, numbered like ZelTweenBase::EaseType.
enum class Ease : int32_t {
    line = 0,
    easeIn = 1,
    easeOut = 2,
    easeInOut = 3,
    easeInSine = 4,
    easeOutSine = 5,
    easeInOutSine = 6,
    easeInBounce = 7,
    easeOutBounce = 8,
    easeInOutBounce = 9,
    backIn = 10,
    backOut = 11,
    backInOut = 12,
    customCurve = 13,
};

class LayaTween {
public:
    using EndFn = std::function<void()>;
    using SpaceType = ZelTweenMath::SpaceType;

    // Moves from the current position in the chosen space.
    ZelTweenPos* to(Node* go, const glm::vec3& to, int32_t milSecond, Ease easeType = Ease::line,
                    EndFn onEnd = nullptr, int32_t delay = 0,
                    SpaceType spaceType = SpaceType::Local);
    // Turns from the current Euler angles in the chosen space.
    ZelTweenRot* rotate(Node* go, const glm::vec3& to, int32_t milSecond,
                        Ease easeType = Ease::line, EndFn onEnd = nullptr, int32_t delay = 0,
                        SpaceType spaceType = SpaceType::Local);
    // Scales from the current local scale.
    ZelTweenScale* scale(Node* go, const glm::vec3& to, int32_t milSecond,
                         Ease easeType = Ease::line, EndFn onEnd = nullptr, int32_t delay = 0);
    // Counts from the number tween's current number.
    ZelTweenNumber* to(Node* go, float to, int32_t milSecond, Ease easeType = Ease::line,
                       EndFn onEnd = nullptr, int32_t delay = 0);
    ZelTweenNumber* to(Node* go, float from, float to, int32_t milSecond,
                       Ease easeType = Ease::line, EndFn onEnd = nullptr, int32_t delay = 0);
    // Stops every tween on the node (not its children) without their end callbacks.
    void clearAll(Node* go);

    static ZelTweenMath::EaseType easeOf(Ease e) { return static_cast<ZelTweenMath::EaseType>(e); }
};
