/*
 * Keeps one LayaTimerUtil per owner address on a persistent node, and connects the glEvent
 * functions to EventBroader. Laya::timer makes the LayaTimer on first use, and getCd then finds,
 * wakes or adds the owner's component. An entry in cds may hold an empty Ref, which is how prepare
 * marks an owner that has not used its timers yet.
 */
#include "game/anim/Laya.h"

#include <algorithm>
#include <memory>

#include "engine/core/Disposers.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

namespace {
std::unique_ptr<LayaTimer>& timerRef() {
    static std::unique_ptr<LayaTimer> t;
    return t;
}
}  // namespace

::MathUtil Laya::MathUtil;

LayaTimer::LayaTimer() {
    ensureNode();
}

void LayaTimer::ensureNode() {
    if (node_) return;
    // A new scene without our node (tests clear the scene): start again.
    cds.clear();
    Node* n = Scene::get().createNode("Laya_Timer");
    Scene::get().setPersistent(*n);
    node_ = n;
}

LayaTimerUtil* LayaTimer::getCd(const void* obj) {
    if (!obj) return nullptr;
    ensureNode();
    auto it = cds.find(obj);
    if (it != cds.end() && it->second) {
        LayaTimerUtil* cd = it->second.get();
        // The address of a destroyed owner now belongs to someone else.
        if (cd->ownerGone()) {
            // Without this, callbacks of the destroyed owner would stay in the component that the
            // new owner is about to use.
            cd->clear();
            cd->trackOwner(nullptr);
        }
        return cd;
    }
    // A prepared owner takes one of the timers made ahead (they are all alike).
    LayaTimerUtil* cd = it != cds.end() ? node_->wakeComponent<LayaTimerUtil>() : nullptr;
    // Covers an unknown owner as well as an entry for which no dormant component is left.
    if (!cd) cd = node_->addComponent<LayaTimerUtil>();
    if (it != cds.end())
        it->second = cd;
    else
        cds[obj] = cd;
    return cd;
}

void LayaTimer::prepare(const void* obj) {
    if (!obj) return;
    ensureNode();
    // try_emplace leaves an existing entry alone, so preparing an owner twice adds no second
    // component.
    if (!cds.try_emplace(obj).second) return;  // known already
    node_->addDormantComponent<LayaTimerUtil>()->reserveCalls(2);
}

// Looks the owner up directly instead of through getCd, so clearing an unknown owner creates
// nothing.
void LayaTimer::clearAll(const void* obj) {
    if (!obj) return;
    auto it = cds.find(obj);
    if (it != cds.end() && it->second) it->second->clear();
}

float LayaTimer::scale() const {
    return Time::timeScale();
}
void LayaTimer::setScale(float s) {
    Time::setTimeScale(s);
}

// lerp(10, 20, 0.25) gives 12.5, and a step of 1.5 is clamped to 1 and gives 20.
float MathUtil::lerp(float n1, float n2, float step) {
    return n1 + (n2 - n1) * std::clamp(step, 0.f, 1.f);
}

void Laya::Init() {
    timerRef() = std::make_unique<LayaTimer>();
    // The key is the address of the static pointer, which stays the same when the timer is
    // replaced, so Reset can remove the entry.
    Disposers::add(&timerRef(), [] { Laya::Reset(); });
    LayaSample::glEvent.events = [](const std::string& name, const std::any& payload) {
        EventBroader::inst().BroadEvent(name, payload);
    };
    LayaSample::glEvent.on = [](const std::string& name, const void*,
                                const EventBroader::Listener& handler) {
        EventBroader::inst().AddEvent(name, handler);
    };
    LayaSample::glEvent.off = [](const std::string& name, const void*,
                                 const EventBroader::Listener& handler) {
        EventBroader::inst().RemoveEvent(name, handler);
    };
}

LayaTimer& Laya::timer() {
    if (!timerRef()) Init();
    return *timerRef();
}

bool Laya::hasTimer() {
    return timerRef() != nullptr;
}

// Leaves the glEvent functions installed, as they do not use the timer; the next call to timer()
// builds a new one.
void Laya::Reset() {
    Disposers::remove(&timerRef());
    timerRef().reset();
}
