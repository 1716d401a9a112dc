/*
 * Runs a move on each node of a list and reports once the last one is done. play resets the timers
 * and start flags, puts the nodes in their start state, then starts them at once or by timer. A
 * node's end callback from nextAfter can also start its successor, and the flags in started_ let
 * only the first of the two starts count. Derived groups override excuteStart and excuteTween and
 * arrange the call of doEnd for the last node.
 */
#include "game/anim/TweenGroupBase.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/anim/Laya.h"

GLOMER_REGISTER_COMPONENT(TweenGroupBase)

void TweenGroupBase::describe(Fields& f) {
    f.field("top", top);
    f.field("isSameTime", isSameTime);
    f.field("delayOne", delayOne);
    f.field("twTime", twTime);
    f.field("twSpace", twSpace);
    f.enumField("twType", twType);
    f.field("tws", tws);
}

void TweenGroupBase::onDestroy() {
    clearTimers();
}

// Step timers belong to this object and the end timer to ot_, so both owners are cleared;
// otherwise an old end could cut into a new play.
void TweenGroupBase::clearTimers() {
    Laya::timer().clearAll(this);
    Laya::timer().clearAll(&ot_);
}

void TweenGroupBase::addTweenObj(Node* obj) {
    if (!obj) return;
    for (const Ref<Node>& r : tws)
        if (r.get() == obj) return;
    tws.emplace_back(obj);
}

// Trailing empty slots do not count: with two nodes and then an empty slot the result is 1, so the
// second node ends the group.
int32_t TweenGroupBase::lastWithNode() const {
    for (int32_t i = static_cast<int32_t>(tws.size()) - 1; i >= 0; --i)
        if (tws[static_cast<size_t>(i)]) return i;
    return -1;
}

void TweenGroupBase::play(std::any _data) {
    if (Node* t = top.get()) t->setActive(true);
    clearTimers();
    data = std::move(_data);
    started_.assign(tws.size(), 0);
    if (lastWithNode() < 0) {
        doEnd();
        return;
    }
    const int32_t n = static_cast<int32_t>(tws.size());
    for (int32_t ind = 0; ind < n; ++ind) {
        Node* node = tws[static_cast<size_t>(ind)].get();
        if (!node) continue;
        // The old tween stops first, or it would go on writing over the start state and its end
        // callback could start a node of this play.
        clearTween(node);
        excuteStart(node);
        if (ind == 0 || isSameTime)
            startAt(ind);
        else
            Laya::timer().once(twSpace * ind, this,
                               LayaTimer::ActionP(this, &TweenGroupBase::onStep),
                               std::any(ind - 1));
    }
}

void TweenGroupBase::onStep(const std::any& ob) {
    if (const int32_t* i = std::any_cast<int32_t>(&ob)) callNext(*i);
}

void TweenGroupBase::callNext(int32_t _index) {
    startAt(_index + 1);
}

// A node's timer still fires after the chain has started it, and the flag makes that second start
// do nothing. Both sizes are checked because a node added after play has no flag yet. Past the
// last slot there is nothing to start.
void TweenGroupBase::startAt(int32_t ind) {
    if (ind < 0 || ind >= static_cast<int32_t>(tws.size()) ||
        ind >= static_cast<int32_t>(started_.size()))
        return;
    Node* node = tws[static_cast<size_t>(ind)].get();
    if (!node || started_[static_cast<size_t>(ind)]) return;
    started_[static_cast<size_t>(ind)] = 1;
    excuteTween(node, ind == lastWithNode(), ind);
}

LayaTween::EndFn TweenGroupBase::nextAfter(int32_t ind) {
    // The tween sits on the node and may outlast the group, so the group is looked up again when
    // the callback runs.
    Ref<TweenGroupBase> self(this);
    return [self, ind] {
        if (TweenGroupBase* g = self.get()) g->callNext(ind);
    };
}

void TweenGroupBase::excuteTween(Node*, bool isEnd, int32_t) {
    // A bare group moves nothing; it still ends.
    if (isEnd) doEnd();
}

void TweenGroupBase::excuteStart(Node*) {}

void TweenGroupBase::clearTween(Node* obj) {
    Laya::Tween.clearAll(obj);
}

void TweenGroupBase::doEnd() {
    if (onTweensEnd) {
        // The copy keeps the function alive if the callback assigns a new onTweensEnd while it
        // runs.
        const auto f = onTweensEnd;
        f(data);
    }
    if (Node* t = top.get()) t->setActive(false);
}
