#pragma once
// The engine: owns the frame loop in both run modes.
//
// One frame, in this order (runFrame):
//   1. platform events: pointer, keys, focus, pause, quit (window) or the input script
//   logicStep():
//   2. UI event dispatch
//   3. trigger contacts (the physics step)
//   4. start for new components, then update for all, in creation order
//   5. lateUpdate
//   6. deferred destruction
//   7. render: 3D, then UI (skipped headless)
//
// Tests and benchmarks step the world through logicStep() too (after
// Time::beginFrame and Input::beginFrame, as runFrame does), never through a
// copy of the frame. In a window the loop sleeps to the next tick of the frame
// cap after each frame; headless, frames run back to back with the same fixed
// deltas.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/app/FrameTimings.h"
#include "engine/app/InputScript.h"
#include "engine/app/Options.h"

class Display;

class Engine {
public:
    static Engine& get();

    // Sets up logging, the data folder, settings, randomness, the window (unless
    // headless) and loads the scene. Returns false when the run cannot start.
    bool init(const Options& options);
    // Runs frames until --frames is reached, the script quits, or the window closes.
    // Returns the process exit code.
    int run();
    void runFrame();
    // Steps 2 to 6 of the frame.
    void logicStep();
    // Runs the app's one teardown (Disposers::disposeAll), then closes the
    // scene, audio, the renderer, the window and the settings store.
    void shutdown();

    const Options& options() const { return options_; }
    // Whether this run plays a recorded input log back (nothing else may feed input then).
    bool replaying() const { return !options_.replayFile.empty(); }
    // A source of input that plays like a finger (the autoplay bot): called every frame after
    // the platform events and the input script, before the frame's logic. Null to remove.
    void setInputSource(std::function<void()> source) { inputSource_ = std::move(source); }
    bool headless() const { return options_.headless; }
    Display* window() const { return window_.get(); }
    const FrameTimings& frameTimings() const { return frameTimings_; }

    // The run report (--report) is assembled from named sections.
    void addReportSection(const std::string& name, std::function<nlohmann::ordered_json()> fn);
    nlohmann::ordered_json buildReport() const;

private:
    Options options_;
    std::unique_ptr<Display> window_;
    std::optional<InputScript> script_;
    std::function<void()> inputSource_;
    std::map<std::string, std::function<nlohmann::ordered_json()>> reportSections_;
    int64_t framesRun_ = 0;
    bool quit_ = false;
    bool focused_ = true;
    FrameTimings frameTimings_;
};
