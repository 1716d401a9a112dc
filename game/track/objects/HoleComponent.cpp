/*
 * Holds a ball that has entered a hole between the side edges and in front of the far wall. init
 * sets the geometry from the road type, reset arms the hole for a ball node, and beEnter lets one
 * entry through per reset. While isEnter is set, update first picks a side, then eases the ball's
 * x in later frames and moves the scene root when the ball overshoots the wall.
 */
#include "game/track/objects/HoleComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/ball/Mover.h"
#include "game/device/SoundManager.h"
#include "game/device/SoundType.h"
#include "game/track/objects/TrackBall.h"

GLOMER_REGISTER_COMPONENT(HoleComponent)

void HoleComponent::describe(Fields& f) {
    f.field("holeType", holeType);
    f.field("selfWidth", selfWidth);
    f.field("l", l);
    f.field("r", r);
    f.field("width", width);
    f.field("zLimit", zLimit);
}

void HoleComponent::init(int32_t type, int32_t ind) {
    holeType = type;
    // A type outside the table gets width 0, so IsCanEnter refuses every ball of zero or positive
    // size.
    selfWidth = type >= 0 && type < static_cast<int32_t>(HillWidth.size()) ? HillWidth[type] : 0.f;
    auto edges = [&](float _l, float _r, std::initializer_list<float> z) {
        l = _l;
        r = _r;
        // Negative, as l is the smaller x; update divides l - x by it to get 0 at l and 1 at r.
        // For type 6, x 0 gives -0.4 / -0.8 = 0.5.
        width = l - r;
        zLimit.assign(z);  // reuses the list: holes are armed at every placement
    };
    switch (type) {
        case 2:
            edges(-1.4f, -0.15f, {1.9f, 1.9f, 1.9f, 1.65f, 1.57f});
            break;
        case 4:
            edges(0.15f, 1.4f, {1.57f, 1.57f, 1.65f, 1.9f, 1.9f});
            break;
        case 5:
            // This road type has two mirrored holes: index 1 lies on the positive x side, any
            // other index on the negative side.
            if (ind == 1)
                edges(0.58f, 1.4f, {1.57f, 1.57f, 1.65f, 1.9f, 1.9f});
            else
                edges(-1.4f, -0.58f, {1.9f, 1.9f, 1.9f, 1.65f, 1.57f});
            break;
        case 6:
            edges(-0.4f, 0.4f, {2.7f, 2.7f, 2.7f, 2.7f, 2.7f});
            break;
        case 7:
            edges(-1.4f, 1.4f, {2.7f, 2.7f, 2.7f, 2.7f, 2.7f});
            isEnterBigHole = false;
            break;
        default:
            zLimit.clear();
            break;
    }
}

bool HoleComponent::beEnter() {
    // isEnter means inside now, isEntered means touched since the last reset. setEnterFail clears
    // only the first, so a refused ball is not let in by a later touch.
    if (isEnter || isEntered) return false;
    isEnter = true;
    isEntered = true;
    return true;
}

void HoleComponent::beSetEnterBigHole(bool flag) {
    isEnterBigHole = flag;
    if (!flag) return;
    isEnter = false;
    // The ball leaps over the gap: it leaves the ground rising, and its mover's gravity brings
    // it down beyond the far edge (about 13 mover steps in the air at any speed).
    Actor* ball = TrackBall::actor();
    Mover* m = ball ? ball->mover.get() : nullptr;
    Node* root = TrackBall::scene();
    if (!m || !root || !ball->isInPlay()) return;
    m->ySpeed = JUMP_SPEED;
    glm::vec3 p = root->position();
    p.y = std::min(p.y, -0.001f);  // off the ground, so that gravity takes over
    root->setPosition(p);
    SoundManager::inst().PlaySe(SoundType::Jump);
}

void HoleComponent::reset(Node* _targetTf) {
    targetTf = _targetTf;
    selfTf = &node();
    isEntered = false;
    isEnter = false;
    isSetLR = 0;
}

bool HoleComponent::farWall(float f, float& limit) {
    constexpr size_t n = 5;
    // Picks one of five entries by the fraction across: 0.1 gives entry 1, 0.5 gives 2, 0.9 gives
    // 4. A negative fraction also gives 1, and 1 or more gives the last.
    const size_t k = f >= 1.f
                         ? n - 1
                         : static_cast<size_t>(std::max(
                               static_cast<int>(std::floor(f * static_cast<float>(n))) - 1, 0)) +
                               1;
    if (k >= zLimit.size()) {
        // Road types without a hole have no far wall by design.
        const bool needsWall = holeType == 2 || (holeType >= 4 && holeType <= 7);
        if (!reportedShort_ && needsWall) {
            reportedShort_ = true;
            Log::error("hole: road type {} has {} far-wall distances, {} needed; no far wall",
                       holeType, zLimit.size(), n);
        }
        return false;
    }
    limit = zLimit[k];
    return true;
}

void HoleComponent::update() {
    if (!isEnter || !TrackBall::isPlay()) return;
    Node* ball = targetTf.get();
    Node* self = selfTf.get();
    if (!ball || !self) {
        if (!reportedNoBall_) {
            reportedNoBall_ = true;
            Log::error("hole: '{}' holds a ball but was armed without one; it does nothing",
                       node().name());
        }
        return;
    }
    if (!ball->activeInHierarchy()) return;
    const glm::vec3 p = ball->position();
    const float rad = ball->localScale().x * ActorData::BALL_DISPLAY_RADIUS;
    float x = p.x;
    // The side is chosen once per reset: 1 and 2 ease towards tweenToX, 3 leaves x alone. For type
    // 6 and rad 0.2, a ball at -0.3 gets target -0.2 and moves to -0.28 in the next frame. A ball
    // too wide for both edges takes the l side, which is tested first.
    if (isSetLR == 0) {
        if (p.x < l + rad) {
            tweenToX = l + rad;
            isSetLR = 1;
        } else if (p.x > r - rad) {
            tweenToX = r - rad;
            isSetLR = 2;
        } else {
            isSetLR = 3;
        }
    } else if (isSetLR == 1 || isSetLR == 2) {
        x = p.x + (tweenToX - p.x) * 0.2f;
    }
    float limit = 0;
    if (width != 0 && farWall((l - x) / width, limit)) {
        // How far the ball's front is past the wall: with the hole at z 0, limit 2.7 and rad 0.2,
        // a ball at z 2.6 is 0.1 over. The root takes that shift, and the ball is then set to the
        // z read before it.
        const float over = p.z - (self->position().z + limit - rad);
        if (over > 0) {
            if (Node* root = TrackBall::scene()) root->translate({0.f, 0.f, over});
        }
    }
    ball->setPosition({x, p.y, p.z});
}
