#pragma once
// A countdown from `second` to zero, by the frame's fixed time step or by real
// time; at zero it raises OnTimeEnd and either stops or, looping, starts
// again. Derived countdowns show it through DoStart, DoTimeEnd and DoTimeChange.
#include <functional>

#include "engine/scene/Component.h"

class CutDown : public Component {
    GLOMER_COMPONENT(CutDown)
public:
    bool isRealTime = false;
    std::function<void(CutDown*)> OnTimeEnd;
    float second = 0.f;
    float curSecond = 0.f;
    bool isLoop = false;
    bool isStop = true;
    float startTime = 0.f;
    float tempTime = 0.f;

    void describe(Fields& f) override;
    void update() override;

    // A start at 0 seconds (or less) ends at once: DoTimeEnd and OnTimeEnd, then stopped.
    void StartCutDown(float second, bool isLoop = false);
    void _startTime();
    void Continue() { _startTime(); }
    void Stop() { isStop = true; }
    int32_t GetTime() const { return int32_t(curSecond); }
    bool IsStop() const { return isStop; }
    void realTimeLogic();

    // Real seconds since the app started (the real-time mode's clock).
    static float now();

protected:
    virtual void DoStart() {}
    virtual void DoTimeEnd() {}
    virtual void DoTimeChange() {}
    void end();
};
