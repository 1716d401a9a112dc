#pragma once
// Plays a list of tweens one after another (or all together), forwards or
// backwards (then in reverse order and reversed), and reports the end of the
// group. A new play cuts off the previous one; tweens already started run on.
#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/anim/ZelTweenBase.h"

class TweenGroupCtrl : public Component {
    GLOMER_COMPONENT(TweenGroupCtrl)
public:
    // The parameter of a scheduled step: the walk position before the tween to start.
    struct TempKV {
        int32_t index = 0;
        bool isPlayBack = false;
    };

    std::any data;                                     // handed back to onTweensEnd
    std::function<void(const std::any&)> onTweensEnd;  // the group ended
    std::vector<Ref<ZelTweenBase>> tws;                // in play order; empty slots allowed
    Ref<Node> top;                                     // shown while the group plays
    bool isSameTime = false;                           // start every tween at once
    // Milliseconds between starts; negative: each starts when the ones before it
    // have run their duration and delay.
    int32_t twSpace = -1;

    void play(std::any _data, bool isPlayBack = false);
    void callNext(const std::any& ob);
    virtual void excuteTween(ZelTweenBase* obj, bool isEnd, bool isPlayBack);
    virtual void excuteStart(ZelTweenBase* obj, bool isPlayBack);
    // Stops `tw` without its end callback.
    void clearTween(ZelTweenBase* tw);
    void doEnd();

    void describe(Fields& f) override;
    void onDestroy() override;

private:
    // The tween at walk position j (forwards: list order; backwards: from the last).
    ZelTweenBase* atWalk(int32_t j, bool isPlayBack) const;
    // The walk position of the last slot that holds a tween; -1 for none.
    int32_t lastWalkWithTween(bool isPlayBack) const;
    void clearTimers();

    Object ot_;  // owns the end timer, apart from the group's own step timers
};
