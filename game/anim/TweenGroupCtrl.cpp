/*
 * Schedules existing tween components as one sequence. play stops each tween and sets its starting
 * pose, then starts it directly or leaves a timer that brings it back through callNext. Both ways
 * meet in excuteTween, which sets the direction, plays the tween and, for the last one, arms the
 * timer for doEnd. Positions are counted along the walk, so the same loop serves both directions.
 */
#include "game/anim/TweenGroupCtrl.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/anim/Laya.h"

GLOMER_REGISTER_COMPONENT(TweenGroupCtrl)

namespace {
// Rounds to the nearest millisecond: 0.0126 s gives 13, where a plain cast would give 12.
int32_t secondsToMs(float s) {
    return static_cast<int32_t>(std::lround(s * 1000.f));
}
}  // namespace

void TweenGroupCtrl::describe(Fields& f) {
    f.field("tws", tws);
    f.field("top", top);
    f.field("isSameTime", isSameTime);
    f.field("twSpace", twSpace);
}

void TweenGroupCtrl::onDestroy() {
    clearTimers();
}

void TweenGroupCtrl::clearTimers() {
    Laya::timer().clearAll(this);
    Laya::timer().clearAll(&ot_);
}

// With three slots, position 0 reads slot 0 forwards and slot 2 backwards. Null stands for both an
// empty slot and a position out of range.
ZelTweenBase* TweenGroupCtrl::atWalk(int32_t j, bool isPlayBack) const {
    const int32_t n = static_cast<int32_t>(tws.size());
    if (j < 0 || j >= n) return nullptr;
    return tws[static_cast<size_t>(isPlayBack ? n - 1 - j : j)].get();
}

// The answer depends on the direction: with two tweens followed by an empty slot it is 1 forwards
// and 2 backwards.
int32_t TweenGroupCtrl::lastWalkWithTween(bool isPlayBack) const {
    for (int32_t j = static_cast<int32_t>(tws.size()) - 1; j >= 0; --j)
        if (atWalk(j, isPlayBack)) return j;
    return -1;
}

void TweenGroupCtrl::play(std::any _data, bool isPlayBack) {
    if (Node* t = top.get()) t->setActive(true);
    clearTimers();
    data = std::move(_data);
    const int32_t last = lastWalkWithTween(isPlayBack);
    // No tween at all (or only empty slots): the group is over at once.
    if (last < 0) {
        doEnd();
        return;
    }
    float sum = 0.f;
    const int32_t n = static_cast<int32_t>(tws.size());
    for (int32_t j = 0; j < n; ++j) {
        ZelTweenBase* tw = atWalk(j, isPlayBack);
        if (!tw) continue;
        clearTween(tw);
        // Later tweens take their starting pose now, not when their turn comes, so they wait in
        // it.
        excuteStart(tw, isPlayBack);
        const float length = tw->duration + tw->delay;
        if (j == 0 || isSameTime) {
            excuteTween(tw, j == last, isPlayBack);
            sum += length;
        } else if (twSpace < 0) {
            // sum holds the lengths of the tweens before this one: lengths of 0.3, 0.2 and 0.5 s
            // start at 0, 300 and 500 ms. The parameter is j - 1 because callNext adds one.
            Laya::timer().once(secondsToMs(sum), this,
                               LayaTimer::ActionP(this, &TweenGroupCtrl::callNext),
                               std::any(TempKV{j - 1, isPlayBack}));
            sum += length;
        } else {
            // Empty slots still take up their spacing here: at 100 ms, position 2 starts at 200 ms
            // even if position 1 is empty.
            Laya::timer().once(twSpace * j, this,
                               LayaTimer::ActionP(this, &TweenGroupCtrl::callNext),
                               std::any(TempKV{j - 1, isPlayBack}));
        }
    }
}

void TweenGroupCtrl::callNext(const std::any& ob) {
    const TempKV* kv = std::any_cast<TempKV>(&ob);
    if (!kv) return;
    const int32_t j = kv->index + 1;
    ZelTweenBase* tw = atWalk(j, kv->isPlayBack);
    if (!tw) return;
    excuteTween(tw, j == lastWalkWithTween(kv->isPlayBack), kv->isPlayBack);
}

// The end is timed from the last tween's start, so 0.5 s plus a delay of 0.1 s ends the group
// after 600 ms. The tween's own OnEnd is left untouched. isRever has to be set before Play so that
// the run begins with the right direction.
void TweenGroupCtrl::excuteTween(ZelTweenBase* obj, bool isEnd, bool isPlayBack) {
    if (!obj) return;
    if (isEnd)
        Laya::timer().once(secondsToMs(obj->duration + obj->delay), &ot_,
                           LayaTimer::Action(this, &TweenGroupCtrl::doEnd));
    obj->isRever = isPlayBack;
    obj->Play();
}

// A backwards run begins at the target, so that is its starting pose.
void TweenGroupCtrl::excuteStart(ZelTweenBase* obj, bool isPlayBack) {
    if (!obj) return;
    if (isPlayBack)
        obj->SetToTarget();
    else
        obj->ResetToFrom();
}

void TweenGroupCtrl::clearTween(ZelTweenBase* tw) {
    if (tw) tw->Stop(false);
}

void TweenGroupCtrl::doEnd() {
    // A copy: the callback may replace itself.
    if (onTweensEnd) {
        const auto f = onTweensEnd;
        f(data);
    }
    // Hidden only after the callback has returned.
    if (Node* t = top.get()) t->setActive(false);
}
