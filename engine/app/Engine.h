#pragma once
// The engine: owns the frame loop in both run modes.
//
// One frame, in this order (runFrame):
//   1. the input script, then platform events: pointer, keys, focus, quit, and the
//      app's trips to the background (window or script)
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
// copy of the frame. In a window the loop draws a frame, then sleeps to the
// next tick of the frame cap and presents it on the tick; headless, frames run
// back to back with the same fixed deltas.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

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
    // One whole frame, presented at once (the frame cap's wait is run's).
    void runFrame();
    // Steps 2 to 6 of the frame.
    void logicStep();
    // Where in the frame the caller is: a run log notes whether a revive came before the
    // frame's components ran or from one of them, so that a replay puts it in the same place.
    enum class Step { Outside, Ui, Contacts, Update, LateUpdate, Destruction };
    Step step() const { return step_; }
    // Runs the app's one teardown (Disposers::disposeAll), then closes the
    // scene, audio, the renderer, the window and the settings store.
    void shutdown();

    const Options& options() const { return options_; }
    // Whether this run plays a recorded input log back (nothing else may feed input then).
    bool replaying() const { return !options_.replayFile.empty(); }
    // A source of input that plays like a finger (the autoplay bot): called every frame after
    // the input script and the platform events, before the frame's logic (not in frames spent
    // in the background). Null to remove.
    void setInputSource(std::function<void()> source) { inputSource_ = std::move(source); }
    // Called at the end of every logic step (a diagnostic trace of the simulation). Null to
    // remove.
    void setLogicObserver(std::function<void()> observer) { logicObserver_ = std::move(observer); }
    bool headless() const { return options_.headless; }
    Display* window() const { return window_.get(); }
    const FrameTimings& frameTimings() const { return frameTimings_; }

    // What a phone tells its app, reached on the desktop by minimising and
    // restoring the window. To the background: play stops (no logic frame
    // runs until the return), sound is held, the store's log is written into
    // its file, and every GL object is let go. Back: the context made current
    // (a new one if the system took it), a new renderer that uploads every
    // texture and buffer again from the engine's own copies as it is next
    // drawn, sound and play go on. Low memory: caches that can be read again
    // are dropped.
    void enterBackground();
    void enterForeground();
    // The window (or the app, on a phone) lost or got back the input focus: while it is
    // away, play and sound are held as in the background, but the GL context stays.
    void setFocus(bool focused);
    void lowMemory();
    bool inBackground() const { return background_; }
    // The frame of the loop now running, from 1: what an input script's and an input log's
    // frame numbers count (frames in the background too, unlike Time::frameCount).
    int64_t inputFrame() const { return framesRun_ + 1; }

    // Work the first frame would do that can be done ahead of it: a window run
    // does it once the scene is loaded, while the window and its GL context are
    // still opening on their own thread; a headless run leaves it to the frame.
    void whileWindowOpens(std::function<void()> work) { ahead_.push_back(std::move(work)); }

    // The run report (--report) is assembled from named sections.
    void addReportSection(const std::string& name, std::function<nlohmann::ordered_json()> fn);
    nlohmann::ordered_json buildReport() const;
    // With --stats N, a "stats {...}" log line every N frames: resident memory, nodes,
    // GPU memory, frame times and these sections (the game's pools).
    void addStatsSection(const std::string& name, std::function<nlohmann::ordered_json()> fn);

private:
    Step step_ = Step::Outside;
    // runFrame in two halves, so that run can wait for the frame cap's tick
    // between them: everything up to the submitted draw list (true when a frame
    // was drawn and waits to be presented), then the present that ends it.
    bool stepFrame();
    void presentFrame();
    void scriptedAppEvent(const std::string& e);
    void scriptedTouch(const InputScript::Touch& t);
    Options options_;
    std::unique_ptr<Display> window_;
    std::vector<std::function<void()>> ahead_;
    std::optional<InputScript> script_;
    std::function<void()> inputSource_;
    std::function<void()> logicObserver_;
    std::map<std::string, std::function<nlohmann::ordered_json()>> reportSections_;
    std::map<std::string, std::function<nlohmann::ordered_json()>> statsSections_;
    void logStats();
    struct StatsClock {
        double frameSeconds = 0;  // time inside frames (not the frame cap's sleep) since the last
        double cpuSeconds = -1;   // the process's CPU time at the last line
        double worstFrame = 0;
    } stats_;
    int64_t framesRun_ = 0;
    bool quit_ = false;
    bool focused_ = true;
    bool background_ = false;
    bool resync_ = false;  // the frame cap starts again after a stay in the background
    struct AppCounts {
        int backgrounds = 0, foregrounds = 0, lowMemory = 0, contextRestores = 0, storeFlushes = 0;
        int focusLosses = 0;
    };
    AppCounts app_;
    FrameTimings frameTimings_;
};
