#pragma once
// A small facade in the shape of a scripting-engine API: Laya.timer (timers
// per owner), Laya.Tween (millisecond tweens), Laya.MathUtil, and the
// LayaSample.glEvent bridge into the event broadcaster.
#include <any>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/scene/Ref.h"
#include "game/anim/LayaTimerUtil.h"
#include "game/anim/LayaTween.h"
#include "game/frame/EventBroader.h"

class LayaTimer {
public:
    using Action = LayaTimerUtil::Action;
    using ActionP = LayaTimerUtil::ActionP;

    LayaTimer();

    // The owner's timers, made on first use; null for no owner. A node or
    // component owner is tracked: its timers are cleared when it is destroyed.
    LayaTimerUtil* getCd(const void* obj);
    template <class T>
    LayaTimerUtil* getCd(T* obj) {
        if constexpr (std::is_base_of_v<Object, T>) {
            LayaTimerUtil* cd = getCd(static_cast<const void*>(obj));
            if (cd && obj) cd->trackOwner(static_cast<Object*>(obj)->token());
            return cd;
        } else {
            return getCd(static_cast<const void*>(obj));
        }
    }

    template <class T>
    void once(int32_t milsec, T* obj, const Action& action) {
        if (auto* cd = getCd(obj)) cd->once(milsec, action);
    }
    template <class T>
    void once(int32_t milsec, T* obj, const ActionP& action, std::any param) {
        if (auto* cd = getCd(obj)) cd->once(milsec, action, std::move(param));
    }
    template <class T>
    void loop(int32_t milsec, T* obj, const Action& action) {
        if (auto* cd = getCd(obj)) cd->loop(milsec, action);
    }
    template <class T>
    void loop(int32_t milsec, T* obj, const ActionP& action, std::any param) {
        if (auto* cd = getCd(obj)) cd->loop(milsec, action, std::move(param));
    }
    template <class T>
    void frameOnce(int32_t frame, T* obj, const Action& action) {
        if (auto* cd = getCd(obj)) cd->onceFrame(frame, action);
    }
    template <class T>
    void frameLoop(int32_t frame, T* obj, const Action& action) {
        if (auto* cd = getCd(obj)) cd->loopFrame(frame, action);
    }
    // Drops every pending timer of the owner; nothing for no owner.
    void clearAll(const void* obj);
    // Readies the owner's timers ahead of its first use, so that it allocates nothing then: its
    // entry, and a dormant timer component that getCd brings in just as it would add one.
    void prepare(const void* obj);

    // The engine's global time scale (scales every tween and millisecond timer).
    float scale() const;
    void setScale(float s);

    Node* node() const { return node_.get(); }

private:
    void ensureNode();
    Ref<Node> node_;
    std::unordered_map<const void*, Ref<LayaTimerUtil>> cds;
};

struct MathUtil {
    static float lerp(float n1, float n2, float step);
};

// Bridges event calls of the facade to the broadcaster; the target is ignored.
struct GLEvent {
    std::function<void(const std::string&, const std::any&)> events;
    std::function<void(const std::string&, const void*, const EventBroader::Listener&)> on;
    std::function<void(const std::string&, const void*, const EventBroader::Listener&)> off;
};

struct CommonData {
    int32_t newScore = 0;
};

struct LayaSample {
    static inline GLEvent glEvent;
    static inline CommonData commonData;
};

class Laya {
public:
    // Creates the timer (and its node "Laya_Timer"), installs the glEvent bridges.
    static void Init();
    static LayaTimer& timer();
    // Whether the timer exists (teardown code that must not make one).
    static bool hasTimer();
    static ::MathUtil MathUtil;
    // Millisecond tweens on the tween components; stateless.
    static inline LayaTween Tween;
    using SpaceType = ZelTweenMath::SpaceType;
    // Back to nothing (tests).
    static void Reset();
};

struct console {
    template <class T>
    static void log(const T&) {}
};
