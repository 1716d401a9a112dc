#pragma once
// The controller of the player's ball. It binds the ball's node to the ball's
// data, its movement, its contact dispatcher and magnet, its animations, its
// effects and the blocks stuck to it. Track pieces and the contact dispatcher
// report what the ball met; the controller decides the outcome: grow, lose
// blocks, die, pick up a power-up, sink into a hole or finish the level. Once
// a second it runs the power-up times down and asks the track builder for the
// next module.
//
// A ball dies at most once per life: a death, a hit or a contact that comes
// after the death, during the flattening or after the end point does nothing.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Ref.h"
#include "game/ball/IActorAni.h"
#include "game/ball/IActorBeCollideAni.h"
#include "game/ball/ICoinCollecter.h"
#include "game/ball/IEffectFollower.h"
#include "game/track/TrackActor.h"

class ActorData;
class AbsorbComponent;
class ColliderChecker;
class HoleComponent;
class Mover;
class YAxieChecker;

class Actor : public TrackActor {
public:
    static constexpr const char* OnGetAbsorb = "OnGetAbsorb";
    static constexpr const char* OnGetDouble = "OnGetDouble";
    static constexpr const char* OnGetProtectd = "OnGetProtectd";
    static constexpr const char* OnDead = "OnDead";
    static constexpr const char* OnEndPoint = "OnEndPoint";
    static constexpr const char* kActorToken = "actor_1";

    Actor();
    ~Actor() override;
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    bool hasEvent = false;
    Ref<Node> ballGo;
    Ref<Node> transform;
    ActorData* data = nullptr;
    bool isDead = false;
    Ref<Mover> mover;
    Ref<ColliderChecker> colChecker;
    Ref<AbsorbComponent> absorbCom;
    Ref<YAxieChecker> yChecker;
    std::unique_ptr<ICoinCollecter> coinCollecter;
    Ref<HoleComponent> holeCom;
    std::unique_ptr<IActorAni> startAni, endAni, flaserAni;
    std::unique_ptr<IActorBeCollideAni> beCollideAni;
    IEffectFollower* effFollower = nullptr;
    float absorbTime = 0;
    float doubleTime = 0;
    float protectedTime = 0;
    int32_t shakeTime = 10;
    bool isClickBtn = false;
    // The ball has rolled through the end gate; nothing can hurt it any more.
    bool isFinish = false;

    // TrackActor: the actor node (none between death and revive).
    Node* actorGo() const override { return actorGo_.get(); }
    void attach(Node* go) override { attach(go, data); }
    void playStartAni() override;

    void attach(Node* go, ActorData* _data);
    void reset(bool isRestart);
    void play();
    void playEndAni(std::function<void()> onEnd);

    bool isCanMove() const;
    bool isPlaying() const;
    bool isBeProtected() const { return protectedTime > 0; }
    // Alive and not finishing: contacts and hits still count.
    bool isInPlay() const { return !isDead && !isFinish; }
    // The scene root the world moves by.
    Node* sceneRoot() const;

    void addCoin(Node* coinGo);
    void getAbsorb();
    void getDouble();
    void getProtected(float seconds);
    void subCubes(float x, float y, float z);
    void crashOb(float x, float y, float z);
    void crashShiBi(float x, float y, float z);
    void crashDieLuo(float x, float y, float z);
    void crashHill(float x, float y, float z);
    void crashSlider(float x, float y, float z);
    void beFlaser(bool _isDead, float x, float y, float z);
    void beDead(bool isOtherDeadStatusComeIn);
    void destroy();
    void revive();
    void enterEndPoint();
    void enterHole(HoleComponent* hole);
    void enterRamp();
    void leaveRamp();
    void enterSlider();
    void leaveSlider();
    void enterRill();
    void stopCom();
    void playMagnetSe();
    void stopMagnetSe();

    // Listeners (public for the tests that drive them directly).
    void onSecond();
    void onSizeChange(const std::any& scd);
    void onSpeedChange(const std::any& speedData);
    void onXchange(const std::any& x);
    void onCloseLoading(const std::any&);

private:
    void registEvent();
    void unregistEvent();
    // The once-a-second clock starts again with every run, so that a run's seconds
    // fall on the same frames whatever came before it (a replayed run meets them too).
    void restartSecondClock();
    void onTestStop(const std::any&);
    // Points the parts at the actor node `go` (a new run or a revive).
    void bind(Node* go);
    void feedback();
    // The effect follower while its node lives.
    IEffectFollower* eff() const;

    Ref<Node> actorGo_;
    Ref<Node> lockGo_;
    std::unique_ptr<ActorData> ownData_;
    // The death has been carried out (the node is back in its pool).
    bool deathDone_ = false;
    // The owner of the once-a-second timer (apart from the ball's other timers).
    char secondClock_ = 0;
};
