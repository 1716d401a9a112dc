/*
 * Holds an owner's timers in eight tables (once or loop, milliseconds or frames, with or without a
 * parameter) and runs those that are due on each update. Registration goes through addPlain or
 * addParam, and update calls pass, which walks the tables in a fixed order. Callbacks may add or
 * clear timers while a pass runs, so entries are only marked dead at that point and compact
 * removes them afterwards.
 */
#include "game/anim/LayaTimerUtil.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(LayaTimerUtil)

void LayaTimerUtil::addPlain(std::vector<Plain>& table, const Action& a, int32_t time,
                             int32_t interval) {
    // Empty callbacks are turned away here, so passPlain can call an entry without testing it.
    if (!a) return;
    for (Plain& p : table) {
        // Registering an equal callback again restarts its entry: once(100, f) followed by
        // once(300, f) leaves one call with 300 ms to go. Dead entries are passed over, so a timer
        // set after a clear gets a new entry.
        if (!p.dead && p.cb == a) {
            p.remaining = time;
            p.interval = interval;
            return;
        }
    }
    table.push_back({a, time, interval, false});
}

// Unlike addPlain, a repeated callback gains a further call instead of restarting, so the same
// callback can wait with several parameters, each with its own time.
void LayaTimerUtil::addParam(std::vector<WithParam>& table, const ActionP& a, int32_t time,
                             int32_t interval, std::any param) {
    if (!a) return;
    for (WithParam& w : table) {
        if (!w.dead && w.cb == a) {
            w.calls.push_back({time, interval, std::move(param), false});
            return;
        }
    }
    table.push_back({a, {TempTO{time, interval, std::move(param), false}}, false});
}

// The registration methods differ only in the table they pick. The delay is also the interval, so
// a loop first runs after one full interval.
void LayaTimerUtil::once(int32_t ms, const Action& a) {
    addPlain(OnceCall, a, ms, ms);
}
void LayaTimerUtil::once(int32_t ms, const ActionP& a, std::any p) {
    addParam(OnceCall2, a, ms, ms, std::move(p));
}
void LayaTimerUtil::loop(int32_t ms, const Action& a) {
    addPlain(LoopCall, a, ms, ms);
}
void LayaTimerUtil::loop(int32_t ms, const ActionP& a, std::any p) {
    addParam(LoopCall2, a, ms, ms, std::move(p));
}
void LayaTimerUtil::onceFrame(int32_t f, const Action& a) {
    addPlain(FrameOnceCall, a, f, f);
}
void LayaTimerUtil::onceFrame(int32_t f, const ActionP& a, std::any p) {
    addParam(FrameOnceCall2, a, f, f, std::move(p));
}
void LayaTimerUtil::loopFrame(int32_t f, const Action& a) {
    addPlain(FrameLoopCall, a, f, f);
}
void LayaTimerUtil::loopFrame(int32_t f, const ActionP& a, std::any p) {
    addParam(FrameLoopCall2, a, f, f, std::move(p));
}

void LayaTimerUtil::clear() {
    for (auto* t : {&OnceCall, &LoopCall, &FrameOnceCall, &FrameLoopCall})
        for (Plain& p : *t) p.dead = true;
    for (auto* t : {&OnceCall2, &LoopCall2, &FrameOnceCall2, &FrameLoopCall2})
        for (WithParam& w : *t) w.dead = true;
    // Erasing during a pass would shift entries under its loops, so the dead ones then wait for
    // the end of pass.
    if (passing_ == 0) compact();
}

// An entry with parameters counts once for each call in its list.
size_t LayaTimerUtil::pendingCount() const {
    size_t n = 0;
    for (auto* t : {&OnceCall, &LoopCall, &FrameOnceCall, &FrameLoopCall})
        for (const Plain& p : *t) n += p.dead ? 0 : 1;
    for (auto* t : {&OnceCall2, &LoopCall2, &FrameOnceCall2, &FrameLoopCall2})
        for (const WithParam& w : *t)
            if (!w.dead) n += w.calls.size();
    return n;
}

bool LayaTimerUtil::empty() const {
    return pendingCount() == 0;
}

// Must not run while a pass is walking the tables. The survivors keep their order, and with it the
// order in which they fire.
void LayaTimerUtil::compact() {
    for (auto* t : {&OnceCall, &LoopCall, &FrameOnceCall, &FrameLoopCall})
        t->erase(std::remove_if(t->begin(), t->end(), [](const Plain& p) { return p.dead; }),
                 t->end());
    for (auto* t : {&OnceCall2, &LoopCall2, &FrameOnceCall2, &FrameLoopCall2})
        t->erase(std::remove_if(t->begin(), t->end(), [](const WithParam& w) { return w.dead; }),
                 t->end());
}

void LayaTimerUtil::passPlain(std::vector<Plain>& table, bool loop, bool frames, int32_t msStep) {
    const size_t n = table.size();  // callbacks added during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        if (table[i].dead) continue;
        bool fire;
        if (frames) {
            // A count of 3 goes to 2, then to 1, and fires on the third pass; 1 or less fires on
            // this one.
            fire = table[i].remaining < 2;
            if (!fire) --table[i].remaining;
        } else {
            // With 20 ms left and steps of 16 ms, the first pass leaves 4 and the second reaches
            // -12 and fires.
            const int32_t t = table[i].remaining - msStep;
            fire = t <= 0;
            if (!fire) table[i].remaining = t;
        }
        if (!fire) continue;
        const Action cb = table[i].cb;  // the table may grow while it runs
        cb();
        if (ownerGone()) return;
        // Fetched again by index, since the callback may have made the table reallocate.
        Plain& e = table[i];
        if (e.dead) continue;  // cleared by its own callback: stays cleared
        // The interval is read after the call, so a loop that registered itself again with another
        // interval goes on with the new one.
        if (loop)
            e.remaining = e.interval;  // no carry of the overshoot
        else
            e.dead = true;  // a one-shot that re-registered itself still ends here
    }
}

void LayaTimerUtil::passParam(std::vector<WithParam>& table, bool loop, bool frames,
                              int32_t msStep) {
    const size_t n = table.size();
    for (size_t i = 0; i < n; ++i) {
        if (table[i].dead) continue;
        // Calls that the callback adds to its own entry wait for the next pass.
        const size_t m = table[i].calls.size();
        for (size_t k = 0; k < m && !table[i].dead; ++k) {
            TempTO& call = table[i].calls[k];
            if (call.done) continue;
            bool fire;
            if (frames) {
                fire = call.time < 2;
                if (!fire) --call.time;
            } else {
                call.time -= msStep;
                fire = call.time <= 0;
            }
            if (!fire) continue;
            const ActionP cb = table[i].cb;
            const std::any param = call.objs;
            // Settled before the callback runs, unlike in passPlain: call refers into a vector
            // that may reallocate if the callback registers itself again.
            if (loop)
                call.time = call.interval;
            else
                call.done = true;
            cb(param);
            if (ownerGone()) return;
        }
        WithParam& w = table[i];
        // Finished calls are erased after the loop so that its indexes stay valid. A call added by
        // the callback itself survives, so a one-shot with a parameter can register itself again.
        w.calls.erase(
            std::remove_if(w.calls.begin(), w.calls.end(), [](const TempTO& c) { return c.done; }),
            w.calls.end());
        if (w.calls.empty()) w.dead = true;
    }
}

void LayaTimerUtil::pass(int32_t msStep) {
    if (ownerGone()) {
        clear();
        return;
    }
    // A counter rather than a flag, so a pass started inside a callback leaves the compacting to
    // the outer one.
    ++passing_;
    // The order is visible to callbacks: a timer added to a later table is still reached in this
    // pass, so a frame timer of 1 set by a millisecond callback fires in the same update.
    passPlain(OnceCall, false, false, msStep);
    passParam(OnceCall2, false, false, msStep);
    passPlain(LoopCall, true, false, msStep);
    passParam(LoopCall2, true, false, msStep);
    passPlain(FrameOnceCall, false, true, msStep);
    passParam(FrameOnceCall2, false, true, msStep);
    passPlain(FrameLoopCall, true, true, msStep);
    passParam(FrameLoopCall2, true, true, msStep);
    // Lowered before the owner is tested, so that clear can compact at once.
    --passing_;
    if (ownerGone()) {
        clear();
        return;
    }
    if (passing_ == 0) compact();
}

void LayaTimerUtil::update() {
    // Converts seconds to whole milliseconds, dropping the fraction: 0.0167 s becomes 16. Frame
    // timers ignore this step and count passes.
    pass(static_cast<int32_t>(Time::deltaTime() * 1000.f));
}
