#pragma once
// The desktop stand-in for a phone's ad network SDK. Placements (a banner, an
// interstitial, a rewarded video), found by name, load after a latency and may
// fail, show, close and reward the way a network does, and every event is
// raised on a worker thread of the network, never on the caller's.
//
// Time is counted in logic frames (step() once a frame) and every chance is
// drawn from one generator seeded with the game's seed. Headless, step() hands
// the events that fell due to the worker and waits until they are raised, so a
// run repeats exactly; in a window (asynchronous) the worker raises them while
// the game goes on, as a real network does.
//
// What is in front of the player: a banner strip at the bottom of the window,
// an interstitial card whose close button appears after a while, and a
// rewarded video with a countdown and a skip button; when the countdown is over
// the skip button gives way to a close button. AdNetworkView draws them as UI,
// so their buttons are tapped by path (kCloseInterstitialPath and friends)
// like any UI node.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

class AdNetwork {
public:
    enum class Format : int32_t { Banner = 0, Interstitial = 1, Rewarded = 2 };
    enum class AdEvent { Loaded, FailedToLoad, Opened, Closed, Earned };
    // When a watched video's reward is raised: when the countdown ends (before
    // the close), a while after the close, or either at random.
    enum class RewardOrder { BeforeClose, AfterClose, Random };
    // Runs on the network's worker thread. `reason` is set for FailedToLoad.
    using Listener = std::function<void(AdEvent, const std::string& reason)>;

    struct Config {
        float fillRate = 1.f;     // share of requests that get an ad ("No fill" otherwise)
        float failureRate = 0.f;  // share of requests that fail first ("Network error")
        int32_t latencyMs = 800;  // a load completes after this long ...
        int32_t jitterMs = 400;   // ... plus up to this much more
        float videoSeconds = 5.f;
        float interstitialCloseSeconds = 2.f;  // the card's close button appears after this
        RewardOrder rewardOrder = RewardOrder::BeforeClose;
        int32_t rewardLagMs = 200;      // after the close (Random: anything up to twice this)
        float autoCloseSeconds = -1.f;  // a finished video closes by itself (< 0: never)

        // "fill=0.9,fail=0.05,latency=500,jitter=100,video=5,close=2,reward=after,lag=300,
        // autoclose=1" (any subset, any order). Returns nothing and sets `error` on an
        // unknown key or a value out of range.
        static std::optional<Config> parse(const std::string& text, std::string& error);
        // Applies "key=value,..." onto this config.
        bool apply(const std::string& text, std::string& error);
    };

    // What the network has on the screen (drawing and tests read this).
    struct View {
        std::string banner;  // placement of the banner shown, empty when none
        Format front = Format::Banner;
        bool hasFront = false;  // an interstitial or a video covers the screen
        std::string frontPlacement;
        int64_t frontFrames = 0;    // frames since it opened
        bool closable = false;      // the close button is there
        bool skippable = false;     // the video's skip button is there
        int32_t secondsLeft = 0;    // the video's countdown
        float videoProgress = 0.f;  // 0 .. 1
    };

    // Paths of the buttons (tap PATH in an input script).
    static constexpr const char* kRootName = "AdNetwork";
    static constexpr const char* kCloseInterstitialPath = "AdNetwork/Interstitial/btnClose";
    static constexpr const char* kSkipVideoPath = "AdNetwork/Rewarded/btnSkip";
    static constexpr const char* kCloseVideoPath = "AdNetwork/Rewarded/btnClose";

    static AdNetwork& get();
    ~AdNetwork();

    // Settings and seed of the run; `synchronous` makes step() wait for the
    // worker (headless). `workerDelayMicros` > 0 makes the asynchronous worker
    // wait a random time up to that before each event (tests of the timing).
    void configure(const Config& config, uint64_t seed, bool synchronous,
                   int32_t workerDelayMicros = 0);
    const Config& config() const { return config_; }
    // Starts the SDK; `done` runs on the worker at the next step.
    void initialize(std::function<void()> done = nullptr);
    bool initialized() const;

    // Placements, by name. Adding a name that exists changes nothing (false).
    bool addPlacement(const std::string& name, Format format, bool autoShow);
    // Waits for a call into its listener under way on the worker, so the
    // listener's owner may go right after.
    void removePlacement(const std::string& name);
    bool hasPlacement(const std::string& name) const;
    void setListener(const std::string& name, Listener listener);

    // Requests an ad; Loaded or FailedToLoad follows. A request while one is
    // under way is the same request; a request while loaded replaces the ad.
    void load(const std::string& name);
    bool isLoaded(const std::string& name) const;
    // Shows a loaded ad (a banner, or a full-screen one when none is in front);
    // false, and nothing happens, otherwise.
    bool show(const std::string& name);
    // Takes a banner off the screen and drops its ad.
    void destroy(const std::string& name);

    // The player's buttons; false when the button is not there.
    bool closeFront();
    bool skipVideo();
    // Once a logic frame, on the main thread (the engine's platform events):
    // the clock moves on and the events that fell due are raised.
    void step();
    int64_t frame() const;
    View view() const;

    // Counters since configure (the run report).
    struct Counts {
        int64_t requests = 0, loaded = 0, noFill = 0, errors = 0, shows = 0, closes = 0, skips = 0,
                rewards = 0;
    };
    Counts counts() const;

    // Stops the worker and forgets every placement, event and setting (shutdown, tests).
    void reset();

private:
    struct Placement {
        Format format = Format::Banner;
        bool autoShow = false;
        bool loading = false;
        bool loaded = false;
        Listener listener;
    };
    struct Due {
        int64_t frame = 0;
        uint64_t seq = 0;
        std::string placement;
        AdEvent event = AdEvent::Loaded;
        std::string reason;
        std::function<void()> call;  // the initialisation's completion instead of an event
    };
    struct Front {
        std::string placement;
        Format format = Format::Interstitial;
        int64_t opened = 0;
        bool ended = false;  // the video's countdown is over
        bool earnBeforeClose = true;
        int64_t lagFrames = 0;
        bool earned = false;
    };

    AdNetwork() = default;
    static int64_t framesOf(double seconds);
    void schedule(int64_t frame, const std::string& placement, AdEvent event,
                  std::string reason = {});
    void scheduleLoadResult(const std::string& name);
    void closeFrontLocked(bool skipped);
    float chance();
    void startWorker();
    void stopWorker();
    void workerLoop();

    mutable std::mutex mutex_;        // everything below
    std::recursive_mutex callMutex_;  // held while a listener runs (taken before mutex_)
    std::condition_variable wake_;    // the worker: work or stop
    std::condition_variable idle_;    // step(): the worker has raised all it was given
    Config config_;
    std::mt19937_64 rng_{20261224u};
    bool synchronous_ = true;
    int32_t workerDelayMicros_ = 0;
    bool initialized_ = false;
    int64_t frame_ = 0;
    uint64_t seq_ = 0;
    std::map<std::string, Placement> placements_;
    std::vector<Due> schedule_;  // ordered by (frame, seq)
    std::deque<Due> ready_;      // handed to the worker
    bool workerBusy_ = false;
    bool stopping_ = false;
    std::thread worker_;
    std::optional<Front> front_;
    std::string banner_;
    int64_t pendingEarnFrame_ = -1;  // a late reward not yet raised
    Counts counts_;
};
