// The UI's per-frame cost on the widget showcase (scenes/ui_showcase.json: a
// tab bar, a scrolling list, a carousel, buttons, switches, a slider, a
// drop-down, bars and a countdown, and a line in each of the eleven
// languages) in a 540 x 960 window, warm. BM_UiShowcaseFrame does what a
// frame does for the UI: event dispatch with its layout and a hit test, then
// layout again and the quads of every graphic into the overlay list, batched.
// Budget: under 0.2 ms, 0 allocations a frame when nothing changed, at most
// 8 draw calls. BM_ShapeNewLabel shapes and lays out a new 40-character label
// in each language (its glyphs already in the atlas), wrapped in a 400-pixel
// rectangle; budget: under 100 microseconds.
#include <benchmark/benchmark.h>

#include "bench/CountedAllocations.h"
#include "engine/app/Engine.h"
#include "engine/core/Disposers.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextShaper.h"
#include "engine/ui/UiSystem.h"

namespace {

void loadShowcase() {
    Log::logger().set_level(spdlog::level::warn);
    Disposers::disposeAll();
    Scene::get().clear();
    UiSystem::get().reset();
    Settings::get().open(":memory:");
    UiSystem::get().setScreen({540.f, 960.f}, {540.f, 960.f});
    Scene::get().loadScene("scenes/ui_showcase.json");
    for (int i = 0; i < 5; ++i) {
        Time::beginFrame();
        Input::beginFrame();
        Engine::get().logicStep();
    }
}

void BM_UiShowcaseFrame(benchmark::State& state) {
    loadShowcase();
    UiSystem& ui = UiSystem::get();
    DrawList list;
    const auto frame = [&] {
        Input::beginFrame();
        ui.dispatch();
        benchmark::DoNotOptimize(ui.raycast({142.f, 580.f}));
        list.clear();
        ui.draw(list);
        list.prepare();
    };
    for (int i = 0; i < 3; ++i) frame();  // glyphs into the atlas, buffers at their size
    const long before = gAllocs();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocsPerFrame"] =
        double(gAllocs() - before) / double(std::max<int64_t>(frames, 1));
    state.counters["drawCalls"] = double(list.overlayBatches().size());
    state.counters["quads"] = double(list.overlay().size());
    state.counters["graphics"] = double(ui.drawOrder().size());
}
BENCHMARK(BM_UiShowcaseFrame)->Unit(benchmark::kMicrosecond);

// 40 characters in each language of the game (Vietnamese with its stacked marks).
const char* const kLabels[] = {
    "The ball rolls on and grows bigger fast!",
    "小球一路向前滚动越滚越大小球一路向前滚动越滚越大小球一路向前滚动越滚越大小球一路",
    "ボールは転がりながらどんどん大きくなるボールは転がりながらどんどん大きくなるボー",
    "공이 굴러가면서 점점 더 커집니다 공이 굴러가면서 점점 더 커집니다 공이",
    "Шар катится вперёд и становится больше!",
    "الكرة تتدحرج إلى الأمام وتكبر أكثر 1234",
    "Quả bóng lăn về phía trước và lớn hơn.",
    "गेंद आगे लुढ़कती है और बड़ी होती जाती है।",
    // The three other languages of the game, in scripts above.
    "小球一路向前滾動越滾越大小球一路向前滾動越滾越大小球一路向前滾動越滾越大小球一路",
    "De bal rolt verder en wordt snel groter!",
    "Gumugulong ang bola at mabilis lumalaki!",
};

void BM_ShapeNewLabel(benchmark::State& state) {
    const std::string text = kLabels[state.range(0)];
    state.SetLabel(text.substr(0, 12));
    ShapedText out;
    TextShaper::get().shape(text, 24, 400.f, 1.f, out);  // fonts open, faces sized
    for (auto _ : state) {
        TextShaper::get().shape(text, 24, 400.f, 1.f, out);
        benchmark::DoNotOptimize(out.glyphs.data());
    }
    state.counters["codePoints"] = double(TextShaper::decodeUtf8(text).size());
    state.counters["lines"] = double(out.lines.size());
}
BENCHMARK(BM_ShapeNewLabel)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

}  // namespace
