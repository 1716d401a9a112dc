#include "game/ball/Actor.h"

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/scene/Scene.h"
#include "game/anim/Laya.h"
#include "game/ball/AbsorbComponent.h"
#include "game/ball/ActorData.h"
#include "game/ball/ActorExtCtrlData.h"
#include "game/ball/ActorParts.h"
#include "game/ball/ColliderChecker.h"
#include "game/ball/GameInput.h"
#include "game/ball/Mover.h"
#include "game/ball/SizeChangeData.h"
#include "game/ball/SpeedData.h"
#include "game/ball/YAxieChecker.h"
#include "game/device/ShakeManager.h"
#include "game/device/SoundManager.h"
#include "game/device/SoundType.h"
#include "game/frame/EventBroader.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/LvlMgr.h"
#include "game/track/RundleNodePoolManager.h"
#include "game/track/SceneViewMgr.h"
#include "game/track/objects/HoleComponent.h"

namespace {

GameMgr* gameMgr() {
    return GlomerEntry::gameMgr ? &*GlomerEntry::gameMgr : nullptr;
}

void shake(int64_t ms) {
    ShakeManager::inst().Shake(ms);
}

void sound(const char* name, bool loop = false) {
    SoundManager::inst().PlaySe(name, loop);
}

void broadcast(const char* name, const std::any& payload = {}) {
    EventBroader::inst().BroadEvent(name, payload);
}

const char* const kTestStop = "TEST_STOP";
const char* const kCloseLoading = "close_loading";

}  // namespace

Actor::Actor() : ownData_(std::make_unique<ActorData>()) {
    data = ownData_.get();
    shakeTime = 10;
    EventBroader::inst().AddEvent(kTestStop, EventBroader::Listener(this, &Actor::onTestStop));
}

Actor::~Actor() {
    if (EventBroader::exists()) {
        EventBroader::inst().RemoveEvent(kTestStop,
                                         EventBroader::Listener(this, &Actor::onTestStop));
    }
    unregistEvent();
}

// ---- binding ----

IEffectFollower* Actor::eff() const {
    // The follower lives on lockGo; gone with it.
    return lockGo_ ? effFollower : nullptr;
}

Node* Actor::sceneRoot() const {
    return GameSceneMgr::exists() ? GameSceneMgr::inst().scene.get() : nullptr;
}

void Actor::bind(Node* go) {
    actorGo_ = go;
    transform = go;
    ballGo = go ? go->child(0) : nullptr;
    if (!go) return;
    if (!ballGo) Log::error("ball: '{}' has no child for the visible ball", go->name());
    Mover* m = go->getOrAddComponent<Mover>();
    mover = m;
    m->attach(this);
    ColliderChecker* c = go->getOrAddComponent<ColliderChecker>();
    colChecker = c;
    c->attach(this);
    AbsorbComponent* a = go->getOrAddComponent<AbsorbComponent>();
    absorbCom = a;
    a->reset();
    YAxieChecker* y = go->getOrAddComponent<YAxieChecker>();
    yChecker = y;
    y->attach(this);
    if (coinCollecter) coinCollecter->attach(go);
    if (IEffectFollower* e = eff()) e->attach(ballGo.get());
    for (IActorAni* ani : {startAni.get(), endAni.get(), flaserAni.get()}) {
        if (ani) ani->attach(ballGo.get(), go, nullptr);
    }
    if (beCollideAni) beCollideAni->attach(ballGo.get(), nullptr);
    go->getOrAddComponent<Body>()->isKinematic = true;
}

void Actor::attach(Node* go, ActorData* _data) {
    data = _data ? _data : ownData_.get();
    if (!coinCollecter) coinCollecter = ActorParts::coinCollecter();
    if (!lockGo_) {
        Node* lock = Scene::get().createNode("lockGo", sceneRoot());
        lockGo_ = lock;
        effFollower = ActorParts::effFollower(*lock);
        effFollower->init(GameSceneMgr::exists() ? GameSceneMgr::inst().effP.get() : nullptr);
    }
    if (!startAni) {
        startAni = ActorParts::ani(IActorAni::Kind::Start);
        endAni = ActorParts::ani(IActorAni::Kind::End);
        flaserAni = ActorParts::ani(IActorAni::Kind::Flaser);
        beCollideAni = ActorParts::beCollideAni();
        endAni->OnPlayEffEvent = [this] { coinCollecter->PlayCoinBombEff(false); };
        flaserAni->OnStartEvent = [this] { coinCollecter->PlayCoinBombEff(false); };
        flaserAni->OnEndEvent = [this] { beDead(true); };
        beCollideAni->LOW_SPEED = 0.5f;
        beCollideAni->duration = 300;
    }
    bind(go);
    if (IEffectFollower* e = eff()) e->reset();
    registEvent();
    restartSecondClock();
    reset(true);
}

void Actor::restartSecondClock() {
    Laya::timer().clearAll(&secondClock_);
    Laya::timer().loop(1000, &secondClock_, [this] { onSecond(); });
}

void Actor::registEvent() {
    if (hasEvent) return;
    hasEvent = true;
    EventBroader& ev = EventBroader::inst();
    for (const char* name :
         {OnGetAbsorb, OnGetDouble, OnGetProtectd, OnDead, OnEndPoint, GameMgr::OnRevive})
        ev.Expect(name);
    ev.AddEvent(ActorData::ON_SIZE_CHANGE, EventBroader::Listener(this, &Actor::onSizeChange));
    ev.AddEvent(kCloseLoading, EventBroader::Listener(this, &Actor::onCloseLoading));
    ev.AddEvent(ActorData::ON_SPEED_CHANGE, EventBroader::Listener(this, &Actor::onSpeedChange));
    ev.AddEvent(GameInput::ON_X_CHANGE, EventBroader::Listener(this, &Actor::onXchange));
}

void Actor::unregistEvent() {
    if (!hasEvent) return;
    hasEvent = false;
    Laya::timer().clearAll(this);
    Laya::timer().clearAll(&secondClock_);
    if (!EventBroader::exists()) return;
    EventBroader& ev = EventBroader::inst();
    ev.RemoveEvent(ActorData::ON_SIZE_CHANGE, EventBroader::Listener(this, &Actor::onSizeChange));
    ev.RemoveEvent(kCloseLoading, EventBroader::Listener(this, &Actor::onCloseLoading));
    ev.RemoveEvent(ActorData::ON_SPEED_CHANGE, EventBroader::Listener(this, &Actor::onSpeedChange));
    ev.RemoveEvent(GameInput::ON_X_CHANGE, EventBroader::Listener(this, &Actor::onXchange));
}

void Actor::reset(bool isRestart) {
    absorbTime = doubleTime = protectedTime = 0;
    isDead = false;
    isFinish = false;
    deathDone_ = false;
    isClickBtn = false;
    if (isRestart) {
        data->reset();
        if (Node* go = actorGo_.get()) go->setLocalScale({1.f, 1.f, 1.f});
    }
    if (Node* root = sceneRoot()) root->setLocalPosition({0.f, 0.f, 0.f});
    if (coinCollecter) coinCollecter->Reset();
    stopCom();
    if (beCollideAni) beCollideAni->reset(true);
    if (Mover* m = mover.get()) m->reset();
    if (HoleComponent* h = holeCom.get()) {
        h->reset(transform.get());
        holeCom = nullptr;
    }
    if (Node* go = actorGo_.get()) go->setLocalRotation({1.f, 0.f, 0.f, 0.f});
}

// ---- play ----

bool Actor::isCanMove() const {
    for (const IActorAni* ani : {startAni.get(), endAni.get(), flaserAni.get()}) {
        if (ani && ani->isPlaying()) return false;
    }
    return true;
}

bool Actor::isPlaying() const {
    const Mover* m = mover.get();
    return m && m->isOpen;
}

void Actor::play() {
    Mover* m = mover.get();
    if (!m || !actorGo_ || m->isOpen) return;
    if (IEffectFollower* e = eff()) e->excuteLock();
    m->open();
    if (YAxieChecker* y = yChecker.get()) y->open();
    sound(SoundType::Start);
}

void Actor::playStartAni() {
    if (IEffectFollower* e = eff()) e->excuteLock();
    if (startAni) startAni->play();
}

void Actor::onCloseLoading(const std::any&) {
    playStartAni();
}

void Actor::playEndAni(std::function<void()> onEnd) {
    if (!endAni) {
        if (onEnd) onEnd();
        return;
    }
    endAni->OnEndEvent = std::move(onEnd);
    endAni->play();
}

// ---- blocks and power-ups ----

void Actor::addCoin(Node* coinGo) {
    if (coinCollecter) coinCollecter->addCoin(coinGo);
    data->addCoin();
    const int32_t points = doubleTime > 0 ? 2 : 1;
    if (GameMgr* g = gameMgr()) {
        g->score += points;
        g->scoreOwn += points;
        g->doScoreChange();
    }
    shake(shakeTime);
}

void Actor::feedback() {
    shake(100);
    sound(SoundType::GetItem);
}

void Actor::getAbsorb() {
    absorbTime = ActorData::BUFF_TIME;
    if (IEffectFollower* e = eff()) e->showGetMagnet();
    if (AbsorbComponent* a = absorbCom.get()) a->open();
    broadcast(OnGetAbsorb, true);
    feedback();
    stopMagnetSe();
    playMagnetSe();
}

void Actor::getDouble() {
    doubleTime = ActorData::BUFF_TIME;
    if (IEffectFollower* e = eff()) e->showGetItem();
    broadcast(OnGetDouble, true);
    feedback();
}

void Actor::getProtected(float seconds) {
    protectedTime = seconds;
    broadcast(OnGetProtectd, true);
}

void Actor::playMagnetSe() {
    sound(SoundType::Magnet, true);
}

void Actor::stopMagnetSe() {
    SoundManager::inst().StopSe(SoundType::Magnet);
}

void Actor::onSecond() {
    GameMgr* g = gameMgr();
    if (!g || !g->isPlay) return;
    if (absorbTime > 0) {
        absorbTime -= 1;
        if (absorbTime <= 0) {
            if (AbsorbComponent* a = absorbCom.get()) a->stop();
            if (IEffectFollower* e = eff()) e->hideGetMagnet();
            stopMagnetSe();
            broadcast(OnGetAbsorb, false);
        }
    }
    if (doubleTime > 0) {
        doubleTime -= 1;
        if (doubleTime <= 0) broadcast(OnGetDouble, false);
    }
    if (protectedTime > 0) {
        protectedTime -= 1;
        if (protectedTime <= 0) broadcast(OnGetProtectd, false);
    }
    // The next module once the ball is three road pieces from the end of the track.
    if (!GameSceneMgr::exists()) return;
    GameSceneMgr& scene = GameSceneMgr::inst();
    Node* root = scene.scene.get();
    SceneViewMgr* view = scene.viewMgr.get();
    if (!root || !view) return;
    const float travelled = -root->position().z;
    if (SceneViewMgr::ROAD_Z_LEN * static_cast<float>(view->curRoadLength - 3) <= travelled)
        view->addNewRoad();
}

// ---- hits ----

void Actor::subCubes(float x, float y, float z) {
    if (!isInPlay()) return;
    if (coinCollecter) coinCollecter->PlayCoinBombEff(true);
    if (beCollideAni) beCollideAni->play(x, y, z);
    getProtected(0.2f);
    data->subSize();
    shake(500);
    sound(SoundType::Obs);
    if (GameMgr* g = gameMgr()) g->subScore(ActorData::BE_COLLIDE_SUB_COUNT);
}

void Actor::crashOb(float x, float y, float z) {
    if (!isInPlay()) return;
    if (ActorExtCtrlData::inst().crashObDead)
        beDead(false);
    else
        subCubes(x, y, z);
}

void Actor::crashShiBi(float x, float y, float z) {
    if (!isInPlay()) return;
    if (data->ballSize >= ActorData::MAX_SIZE && !ActorExtCtrlData::inst().crashShiBiDead)
        subCubes(x, y, z);
    else
        beDead(false);
}

void Actor::crashDieLuo(float x, float y, float z) {
    if (!isInPlay()) return;
    if (ActorExtCtrlData::inst().crashDieLuoDead)
        beDead(false);
    else
        subCubes(x, y, z);
}

void Actor::crashHill(float x, float y, float z) {
    if (!isInPlay()) return;
    const ActorExtCtrlData& ext = ActorExtCtrlData::inst();
    if (ext.crashHillDead && data->ballSize < ext.crashHillNoDeadSize)
        beDead(false);
    else
        subCubes(x, y, z);
}

void Actor::crashSlider(float x, float y, float z) {
    if (!isInPlay()) return;
    if (ActorExtCtrlData::inst().crashSliderDead)
        beDead(false);
    else
        subCubes(x, y, z);
}

void Actor::beFlaser(bool _isDead, float x, float y, float z) {
    if (!isInPlay()) return;
    if (!_isDead) {
        subCubes(x, y, z);
        return;
    }
    isDead = true;
    if (flaserAni)
        flaserAni->play();  // its end calls beDead(true)
    else
        beDead(true);
}

// ---- death, revive, finish ----

void Actor::beDead(bool isOtherDeadStatusComeIn) {
    // Once per life, and never after the end point.
    if (deathDone_ || isFinish) return;
    isDead = true;
    deathDone_ = true;
    if (!isOtherDeadStatusComeIn) ShakeManager::inst().Shake();
    if (Node* go = actorGo_.get()) go->setActive(false);
    broadcast(OnDead);
    // The smoke stays where the ball was: the effects stop following it before it goes.
    if (IEffectFollower* e = eff()) {
        e->excuteLock();
        e->attach(nullptr);
    }
    destroy();
    if (IEffectFollower* e = eff()) e->showDead();
    stopMagnetSe();
    sound(SoundType::Over);
}

void Actor::destroy() {
    if (coinCollecter) coinCollecter->DestroyCoins();
    if (Node* go = actorGo_.get()) Rundle::NodePoolManager::inst().ReturnGoPool(go, kActorToken);
    actorGo_ = nullptr;
    stopCom();
}

void Actor::revive() {
    reset(false);
    GameSceneMgr* scene = GameSceneMgr::exists() ? &GameSceneMgr::inst() : nullptr;
    if (!actorGo_) {
        Node* src = scene ? scene->getActorSrc(1) : nullptr;
        Node* go = src ? Rundle::NodePoolManager::inst().GetGoFromPool(src, kActorToken, nullptr)
                       : nullptr;
        if (!go) {
            Log::error("ball: no ball node to revive");
            return;
        }
        go->setPosition({0.f, 0.f, 0.f});
        go->setRotation({1.f, 0.f, 0.f, 0.f});
        // The pool hands the node out at its template's size: the ball comes back as big
        // as it died.
        go->setLocalScale(glm::vec3(data->ballSize));
        bind(go);
    }
    if (IEffectFollower* e = eff()) e->excuteLock();
    if (scene) {
        // The endless mode here only names the run to the sequencer; the revive flag
        // alone makes it deal fresh decks without storing them.
        const LvlMgr& lvl = LvlMgr::inst();
        scene->resetScene(lvl.hardLvl, lvl.lvl, static_cast<int32_t>(GameMgr::ModeType::Endless),
                          true);
    }
    broadcast(GameMgr::OnRevive);
}

void Actor::enterEndPoint() {
    if (!isInPlay()) return;
    isFinish = true;
    if (Mover* m = mover.get()) m->stop();
    ShakeManager::inst().Shake();
    stopMagnetSe();
    playEndAni([] { broadcast(OnEndPoint); });
}

void Actor::enterHole(HoleComponent* hole) {
    if (Mover* m = mover.get()) m->isInHole = true;
    HoleComponent* prev = holeCom.get();
    if (prev && prev != hole) prev->reset(transform.get());
    holeCom = hole;
}

void Actor::enterRamp() {
    if (Mover* m = mover.get()) m->isInRamp = true;
}

void Actor::leaveRamp() {
    if (Mover* m = mover.get()) m->isInRamp = false;
}

void Actor::enterSlider() {
    enterRamp();
}

void Actor::leaveSlider() {
    leaveRamp();
}

void Actor::enterRill() {
    sound(SoundType::Jump);
}

void Actor::stopCom() {
    if (Mover* m = mover.get()) m->stop();
    if (AbsorbComponent* a = absorbCom.get()) a->stop();
    if (YAxieChecker* y = yChecker.get()) y->stop();
}

void Actor::onTestStop(const std::any&) {
    stopCom();
}

// ---- listeners ----

void Actor::onSizeChange(const std::any& payload) {
    const SizeChangeData* scd = std::any_cast<SizeChangeData>(&payload);
    if (!scd) return;
    Node* go = actorGo_.get();
    if (go) go->setLocalScale({scd->size, scd->size, scd->size});
    const ActorExtCtrlData& ext = ActorExtCtrlData::inst();
    if (scd->size > 1.0f && !scd->isSub) {
        if (ext.hasBiggerEff) {
            if (IEffectFollower* e = eff()) e->showBiggerEff(true);
            sound(SoundType::Bigger);
            shake(200);
        }
        if (scd->size > ActorData::MAX_SIZE) {
            Log::info("max");
            if (IEffectFollower* e = eff(); e && ext.hasMaxEff) e->showMaxEff();
        }
    }
    if (IEffectFollower* e = eff(); e && scd->isSub && ext.hasMaxEff) e->hideMaxEff();
    if (IEffectFollower* e = eff()) e->excuteLock();
    // A big ball rides a little higher; shrinking keeps the height it had.
    if (go && scd->size >= 1.4f) {
        glm::vec3 p = go->position();
        p.y = (scd->size - 1.4f) / 0.4f * 0.1f;
        go->setPosition(p);
    }
}

void Actor::onSpeedChange(const std::any& payload) {
    const SpeedData* sd = std::any_cast<SpeedData>(&payload);
    if (!sd || sd->speed <= ActorData::MOVE_SPEED) return;
    if (IEffectFollower* e = eff()) e->showAddSpEff(true);
    sound(SoundType::SpeedUp);
}

void Actor::onXchange(const std::any& payload) {
    if (const float* x = std::any_cast<float>(&payload)) data->xMoveSpeed = *x;
}
