/*
 * Counts frames while open and calls doUpdate() once per period.
 */
#include "game/frame/UpdateChecker.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(UpdateChecker)

void UpdateChecker::describe(Fields& f) {
    f.field("selfTf", selfTf);
    f.field("checkTime", checkTime);
    f.field("isOpen", isOpen);
}

void UpdateChecker::update() {
    if (!isOpen) return;
    ++curTime;
    const int32_t period = checkTime < 1 ? 1 : checkTime;
    // With checkTime 4, doUpdate() runs on the 4th, 8th and 12th update after open(), not on the
    // first.
    if (curTime % period == 0) {
        curTime = 0;
        doUpdate();
    }
}

void UpdateChecker::open() {
    curTime = 0;
    isOpen = true;
    doOpen();
}

void UpdateChecker::stop() {
    isOpen = false;
    doStop();
}
