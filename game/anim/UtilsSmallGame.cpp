/*
 * Plays small icon effects by walking a table of timed steps, one tween per step. Each step's end
 * callback starts the next index, and running past the table calls the end action. Shakes walk
 * their table once, while breathing starts itself again from that end action. The only state is
 * what the callbacks carry, so stopping the icon's tweens without their callbacks breaks the
 * chain.
 */
#include "game/anim/UtilsSmallGame.h"

#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "game/anim/Laya.h"
#include "game/anim/ZelTweenRot.h"
#include "game/anim/ZelTweenScale.h"

// Each time is the length of a step, not a moment: the six steps add up to 580 ms. The last angle
// is 0, so the icon ends upright.
const std::vector<UtilsSmallGame::TempKeyValue> UtilsSmallGame::shakeRots = {
    {160, -10.f}, {140, 8.f}, {120, -6.f}, {80, 3.f}, {60, -1.f}, {20, 0.f}};

const std::vector<UtilsSmallGame::TempKeyValue> UtilsSmallGame::shakeRotsStrong = {
    {100, -10.f}, {100, 10.f}, {100, -10.f}, {100, 10.f}, {100, -10.f}, {100, 10.f},
    {100, -10.f}, {100, 10.f}, {80, -9.f},   {80, 8.f},   {70, -7.f},   {70, 6.f},
    {50, -5.f},   {50, 4.f},   {30, -3.f},   {30, 2.f},   {20, -1.f},   {20, 0.f}};

// One breath takes 1200 ms. An icon already at scale 1 holds still for the first 600 ms.
const std::vector<UtilsSmallGame::TempKeyValue> UtilsSmallGame::breathLightScales = {{600, 1.f},
                                                                                     {600, 0.9f}};

void UtilsSmallGame::shakeIcon(Node* icon, EndFn endCallBack) {
    if (!icon) return;
    // Ends a shake still in progress, whose end callback is then not called.
    Laya::Tween.clearAll(icon);
    _shakeToNext(icon, shakeRots, 0, std::move(endCallBack));
}

void UtilsSmallGame::shakeIconStrong(Node* icon, EndFn endCallBack) {
    if (!icon) return;
    Laya::Tween.clearAll(icon);
    _shakeToNext(icon, shakeRotsStrong, 0, std::move(endCallBack));
}

void UtilsSmallGame::_shakeToNext(Node* icon, const std::vector<TempKeyValue>& shakes, size_t ind,
                                  EndFn endAct) {
    if (!icon) return;
    if (ind >= shakes.size()) {
        if (endAct) endAct();
        return;
    }
    const TempKeyValue& kv = shakes[ind];
    Ref<Node> self(icon);
    // The callback keeps only the table's address, so the table must outlive the shake, as the
    // static ones do.
    const std::vector<TempKeyValue>* table = &shakes;
    ZelTweenRot::RotateTo(
        icon, glm::vec3(0.f, 0.f, kv.v), static_cast<float>(kv.t) / 1000.f,
        [self, table, ind, endAct](ZelTweenBase*) {
            if (Node* n = self.get()) _shakeToNext(n, *table, ind + 1, endAct);
        },
        0.f, ZelTweenBase::SpaceType::Local, ZelTweenBase::EaseType::Line);
}

// With times 3, the count left after each breath is 2, 1 and 0, and endCallBack runs at 0. A value
// of 0 still gives one breath. With -1 the test comes before the countdown, so endCallBack is
// passed along but not called.
void UtilsSmallGame::breathLight(Node* icon, int32_t times, EndFn endCallBack) {
    if (!icon) return;
    Laya::Tween.clearAll(icon);
    Ref<Node> self(icon);
    _scaleToNext(icon, breathLightScales, 0, [self, times, endCallBack] {
        Node* n = self.get();
        if (!n) return;
        if (times == -1) {
            breathLight(n, -1, endCallBack);
            return;
        }
        const int32_t left = times - 1;
        if (left <= 0) {
            if (endCallBack) endCallBack();
        } else {
            breathLight(n, left, endCallBack);
        }
    });
}

void UtilsSmallGame::_scaleToNext(Node* icon, const std::vector<TempKeyValue>& scales, size_t ind,
                                  EndFn endAct) {
    if (!icon) return;
    if (ind >= scales.size()) {
        if (endAct) endAct();
        return;
    }
    const TempKeyValue& kv = scales[ind];
    Ref<Node> self(icon);
    const std::vector<TempKeyValue>* table = &scales;
    // z is driven to 1 along with the pulse in x and y.
    ZelTweenScale::Scale(
        icon, glm::vec3(kv.v, kv.v, 1.f), static_cast<float>(kv.t) / 1000.f,
        [self, table, ind, endAct](ZelTweenBase*) {
            if (Node* n = self.get()) _scaleToNext(n, *table, ind + 1, endAct);
        },
        0.f, ZelTweenBase::EaseType::Line);
}

void UtilsSmallGame::stopBreathLight(Node* icon, float scale) {
    if (!icon) return;
    // Must come before the scale is set, or the running tween would overwrite it and the chain
    // would go on.
    Laya::Tween.clearAll(icon);
    const float rest = scale == -1.f ? 1.f : scale;
    const glm::vec3 s = icon->localScale();
    icon->setLocalScale({rest, rest, s.z});
}
