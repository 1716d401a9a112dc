/*
 * Moves a stone wall's part to and fro without an update(): play() and playBack() each start one
 * leg through slide() and hand over the other as its end reaction. setData() must come before
 * play(), since it sets the type, the speed and the part to move. Both legs test type and speed
 * afresh, so new data ends or changes the slide at the next leg.
 */
#include "game/track/objects/ObstacleComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/anim/ZelTweenPos.h"

GLOMER_REGISTER_COMPONENT(ObstacleComponent)

void ObstacleComponent::describe(Fields& f) {
    f.field("speed", speed);
    f.field("type", type);
}

void ObstacleComponent::awake() {
    // A wall's slide is ready before play, so that its first leg allocates nothing: the legs'
    // reactions, and a dormant tween on the part that setData picks for a wall.
    toBack_ = [this](ZelTweenBase*) { playBack(); };
    toPlay_ = [this](ZelTweenBase*) { play(); };
    Node* first = node().child(0);
    if (Node* part = first ? first->child(0) : nullptr) {
        if (!part->getComponent<ZelTweenPos>()) part->addDormantComponent<ZelTweenPos>();
    }
}

void ObstacleComponent::setData(int32_t _speed, int32_t _type) {
    // A speed of 1 gives a leg of 1 s and 3 one of about 0.33 s, while 2 becomes 1.33 and gives
    // about 0.75 s.
    speed = _speed == 2 ? 1.33f : static_cast<float>(_speed);
    type = _type;
    // Cleared before the type is tested, so that a piece reused as another type keeps no part from
    // its time as a wall.
    shiBi = nullptr;
    shiBiGo = nullptr;
    if (!isWall()) return;
    Node* first = node().child(0);
    Node* part = first ? first->child(0) : nullptr;
    shiBi = part;
    shiBiGo = part;
    if (!part && !reportedNoPart_) {
        reportedNoPart_ = true;
        Log::error(
            "track: stone wall '{}' has no moving part (first child of its first child); "
            "it stands still",
            node().name());
    }
}

void ObstacleComponent::slide(const glm::vec3& from, const glm::vec3& to,
                              const ZelTweenBase::EndFn& next) {
    Node* part = shiBi.get();
    if (!part) return;
    // A tween is kept only while it sits on the current part; after setData() has picked another
    // part, that part's own tween is fetched.
    if (!tw || &tw->node() != part) {
        // The one made ahead comes in as a new one would have here.
        ZelTweenPos* t = part->getOrAddComponent<ZelTweenPos>();
        t->spaceType = ZelTweenBase::SpaceType::Local;
        tw = t;
    }
    // Both callers return at speed 0 before they get here, which keeps this division valid; a new
    // caller must do the same.
    tw->To(from, to, 1.f / speed, next);
}

void ObstacleComponent::play() {
    if (!isWall()) return;
    Node* part = shiBi.get();
    if (!part) return;
    // A leg still running would carry the part off again, so the tween is stopped before the part
    // is placed.
    if (speed == 0) {
        if (ZelTweenPos* t = tw.get()) t->Stop();
        part->setLocalPosition(MIN_X_DYNAMIC);
        return;
    }
    if (!toBack_) toBack_ = [this](ZelTweenBase*) { playBack(); };
    if (type == 1)
        slide(MIN_X_DYNAMIC, MAX_X_DYNAMIC, toBack_);
    else
        slide(MAX_X_DYNAMIC, MIN_X_DYNAMIC, toBack_);
}

void ObstacleComponent::playBack() {
    if (!isWall() || speed == 0) return;
    if (!toPlay_) toPlay_ = [this](ZelTweenBase*) { play(); };
    if (type == 1)
        slide(MAX_X_DYNAMIC, MIN_X_DYNAMIC, toPlay_);
    else
        slide(MIN_X_DYNAMIC, MAX_X_DYNAMIC, toPlay_);
}
