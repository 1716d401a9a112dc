#pragma once
// An older group: moves or scales a list of scene nodes through Laya.Tween,
// one after another (twSpace ms apart, or as soon as the previous node's move
// ends, whichever comes first) or all together. Each node starts once per
// play. Derived groups say what a node's start state and move are.
#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/anim/LayaTween.h"

class TweenGroupBase : public Component {
    GLOMER_COMPONENT(TweenGroupBase)
public:
    std::function<void(const std::any&)> onTweensEnd;
    std::any data;
    Ref<Node> top;             // shown while the group plays
    bool isSameTime = false;   // start every node at once
    int32_t delayOne = 0;      // ms, delay of each node's tween
    int32_t twTime = 0;        // ms, duration of each node's tween
    int32_t twSpace = 0;       // ms between starts
    Ease twType = Ease::line;  // kept for scenes; the moves use backOut
    std::vector<Ref<Node>> tws;

    // Appends a node unless it is in the list already.
    void addTweenObj(Node* obj);
    void play(std::any _data);
    virtual void excuteTween(Node* obj, bool isEnd, int32_t ind);
    virtual void excuteStart(Node* obj);
    // Starts the node after `_index`, when there is one and it has not started yet.
    void callNext(int32_t _index);
    // Stops the node's tweens without their end callbacks.
    void clearTween(Node* obj);
    void doEnd();

    void describe(Fields& f) override;
    void onDestroy() override;

protected:
    // The owner of the end timer.
    Object* endOwner() { return &ot_; }
    // The end of a node's move: chain on to the next node.
    LayaTween::EndFn nextAfter(int32_t ind);

private:
    void startAt(int32_t ind);
    void onStep(const std::any& ob);
    int32_t lastWithNode() const;
    void clearTimers();

    Object ot_;
    std::vector<char> started_;
};
