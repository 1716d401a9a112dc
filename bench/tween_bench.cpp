// Stepping the tweens of a busy frame: 2,000 running tweens through the scene's
// update pass. The budget is 100 microseconds per frame with no allocation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/CountedAllocations.h"
#include "engine/app/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/anim/ZelTweenNumber.h"
#include "game/anim/ZelTweenPos.h"
#include "game/anim/ZelTweenRot.h"
#include "game/anim/ZelTweenScale.h"

namespace {
constexpr int kTweens = 2000;

// Looping tweens with staggered lengths, so passes end and restart now and then.
void buildTweens(bool mixed) {
    // Both benchmarks build in the same global scene and clock, so each build starts from an empty
    // scene and a reset time.
    Scene::get().clear();
    Time::reset();
    Node* root = Scene::get().createNode("root");
    for (int i = 0; i < kTweens; ++i) {
        Node* n = Scene::get().createNode("t", root);
        // Seventeen lengths from 0.5 to 1.3 (i = 16 gives 0.5 + 16 * 0.05), so the passes do not
        // all end in the same frame. 17 shares no factor with 4 or 3, so each kind and play type
        // gets every length.
        const float len = 0.5f + static_cast<float>(i % 17) * 0.05f;
        ZelTweenBase* tw = nullptr;
        // Unmixed, the selector stays 0 and all 2,000 are position tweens; mixed, i % 4 gives 500
        // of each kind.
        switch (mixed ? i % 4 : 0) {
            case 0:
                tw = ZelTweenPos::To(n, {0.f, 0.f, 0.f}, {1.f, 2.f, 3.f}, len);
                tw->easeType = ZelTweenBase::EaseType::EaseOutBounce;
                break;
            case 1:
                tw = ZelTweenRot::RotateTo(n, {0.f, 0.f, 0.f}, {0.f, 90.f, 0.f}, len);
                break;
            case 2:
                tw = ZelTweenScale::Scale(n, {1.f, 1.f, 1.f}, {2.f, 2.f, 2.f}, len);
                break;
            default:
                tw = ZelTweenNumber::To(n, 0.f, 100.f, len);
                break;
        }
        // Both play types repeat, which keeps the load constant however many iterations run.
        tw->playType =
            (i % 3 == 0) ? ZelTweenBase::PlayType::Pingpong : ZelTweenBase::PlayType::Loop;
        tw->OnEnd = [](ZelTweenBase*) {};
    }
    // The first frame starts the components; steady frames come after.
    Time::beginFrame();
    Input::beginFrame();
    Engine::get().logicStep();
}

void runFrames(benchmark::State& state, bool mixed) {
    buildTweens(mixed);
    long allocs = 0;
    for (auto _ : state) {
        // Only the frame's own allocations are counted, not those of the benchmark loop around it.
        const long before = gAllocs();
        Time::beginFrame();
        Input::beginFrame();
        Engine::get().logicStep();
        allocs += gAllocs() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["tweens"] = kTweens;
    // Tests the total, not the average: a single allocation over thousands of frames would hardly
    // show in allocs_per_frame but still fails the run.
    if (allocs != 0) state.SkipWithError("tween frames allocate");
    Scene::get().clear();
}
}  // namespace

static void BM_Step2000PositionTweens(benchmark::State& state) {
    runFrames(state, false);
}
BENCHMARK(BM_Step2000PositionTweens)->Unit(benchmark::kMicrosecond);

static void BM_Step2000MixedTweens(benchmark::State& state) {
    runFrames(state, true);
}
BENCHMARK(BM_Step2000MixedTweens)->Unit(benchmark::kMicrosecond);
