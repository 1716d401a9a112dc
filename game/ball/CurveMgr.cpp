/*
 * Eases the world bend towards a random target. setCurve draws the target and opens the updates,
 * and each update then moves curveCur and writes it to the bend controller, until it is near
 * enough to close again.
 */
#include "game/ball/CurveMgr.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/render/WorldBend.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/frame/GlomerEntry.h"

GLOMER_REGISTER_COMPONENT(CurveMgr)

void CurveMgr::describe(Fields& f) {
    f.field("curveX", curveX);
    f.field("curveY", curveY);
    f.field("curveStep", curveStep);
    f.field("isOpen", isOpen);
    f.field("curveCur", curveCur);
    f.field("targetCur", targetCur);
}

void CurveMgr::awake() {
    inst = this;
}

void CurveMgr::onDestroy() {
    if (inst == this) inst = nullptr;
}

WorldBend* CurveMgr::controller() {
    if (WorldBend* c = GlomerEntry::curveCtrl.get()) return c;
    return WorldBend::active();
}

void CurveMgr::setCurve() {
    isOpen = true;
    // Starts from the bend now in force, so the first step makes no jump.
    if (const WorldBend* c = controller()) curveCur = {c->sideways(), c->vertical()};
    targetCur = {Random::range(curveX.x, curveX.y), Random::range(curveY.x, curveY.y)};
}

void CurveMgr::update() {
    if (!isOpen) return;
    // The gap shrinks by a share and never quite closes: from 2 it goes to 1.98, and with a step
    // of 0.01 needs about 370 frames to reach the 0.05 that ends the move.
    curveCur += (targetCur - curveCur) * curveStep;
    if (WorldBend* c = controller()) {
        c->setSideways(curveCur.x);
        c->setVertical(curveCur.y);
    }
    if (glm::distance(curveCur, targetCur) <= 0.05f) isOpen = false;
}
