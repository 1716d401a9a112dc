/*
 * Counts curSecond down in update and reports the end through end(). Starting, continuing and
 * looping all work on the same few fields, so a handler may restart the countdown.
 */
#include "game/ui/widgets/CutDown.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(CutDown)

void CutDown::describe(Fields& f) {
    f.field("isRealTime", isRealTime);
    f.field("second", second);
    f.field("curSecond", curSecond);
    f.field("isLoop", isLoop);
    f.field("isStop", isStop);
}

float CutDown::now() {
    return float(Time::realtimeSinceStartup());
}

void CutDown::StartCutDown(float s, bool loop) {
    isLoop = loop;
    // A time that is not finite counts as 0 and ends at once.
    second = curSecond = std::isfinite(s) ? s : 0.f;
    isStop = false;
    if (isRealTime) startTime = now();
    DoStart();
    if (curSecond <= 0.f) {
        // Nothing to count: it is over now (a loop of no length would end every frame).
        isStop = true;
        end();
    }
}

void CutDown::_startTime() {
    isStop = false;
    // Moves the clock's mark to now, so that the time spent stopped is not subtracted.
    if (isRealTime) startTime = now();
}

void CutDown::realTimeLogic() {
    const float t = now();
    // With the mark at 10.0 and the clock at 10.5, 3 seconds become 2.5.
    curSecond -= t - startTime;
    startTime = tempTime = t;
}

void CutDown::end() {
    DoTimeEnd();
    if (OnTimeEnd) OnTimeEnd(this);
}

void CutDown::update() {
    if (isStop) return;
    if (curSecond <= 0.f) {
        isStop = true;
        return;
    }
    DoTimeChange();
    if (isRealTime)
        realTimeLogic();
    else
        curSecond -= Time::deltaTime();
    if (curSecond <= 0.f) {
        // Settled before end(), so that a StartCutDown made by a handler is not overwritten.
        if (isLoop)
            curSecond = second;
        else
            isStop = true;
        end();
    }
}
