#include "engine/app/Engine.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/app/InputLog.h"
#include "engine/audio/Audio.h"
#include "engine/core/Assets.h"
#include "engine/core/Disposers.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Backends.h"
#include "engine/platform/LibraryPin.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Vibration.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDump.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiSystem.h"

namespace {

void drawFrame(Display& window) {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    window.drawableSize(dw, dh);
    window.windowSize(ww, wh);
    UiSystem::get().setScreen({float(ww), float(wh)}, {float(dw), float(dh)});
    RenderSystem::get().renderFrame({dw, dh}, {float(ww), float(wh)});
}

// The last frame drawn again (the scene has not changed since) and read back
// before it is presented, so it works the same on a display and off one.
void writeScreenshot(Display* window, const std::string& file) {
    if (!window || !RenderSystem::get().renderer()) {
        Log::error("screenshot: {} needs a window (it is not written by --headless runs)", file);
        return;
    }
    drawFrame(*window);
    const Bitmap img = RenderSystem::get().renderer()->readPixels();
    if (img.savePng(file)) Log::info("screenshot: {} ({}x{})", file, img.width, img.height);
}

// The ad network simulator: the stored setting "AdNetwork" (same form as the
// flag), then --ads on top; the run's seed; headless runs wait for its events.
void configureAds(const Options& options) {
    AdNetwork::Config config;
    std::string error;
    const std::string stored = Settings::get().getString("AdNetwork");
    if (!stored.empty() && !config.apply(stored, error)) {
        Log::error("{} (stored setting AdNetwork ignored)", error);
        config = AdNetwork::Config{};
    }
    if (!options.ads.empty() && !config.apply(options.ads, error)) Log::error("{}", error);
    AdNetwork::get().configure(config, options.seed.value_or(20261223u), options.headless);
    Engine::get().addReportSection("ads", [] {
        const AdNetwork::Counts c = AdNetwork::get().counts();
        const AdNetwork::View v = AdNetwork::get().view();
        nlohmann::ordered_json j;
        j["requests"] = c.requests;
        j["loaded"] = c.loaded;
        j["noFill"] = c.noFill;
        j["errors"] = c.errors;
        j["shows"] = c.shows;
        j["closes"] = c.closes;
        j["skips"] = c.skips;
        j["rewards"] = c.rewards;
        j["banner"] = v.banner;
        j["front"] = v.hasFront ? v.frontPlacement : "";
        return j;
    });
}

struct OpenedDisplay {
    std::unique_ptr<Display> window;
    std::unique_ptr<Renderer> renderer;
};

// The window, its context and the renderer, on the thread that calls it; the
// context is released at the end for the thread that draws. `started` is set
// once SDL's subsystems are up (whether or not the window opened).
OpenedDisplay openDisplay(const Options& options, const std::string& dataFolder,
                          std::promise<void>& started) {
    struct Started {
        std::promise<void>& p;
        ~Started() {
            // The platform may keep data for each thread it did not start.
            if (Backends::get().endThread) Backends::get().endThread();
            p.set_value();
        }
    } signal{started};
    OpenedDisplay d;
    d.window = Backends::get().openDisplay(options.windowWidth, options.windowHeight, "Glomer",
                                           options.gles);
    Vibration::init(false);  // after the video subsystem: SDL starts one subsystem at a time
    if (!d.window) return d;
    // Linked programs are kept in the data folder, so later starts skip compiling them.
    d.renderer = d.window->createRenderer(dataFolder + "/shaders");
    d.window->bindContext(false);
    return d;
}

// The process's memory as the system counts it, in megabytes: resident now and
// at its peak, and of the resident part what is anonymous (heap, stacks, the
// driver's buffers, relocated library data: what no file backs) and private
// dirty (written by this process alone). The rest is mapped files the system
// can drop and read again, such as the code of the GL driver's libraries.
nlohmann::ordered_json memoryJson() {
    nlohmann::ordered_json j;
    const auto field = [](const char* file, const std::string& name) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() &&
                line[name.size()] == ':')
                return std::round(std::atof(line.c_str() + name.size() + 1) / 1024.0 * 10) / 10;
        }
        return -1.0;  // not on this system
    };
    j["residentMB"] = field("/proc/self/smaps_rollup", "Rss");
    j["peakResidentMB"] = field("/proc/self/status", "VmHWM");
    j["anonymousMB"] = field("/proc/self/smaps_rollup", "Anonymous");
    j["privateDirtyMB"] = field("/proc/self/smaps_rollup", "Private_Dirty");
    return j;
}

// --scene takes an asset path ("scenes/main.json") or a scene file on disk.
void loadStartScene(const std::string& scene) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool asAsset = Assets::isSafeRelative(scene) && Assets::resolve(scene, {".json"});
    if (!asAsset && fs::is_regular_file(scene, ec)) {
        const fs::path rel =
            fs::relative(fs::canonical(scene, ec), fs::canonical(Assets::root(), ec), ec);
        if (!ec && !rel.empty() && *rel.begin() != "..") {
            Scene::get().loadScene(rel.generic_string());
            return;
        }
        if (auto text = Assets::readFile(scene)) {
            const auto j = nlohmann::json::parse(*text, nullptr, false);
            if (j.is_discarded()) {
                Log::error("scene: '{}' is not valid JSON", scene);
                return;
            }
            Scene::get().buildFromJson(j, nullptr, scene);
            return;
        }
    }
    Scene::get().loadScene(scene);
}

}  // namespace

Engine& Engine::get() {
    static Engine e;
    return e;
}

bool Engine::init(const Options& options) {
    options_ = options;
    Log::init(options.logFile);
    if (!options.dataDir.empty()) Platform::setDataFolder(options.dataDir);
    const std::string dbFile = Platform::dataFolder() + "/settings.db";
    Settings::get().open(dbFile);
    if (!options.replayFile.empty()) {
        if (!options.scriptFile.empty() || !options.recordFile.empty()) {
            Log::error("--replay plays a recorded run's own inputs: no --script or --record");
            return false;
        }
        std::string error;
        auto log = InputLog::load(options.replayFile, error);
        if (!log) {
            Log::error("{}", error);
            return false;
        }
        if (options.seed && *options.seed != log->seed)
            Log::warn("--replay: the log's seed {} is used, not {}", log->seed, *options.seed);
        options_.seed = log->seed;
        if (options_.frames < 0) options_.frames = log->frames;
        // The run starts from the stored state the recorded one started from.
        log->restoreStore();
        script_ = std::move(log->script);
    } else if (!options.recordFile.empty() && !options.seed) {
        // A recorded run needs a seed to be played again.
        options_.seed = std::random_device{}();
    }
    if (options_.seed) Random::seed(*options_.seed);
    if (!options.recordFile.empty() &&
        !InputLog::startRecording(options.recordFile, *options_.seed,
                                  [] { return Engine::get().inputFrame(); }))
        return false;
    if (!options.scriptFile.empty()) {
        std::string error;
        script_ = InputScript::load(options.scriptFile, error);
        if (!script_) {
            Log::error("{}", error);
            return false;
        }
        script_->setTouchesToPlatform(!options.headless);
    }
    // The window, its GL context and the renderer's programs open on a thread
    // of their own while this one loads the game: most of that time goes to
    // loading and linking the GL driver. Nothing here touches the renderer
    // until they are joined below.
    std::promise<void> displayStarted;
    std::shared_future<void> displayUp;
    std::future<OpenedDisplay> opening;
    if (!options.headless) {
        if (!Backends::get().openDisplay) {
            Log::error("window: this build has no window backend (run it with --headless)");
            return false;
        }
        displayUp = displayStarted.get_future().share();
        opening = std::async(std::launch::async,
                             [&options, &displayStarted, folder = Platform::dataFolder()] {
                                 return openDisplay(options, folder, displayStarted);
                             });
    } else {
        if (!options.screenshot.empty())
            Log::error("screenshot: {} needs a window (it is not written by --headless runs)",
                       options.screenshot);
        Vibration::init(true);
    }
    // The sound device opens while the game loads and draws its first frame,
    // once the window is up: SDL's start-up is not thread-safe.
    Audio::Options audio;
    audio.headless = options.headless;
    audio.inBackground = true;
    if (displayUp.valid()) audio.beforeOpening = [displayUp] { displayUp.wait(); };
    Audio::init(audio);
    configureAds(options_);
    Log::info("glomer: {} run, data folder {}", options.headless ? "headless" : "window",
              Platform::dataFolder());
    // The UI lays out for the window, or headless for the screen it would have.
    UiSystem::get().setScreen({float(options.windowWidth), float(options.windowHeight)},
                              {float(options.windowWidth), float(options.windowHeight)});
    RenderSystem::get().overlay = [](DrawList& list) { UiSystem::get().draw(list); };
    // A missing or broken scene is logged; the loop still runs (an empty scene).
    loadStartScene(options.scene);
    std::vector<std::function<void()>> ahead = std::move(ahead_);
    ahead_.clear();
    if (opening.valid()) {
        // The fonts open while the window does, not in the first frame's labels.
        FontLibrary::get().ready();
        for (const auto& work : ahead) work();
        OpenedDisplay opened = opening.get();
        if (!opened.window) return false;
        window_ = std::move(opened.window);
        if (!window_->bindContext(true) || !opened.renderer) return false;
        RenderSystem::get().setRenderer(std::move(opened.renderer));
        // What the scene read while the window opened goes to the GPU now, not in the first frame.
        RenderAssets::instance().uploadLoaded(*RenderSystem::get().renderer());
    }
    addReportSection("app", [this] {
        nlohmann::ordered_json j;
        j["logicFrames"] = Time::frameCount();
        j["inBackground"] = background_;
        j["focused"] = focused_;
        j["focusLosses"] = app_.focusLosses;
        j["backgrounds"] = app_.backgrounds;
        j["foregrounds"] = app_.foregrounds;
        j["lowMemory"] = app_.lowMemory;
        j["contextRestores"] = app_.contextRestores;
        j["storeFlushes"] = app_.storeFlushes;
        j["soundHeld"] = Audio::paused();
        return j;
    });
    addReportSection("render", [this] {
        RenderSystem& rs = RenderSystem::get();
        Renderer* r = rs.renderer();
        // Headless runs draw nothing; their figures are those a frame would have.
        const RenderStats s = r ? r->stats() : rs.measure(540.0f / 960.0f);
        nlohmann::ordered_json j;
        j["backend"] = r ? r->backendName() : "none";
        j["framesDrawn"] = r ? r->framesRendered() : 0;
        j["drawCalls"] = s.drawCalls;
        j["instances"] = s.instances;
        j["triangles"] = s.triangles;
        j["renderers"] = rs.rendererCount();
        if (window_) {
            j["frameTimes"] = frameTimings_.toJson();
            j["memory"] = memoryJson();
        }
        return j;
    });
    // Wall-clock figures: the one section that differs between two runs of the same input.
    addReportSection("frameCost", [this] { return frameTimings_.frameCostJson(); });
    return true;
}

void Engine::runFrame() {
    if (stepFrame()) presentFrame();
}

bool Engine::stepFrame() {
    frameTimings_.frameBegin();
    Input::beginFrame();

    // 1. the script, then platform events. The script counts the loop's
    // frames, those spent in the background too.
    if (script_) {
        if (script_->deliver(inputFrame())) {
            quit_ = true;
            InputLog::recordQuit(inputFrame());
        }
        for (const InputScript::Touch& t : script_->touches()) scriptedTouch(t);
        for (const std::string& e : script_->appEvents()) scriptedAppEvent(e);
    }
    if (window_) {
        const Display::Events ev = window_->pollEvents();
        if (ev.quit) quit_ = true;
        if (ev.focusChanged >= 0) setFocus(ev.focusChanged == 1);
        if (ev.background == 1) enterBackground();
        if (ev.lowMemory) lowMemory();
        if (ev.background == 0) enterForeground();
    }
    if (background_ || !focused_) {
        // Nothing runs, nothing is drawn: the app waits to be brought back.
        ++framesRun_;
        if (Platform::quitRequested()) quit_ = true;
        return false;
    }
    Time::beginFrame();  // a logic frame: the clock moves only when play runs
    if (inputSource_ && !replaying()) inputSource_();
    // the ad network: its clock and the events that fell due (raised on its worker)
    AdNetwork::get().step();
    Audio::poll();

    if (window_) {
        int dw = 0, dh = 0, ww = 0, wh = 0;
        window_->drawableSize(dw, dh);
        window_->windowSize(ww, wh);
        UiSystem::get().setScreen({float(ww), float(wh)}, {float(dw), float(dh)});
    }
    frameTimings_.logicBegin();
    logicStep();
    frameTimings_.logicEnd();

    // 7. render
    if (window_) {
        frameTimings_.renderBegin();
        drawFrame(*window_);
        frameTimings_.drawn();
        if (frameTimings_.tracing()) {
            const Renderer* r = RenderSystem::get().renderer();
            frameTimings_.traceDrawn(r ? r->lastFrameWaitMs() : 0.0, r ? r->stats().drawCalls : 0,
                                     r ? r->stats().triangles : 0);
        }
        return true;  // presentFrame ends it
    }
    ++framesRun_;
    frameTimings_.frameEnd();
    if (Platform::quitRequested()) quit_ = true;
    return false;
}

void Engine::presentFrame() {
    const auto callStart = FrameTimings::Clock::now();
    window_->present();
    frameTimings_.presented(callStart);
    ++framesRun_;
    frameTimings_.frameEnd();
    if (Platform::quitRequested()) quit_ = true;
}

void Engine::scriptedTouch(const InputScript::Touch& t) {
    const int phase = t.phase == Input::PointerPhase::Down   ? 0
                      : t.phase == Input::PointerPhase::Move ? 1
                                                             : 2;
    window_->raiseTouch(t.finger, phase, t.pos.x, t.pos.y);
}

void Engine::scriptedAppEvent(const std::string& e) {
    // In a window the script raises the events the system would, so that they
    // take the window's own way; headless, they are handled at once.
    if (window_) {
        window_->raiseAppEvent(e);
        return;
    }
    if (e == "background" || e == "minimize") enterBackground();
    if (e == "foreground" || e == "restore") enterForeground();
    if (e == "lowmemory") lowMemory();
    if (e == "focuslost" || e == "focusgained") setFocus(e == "focusgained");
}

void Engine::enterBackground() {
    if (background_) return;
    background_ = true;
    ++app_.backgrounds;
    InputLog::recordApp(inputFrame(), "background");
    Log::info("app: in the background, play stopped");
    Scene::get().applicationPause(true);
    Audio::setPaused(true);
    if (Settings::get().flush()) ++app_.storeFlushes;
    // A phone may take the GL context while the app is away. Every GL object
    // is let go here on every platform, so that the way back is always the
    // same one: a renderer built anew, which uploads all it draws again.
    if (window_ && RenderSystem::get().renderer())
        RenderSystem::get().setRenderer(nullptr);  // GL objects go while the context lives
}

void Engine::enterForeground() {
    if (!background_) return;
    background_ = false;
    ++app_.foregrounds;
    InputLog::recordApp(inputFrame(), "foreground");
    if (window_ && !RenderSystem::get().renderer()) {
        std::unique_ptr<Renderer> gl;
        if (window_->restoreContext())
            gl = window_->createRenderer(Platform::dataFolder() + "/shaders");
        if (gl) {
            RenderSystem::get().setRenderer(std::move(gl));
            ++app_.contextRestores;
        } else {
            Log::error("render: the GL context is not back; nothing is drawn");
        }
    }
    Audio::setPaused(!focused_);
    Scene::get().applicationPause(false);
    resync_ = true;
    Log::info("app: back in the foreground");
}

void Engine::setFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    InputLog::recordApp(inputFrame(), focused ? "focusgained" : "focuslost");
    Scene::get().applicationFocus(focused);
    if (!focused) {
        ++app_.focusLosses;
        Log::info("app: the focus went, play held");
        Audio::setPaused(true);
        // What is stored is whole (every operation is one commit); it goes into the file.
        if (Settings::get().flush()) ++app_.storeFlushes;
        return;
    }
    if (!background_) Audio::setPaused(false);
    resync_ = true;
    Log::info("app: the focus is back, play goes on");
}

void Engine::lowMemory() {
    ++app_.lowMemory;
    InputLog::recordApp(inputFrame(), "lowmemory");
    Assets::clearCache();
    Log::info("app: low memory, asset caches dropped");
}

void Engine::logicStep() {
    // 2. UI event dispatch
    step_ = Step::Ui;
    UiSystem::get().dispatch();
    // 3. trigger contacts
    step_ = Step::Contacts;
    Physics::get().step();
    // 4. start, then update
    step_ = Step::Update;
    Scene::get().startAndUpdate();
    // 5. lateUpdate
    step_ = Step::LateUpdate;
    Scene::get().lateUpdate();
    // 6. deferred destruction
    step_ = Step::Destruction;
    Scene::get().flushDestroyed();
    step_ = Step::Outside;
    if (logicObserver_) logicObserver_();
}

int Engine::run() {
    using clock = std::chrono::steady_clock;
    // A row per frame of a window run, for finding the late ones (not in normal play).
    const char* traceFile = window_ ? std::getenv("GLOMER_FRAME_TRACE") : nullptr;
    if (traceFile && *traceFile)
        frameTimings_.enableTrace(options_.frames > 0 ? size_t(options_.frames) : 36000);
    // The frame cap works as a display's vertical sync does: a frame's work is
    // done first, then it waits for its tick and is presented on it, so the
    // intervals between presents do not carry the jitter of each frame's work.
    // A frame that misses its tick is presented at once, and the ticks go on
    // from there (no catching up). The first frame, and the first after a stay
    // in the background, are presented as soon as they are drawn.
    const bool paced = window_ && !options_.uncapped;
    clock::time_point tick{};  // when the frame now drawn is due
    bool ticking = false;      // false before the first present and after a stay away
    while (!quit_ && (options_.frames < 0 || framesRun_ < options_.frames)) {
        const auto begin = clock::now();
        const bool drawn = stepFrame();
        double frameSeconds = std::chrono::duration<double>(clock::now() - begin).count();
        if (resync_) {
            ticking = false;  // no catching up on the time spent away
            resync_ = false;
        }
        if (paced) {
            const auto now = clock::now();
            if (ticking && tick > now)
                std::this_thread::sleep_until(tick);
            else
                tick = now;  // the first frame, or running late
            ticking = true;
            if (frameTimings_.tracing()) {
                const auto woke = clock::now();
                Renderer* r = drawn ? RenderSystem::get().renderer() : nullptr;
                frameTimings_.traceSleep(tick, woke, r ? r->lastFrameFinished() : -1);
            }
        }
        if (drawn) {
            const auto presentBegin = clock::now();
            presentFrame();
            frameSeconds += std::chrono::duration<double>(clock::now() - presentBegin).count();
        }
        if (paced) {
            const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
            tick += std::chrono::nanoseconds(1'000'000'000LL / fps);
        }
        if (options_.statsEvery > 0) {
            stats_.frameSeconds += frameSeconds;
            stats_.worstFrame = std::max(stats_.worstFrame, frameSeconds);
            if (framesRun_ % options_.statsEvery == 0) logStats();
        }
    }
    if (frameTimings_.tracing() && !frameTimings_.writeTrace(traceFile))
        Log::error("frame trace: cannot write {}", traceFile);
    InputLog::finishRecording(framesRun_);
    if (window_ && !options_.screenshot.empty())
        writeScreenshot(window_.get(), options_.screenshot);
    if (!options_.dumpScene.empty()) SceneDump::writeFile(options_.dumpScene);
    if (!options_.report.empty()) {
        std::ofstream out(options_.report);
        out << buildReport().dump(1) << "\n";
        if (!out) Log::error("report: cannot write {}", options_.report);
    }
    Log::info("glomer: {} frames run", framesRun_);
    return 0;
}

void Engine::shutdown() {
    AdNetwork::get().reset();  // no ad event may reach the managers or the scene while they go
    // Managers first: their teardown may still reach the scene and the store.
    Disposers::disposeAll();
    Scene::get().clear();
    Audio::shutdown();
    Vibration::shutdown();
    RenderSystem::get().setRenderer(nullptr);  // GL objects go while the context lives
    if (window_) LibraryPin::keepLoaded();
    window_.reset();
    Settings::get().close();
    if (Backends::get().shutdown) Backends::get().shutdown();
}

namespace {
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}
}  // namespace

void Engine::addStatsSection(const std::string& name, std::function<nlohmann::ordered_json()> fn) {
    statsSections_[name] = std::move(fn);
}

void Engine::logStats() {
    const double cpu = processCpuSeconds();
    const double frames = double(options_.statsEvery);
    nlohmann::ordered_json j;
    j["frame"] = framesRun_;
    j["residentKB"] = residentBytes() / 1024;
    j["nodes"] = Scene::get().nodeCount();
    j["components"] = Scene::get().componentCount();
    if (const Renderer* r = RenderSystem::get().renderer()) {
        const GpuMemory m = r->gpuMemory();
        j["textures"] = m.textures;
        j["textureKB"] = m.textureBytes / 1024;
        j["meshes"] = m.meshes;
        j["bufferKB"] = m.bufferBytes / 1024;
    }
    j["frameMs"] = stats_.frameSeconds * 1000.0 / frames;
    j["worstFrameMs"] = stats_.worstFrame * 1000.0;
    if (stats_.cpuSeconds >= 0) j["cpuMsPerFrame"] = (cpu - stats_.cpuSeconds) * 1000.0 / frames;
    for (const auto& [name, fn] : statsSections_) j[name] = fn();
    Log::info("stats {}", j.dump());
    stats_ = {0, cpu, 0};
}

void Engine::addReportSection(const std::string& name, std::function<nlohmann::ordered_json()> fn) {
    reportSections_[name] = std::move(fn);
}

nlohmann::ordered_json Engine::buildReport() const {
    nlohmann::ordered_json r;
    r["frames"] = framesRun_;
    for (const auto& [name, fn] : reportSections_) {
        try {
            r[name] = fn();
        } catch (const std::exception& e) {
            r[name] = nullptr;
            Log::error("report: section {} failed: {}", name, e.what());
        }
    }
    r["errors"] = Log::errors();
    r["errorCount"] = Log::errorCount();
    return r;
}
