#include "game/ball/ActorAniBase.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/anim/Laya.h"

ZelTweenNumber* ActorAniBase::Clock::get() {
    if (ZelTweenNumber* tw = selfTw.get()) return tw;
    // First use, or the scene was cleared (tests): a new node that outlives scene changes.
    Node* n = Scene::get().createNode(nodeName);
    Scene::get().setPersistent(*n);
    selfTwObj = n;
    ZelTweenNumber* tw = n->addComponent<ZelTweenNumber>();
    selfTw = tw;
    user = nullptr;
    return tw;
}

ActorAniBase::~ActorAniBase() {
    // The shared clock must not call into an animation that is gone.
    if (clock_ && clock_->user == this) {
        if (ZelTweenNumber* tw = clock_->selfTw.get()) {
            tw->Stop(false);
            tw->DisplayLogic = nullptr;
            tw->OnEnd = nullptr;
        }
        clock_->user = nullptr;
    }
    clearTimers();
}

void ActorAniBase::attach(Node* ballGo, Node* actorGo, Node*) {
    // A ball caught in the middle of a pose keeps the rest it had.
    if (ballGo && (ballGo != transform.get() || !_isPlaying)) restPos = ballGo->localPosition();
    transform = ballGo;
    actorTf = actorGo;
    // The clock steps before the sampler in a frame, so each frame shows its own progress.
    if (clock_) clock_->get();
    Laya::timer().getCd(static_cast<const void*>(this));
}

float ActorAniBase::getProgress(const float* table, size_t n, float p) {
    if (n == 0) return 0.f;
    if (p >= 1.f) return table[n - 1];
    if (p < 0.f) return table[0];
    const float x = static_cast<float>(n - 1) * p;
    const float i = std::floor(x);
    const size_t k = static_cast<size_t>(i);
    if (k + 1 >= n) return table[n - 1];
    const float t = x - i;
    return table[k] + (table[k + 1] - table[k]) * t;
}

void ActorAniBase::beginPlay() {
    _isPlaying = true;
    ++plays_;
    clearTimers();
}

void ActorAniBase::endPlay() {
    const uint32_t mine = plays_;
    if (OnEndEvent) OnEndEvent();
    if (plays_ == mine) finish();
}

void ActorAniBase::clearTimers() {
    if (Laya::hasTimer()) Laya::timer().clearAll(this);
}

void ActorAniBase::startClock(int ms, bool withLoop) {
    if (withLoop) Laya::timer().frameLoop(1, this, LayaTimer::Action(this, &ActorAniBase::onFrame));
    ZelTweenNumber* tw = clock_ ? clock_->get() : nullptr;
    if (!tw) return;
    clock_->user = this;
    tw->from = 0.f;
    tw->to = 1.f;
    tw->easeType = ZelTweenMath::EaseType::Line;
    tw->playType = ZelTweenMath::PlayType::Onece;
    tw->isRever = false;
    tw->DisplayLogic = [this](ZelTweenNumber*, float v) { p = v; };
    tw->Play(static_cast<float>(ms) / 1000.f, [this](ZelTweenBase*) { onClockEnd(); });
    // The first pose now, not a frame later.
    if (withLoop) sample();
}

void ActorAniBase::pose(float lift, float scaleXZ, float scaleY) {
    Node* ball = transform.get();
    if (!ball) return;
    glm::vec3 pos = restPos;
    pos.y = restPos.y * scaleY + lift;
    ball->setLocalPosition(pos);
    ball->setLocalScale({scaleXZ, scaleY, scaleXZ});
}

void ActorAniBase::finish() {
    clearTimers();
    _isPlaying = false;
    if (Node* ball = transform.get()) {
        ball->setLocalPosition(restPos);
        ball->setLocalScale({1.f, 1.f, 1.f});
    }
}
