// A logic frame (everything but drawing) of play on the busiest shipped module: the ball rolls
// through it with 250 blocks on it and the magnet open, every block on the track checks its
// distance, the magnet scans them, the hazards and terrain pieces watch the ball. The budget
// is 250 microseconds per frame with no allocation once warm.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/CountedAllocations.h"
#include "bench/ShippedTrack.h"
#include "engine/app/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "game/anim/Laya.h"
#include "game/ball/AbsorbComponent.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/ball/ActorExtCtrlData.h"
#include "game/ball/Mover.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/track/objects/CoinCollectMechine.h"
#include "tests/support/TrackFixture.h"

namespace {

void frame() {
    Time::beginFrame();
    Input::beginFrame();
    Engine::get().logicStep();
}

}  // namespace

static void BM_PlayFrame_BusiestModule_FullShellMagnetOpen(benchmark::State& state) {
    shipped_track::freshWorld();
    Time::reset();
    Laya::Init();
    ActorExtCtrlData::inst().Init();
    // A ball that nothing stops: hits are ignored and hills cost blocks at worst.
    ActorExtCtrlData::inst().crashHillDead = false;
    GlomerEntry::gameMgr = std::make_unique<GameMgr>();
    GlomerEntry::gameMgr->isPlay = true;
    int64_t most = 0;
    track_fixture::useLevels(shipped_track::busiestShippedLevels(most).dump());
    GameSceneMgr& mgr = GameSceneMgr::inst();
    mgr.makeActor = [] { return std::make_unique<Actor>(); };
    shipped_track::mainScene();
    mgr.ResetDisplay(1, 0);
    auto* ball = dynamic_cast<Actor*>(mgr.actor.get());
    if (!ball || !ball->actorGo()) {
        state.SkipWithError("no ball");
        return;
    }
    ball->play();
    ball->data->setBallSize(2.0f, false, false);
    // 250 blocks on the ball, as many as it can hold.
    Node* model = ball->ballGo.get();
    Node* src = mgr.coinSrc.empty() ? nullptr : mgr.coinSrc[0].get();
    const std::string& key = mgr.viewMgr->key("coin", 0);
    for (int i = 0; i < CoinCollectMechine::MAX_COUNT; ++i) {
        Node* n = Rundle::NodePoolManager::inst().GetGoFromPool(src, key, model);
        auto* c = n->getComponent<CoinComponent>();
        c->reset(0, ball->actorGo());
        const float a = static_cast<float>(i) * 2.39996f;
        const float y = 1.f - 2.f * (static_cast<float>(i) + 0.5f) / 250.f;
        const float r = std::sqrt(1.f - y * y);
        n->setLocalPosition({r * std::cos(a), y, r * std::sin(a)});
        c->attach(model);
        ball->coinCollecter->addCoin(n);
    }
    // Roll a few modules in to warm every pool, timer table and tween.
    auto keepGoing = [&] {
        ball->protectedTime = 1e6f;
        ball->absorbTime = ActorData::BUFF_TIME;
        if (!ball->absorbCom->isOpen) ball->getAbsorb();
    };
    for (int f = 0; f < 1200; ++f) {
        keepGoing();
        frame();
    }
    long allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        keepGoing();
        const long before = gAllocs();
        frame();
        allocs += gAllocs() - before;
        ++frames;
        if (ball->isDead) {
            state.SkipWithError("the ball died");
            break;
        }
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, frames));
    state.counters["module_weight"] = static_cast<double>(most);
    state.counters["coins_listed"] = static_cast<double>(mgr.coinComs.size());
    state.counters["blocks_on_ball"] =
        static_cast<double>(static_cast<CoinCollectMechine&>(*ball->coinCollecter).coins.size());
    if (allocs != 0) state.SkipWithError("play frames allocate");
    GlomerEntry::gameMgr.reset();
    shipped_track::freshWorld();
}
BENCHMARK(BM_PlayFrame_BusiestModule_FullShellMagnetOpen)->Unit(benchmark::kMicrosecond);
