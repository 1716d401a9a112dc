/*
 * Simulates an ad SDK on a frame clock. Requests and button presses change state under mutex_ and
 * queue timed entries in schedule_; step() advances the clock, moves the entries that fell due
 * into ready_ and wakes a worker thread, which updates the placement and runs its listener. In
 * synchronous mode step() then waits for the worker to finish, which keeps events and random draws
 * in one order. Two locks are involved: mutex_ guards the state and is free while a listener runs,
 * callMutex_ is held across the listener and is taken first.
 */
#include "engine/platform/AdNetwork.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <sstream>

#include "engine/core/Disposers.h"
#include "engine/core/Log.h"

namespace {

// view() rounds its countdown with the literals 60 and 59, so a change of this rate has to reach
// them as well.
constexpr double kFramesPerSecond = 60.0;
constexpr int32_t kMaxMillis = 600000;  // ten minutes: longer is a typo
// The error texts in apply() spell out 600000 and 600, so they have to follow a change of either
// limit.
constexpr float kMaxSeconds = 600.f;

const char* eventName(AdNetwork::AdEvent e) {
    switch (e) {
        case AdNetwork::AdEvent::Loaded:
            return "loaded";
        case AdNetwork::AdEvent::FailedToLoad:
            return "failed to load";
        case AdNetwork::AdEvent::Opened:
            return "opened";
        case AdNetwork::AdEvent::Closed:
            return "closed";
        case AdNetwork::AdEvent::Earned:
            return "reward earned";
    }
    return "?";
}

// The text has to end where the number ends: "12abc", or "1.5" for an integer, is refused. `out`
// may already be written by then ("12abc" leaves 12), so callers go by the result.
template <class T>
bool readNumber(const std::string& s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars for floats is not in every standard library the game meets.
        std::istringstream in(s);
        // Keeps '.' as the decimal point whatever global locale is set; under a comma locale "0.5"
        // would stop at 0.
        in.imbue(std::locale::classic());
        in >> out;
        // `in` is tested before peek(): reading up to the end sets eofbit, and a peek() after that
        // sets failbit too, so the reverse order would refuse good numbers.
        return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
    } else {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
}

}  // namespace

// Settings are written as they are read, so when an item fails the earlier ones stay applied:
// "fill=0.5,lag=x" returns false with fillRate at 0.5. Empty text succeeds and changes nothing,
// and the last value of a repeated key wins. Spaces are not trimmed, so " fill" is an unknown
// setting.
bool AdNetwork::Config::apply(const std::string& text, std::string& error) {
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            error = "ads: '" + item + "' is not key=value";
            return false;
        }
        const std::string key = item.substr(0, eq);
        const std::string value = item.substr(eq + 1);
        const auto rate = [&](float& out) {
            if (!readNumber(value, out) || out < 0.f || out > 1.f) {
                error = "ads: " + key + " must be a share from 0 to 1, not '" + value + "'";
                return false;
            }
            return true;
        };
        // The limit also keeps the int32_t sum of latency and jitter in scheduleLoadResult() at
        // 1200000 or less, far from overflow.
        const auto millis = [&](int32_t& out) {
            if (!readNumber(value, out) || out < 0 || out > kMaxMillis) {
                error =
                    "ads: " + key + " must be milliseconds from 0 to 600000, not '" + value + "'";
                return false;
            }
            return true;
        };
        // Parses into a local, so a refused value leaves the setting as it was. Accepted negatives
        // collapse to -1: autoclose=-7 stores -1, which step() takes as no automatic close.
        const auto seconds = [&](float& out, bool negativeMeansNever) {
            float v = 0.f;
            if (!readNumber(value, v) || v > kMaxSeconds || (v < 0.f && !negativeMeansNever)) {
                error = "ads: " + key + " must be seconds from 0 to 600, not '" + value + "'";
                return false;
            }
            out = v < 0.f ? -1.f : v;
            return true;
        };
        bool ok = true;
        if (key == "fill") {
            ok = rate(fillRate);
        } else if (key == "fail") {
            ok = rate(failureRate);
        } else if (key == "latency") {
            ok = millis(latencyMs);
        } else if (key == "jitter") {
            ok = millis(jitterMs);
        } else if (key == "lag") {
            ok = millis(rewardLagMs);
        } else if (key == "video") {
            ok = seconds(videoSeconds, false);
        } else if (key == "close") {
            ok = seconds(interstitialCloseSeconds, false);
        } else if (key == "autoclose") {
            if (value == "never") {
                autoCloseSeconds = -1.f;
            } else {
                ok = seconds(autoCloseSeconds, true);
            }
        } else if (key == "reward") {
            if (value == "before") {
                rewardOrder = RewardOrder::BeforeClose;
            } else if (value == "after") {
                rewardOrder = RewardOrder::AfterClose;
            } else if (value == "random") {
                rewardOrder = RewardOrder::Random;
            } else {
                error = "ads: reward must be before, after or random, not '" + value + "'";
                ok = false;
            }
        } else {
            error = "ads: unknown setting '" + key +
                    "' (fill, fail, latency, jitter, video, close, reward, lag, autoclose)";
            ok = false;
        }
        if (!ok) return false;
    }
    return true;
}

std::optional<AdNetwork::Config> AdNetwork::Config::parse(const std::string& text,
                                                          std::string& error) {
    // A fresh Config absorbs the partial writes of a failed apply(), so the caller gets a complete
    // result or nothing.
    Config c;
    if (!c.apply(text, error)) return std::nullopt;
    return c;
}

AdNetwork& AdNetwork::get() {
    static AdNetwork network;
    return network;
}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined before
// the members go.
AdNetwork::~AdNetwork() {
    stopWorker();
}

// Rounds to the nearest frame: 0.2 s gives 12 frames, 8 ms gives 0.48 and so 0. Negative times
// become 0, so a delay cannot point into the past.
int64_t AdNetwork::framesOf(double seconds) {
    return std::max<int64_t>(0, std::llround(seconds * kFramesPerSecond));
}

// Starts the random sequence and the counters afresh but leaves the clock, the placements and
// queued events as they are.
void AdNetwork::configure(const Config& config, uint64_t seed, bool synchronous,
                          int32_t workerDelayMicros) {
    std::lock_guard<std::mutex> lock(mutex_);
    config_ = config;
    // Its own stream: ads must not move the game's random sequence.
    rng_.seed(seed ^ 0x61647321u);
    synchronous_ = synchronous;
    workerDelayMicros_ = std::max(0, workerDelayMicros);
    counts_ = {};
}

void AdNetwork::initialize(std::function<void()> done) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) Log::info("ads: network started (simulated)");
    initialized_ = true;
    // Queued rather than called here, so `done` runs on the worker with mutex_ free and may call
    // back into the network.
    if (done) {
        Due d;
        d.frame = frame_;
        d.seq = ++seq_;
        d.call = std::move(done);
        schedule_.push_back(std::move(d));
    }
}

bool AdNetwork::initialized() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_;
}

bool AdNetwork::addPlacement(const std::string& name, Format format, bool autoShow) {
    // Part of the app's one teardown from its first placement on: after the
    // managers that made the ads' listeners, so it goes (and stops) first.
    Disposers::add(this, [this] { reset(); });
    std::lock_guard<std::mutex> lock(mutex_);
    if (placements_.count(name)) return false;
    Placement p;
    p.format = format;
    p.autoShow = autoShow;
    placements_.emplace(name, std::move(p));
    return true;
}

void AdNetwork::removePlacement(const std::string& name) {
    // Recursive, so a listener may remove its own placement from inside the call.
    std::lock_guard<std::recursive_mutex> calls(callMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    // Entries still queued for this name stay queued; the worker drops them when it finds no
    // placement.
    placements_.erase(name);
    if (banner_ == name) banner_.clear();
    if (front_ && front_->placement == name) front_.reset();
}

bool AdNetwork::hasPlacement(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return placements_.count(name) > 0;
}

void AdNetwork::setListener(const std::string& name, Listener listener) {
    std::lock_guard<std::recursive_mutex> calls(callMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = placements_.find(name);
    if (it != placements_.end()) it->second.listener = std::move(listener);
}

float AdNetwork::chance() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(rng_);
}

void AdNetwork::schedule(int64_t frame, const std::string& placement, AdEvent event,
                         std::string reason) {
    Due d;
    d.frame = frame;
    d.seq = ++seq_;
    d.placement = placement;
    d.event = event;
    d.reason = std::move(reason);
    // The new entry has the highest seq, so it lands behind those of the same frame: with frames
    // 5, 5, 9 queued, a new 5 goes to index 2.
    const auto at =
        std::upper_bound(schedule_.begin(), schedule_.end(), d, [](const Due& a, const Due& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.seq < b.seq;
        });
    schedule_.insert(at, std::move(d));
}

void AdNetwork::scheduleLoadResult(const std::string& name) {
    // Three draws per request whatever the outcome, so one request never
    // shifts the chances of the next.
    const int32_t jitter = config_.jitterMs > 0
                               ? std::uniform_int_distribution<int32_t>(0, config_.jitterMs)(rng_)
                               : 0;
    // The error is tested first, so the fill rate applies to what remains: with fail=0.1 and
    // fill=0.8 about 10% end in an error, 18% in no fill and 72% in an ad.
    const bool error = chance() < config_.failureRate;
    const bool filled = chance() < config_.fillRate;
    // 800 ms of latency and 250 ms of jitter make 1.05 s, which is 63 frames. If this is raised to
    // the frame of an owed reward, sharing that frame is enough, since the reward has the lower
    // seq.
    int64_t due = frame_ + framesOf((config_.latencyMs + jitter) / 1000.0);
    // The SDK raises a placement's events in order: a reward still owed for
    // the last video comes before the next video is reported loaded.
    if (placements_[name].format == Format::Rewarded) due = std::max(due, pendingEarnFrame_);
    if (error) {
        schedule(due, name, AdEvent::FailedToLoad, "Network error");
    } else if (!filled) {
        schedule(due, name, AdEvent::FailedToLoad, "No fill");
    } else {
        schedule(due, name, AdEvent::Loaded);
    }
}

void AdNetwork::load(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = placements_.find(name);
    if (it == placements_.end()) return;
    // Counted before the check below, so a request that joins one under way counts too, though one
    // result answers both.
    ++counts_.requests;
    Placement& p = it->second;
    if (p.loading) return;  // the request under way answers this one too
    p.loading = true;
    p.loaded = false;
    scheduleLoadResult(name);
}

bool AdNetwork::isLoaded(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = placements_.find(name);
    return it != placements_.end() && it->second.loaded;
}

bool AdNetwork::show(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = placements_.find(name);
    if (it == placements_.end() || !it->second.loaded) return false;
    Placement& p = it->second;
    // A banner keeps its loaded flag and does not occupy front_; it also raises no Opened event
    // and adds nothing to counts_.shows.
    if (p.format == Format::Banner) {
        banner_ = name;
        return true;
    }
    // The ad stays loaded, so show() can be tried again once the front is closed.
    if (front_) return false;
    p.loaded = false;  // an ad is shown once
    Front f;
    f.placement = name;
    f.format = p.format;
    f.opened = frame_;
    if (p.format == Format::Rewarded) {
        const RewardOrder order = config_.rewardOrder;
        // Both numbers are drawn whatever the order is, so changing rewardOrder does not shift
        // later draws.
        const float coin = chance();
        const float lag = chance();
        f.earnBeforeClose =
            order == RewardOrder::BeforeClose || (order == RewardOrder::Random && coin < 0.5f);
        // With rewardLagMs at 200 the fixed lag is 12 frames; at random, a draw of 0.75 gives 2 *
        // 0.75 * 0.2 s = 0.3 s, or 18 frames.
        f.lagFrames = order == RewardOrder::Random
                          ? framesOf(2.0 * lag * config_.rewardLagMs / 1000.0)
                          : framesOf(config_.rewardLagMs / 1000.0);
    }
    front_ = f;
    ++counts_.shows;
    schedule(frame_, name, AdEvent::Opened);
    return true;
}

void AdNetwork::destroy(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = placements_.find(name);
    if (it == placements_.end()) return;
    it->second.loaded = false;
    it->second.loading = false;
    if (banner_ == name) banner_.clear();
    // Without this a queued result of the dropped request would answer a later load(). Opened,
    // Closed and Earned entries stay, so a reward already owed is still raised.
    const auto isLoadResult = [&](const Due& d) {
        return d.placement == name &&
               (d.event == AdEvent::Loaded || d.event == AdEvent::FailedToLoad);
    };
    std::erase_if(schedule_, isLoadResult);
    std::erase_if(ready_, isLoadResult);
}

// Needs mutex_ held and front_ set. Closed is due at the current frame: after a button press the
// next step() collects it, while a close made by step() itself goes out in that same step.
void AdNetwork::closeFrontLocked(bool skipped) {
    const Front f = *front_;
    front_.reset();
    schedule(frame_, f.placement, AdEvent::Closed);
    if (skipped) {
        ++counts_.skips;
        return;
    }
    ++counts_.closes;
    if (f.format == Format::Rewarded && f.ended && !f.earnBeforeClose) {
        // Even with a lag of 0 the reward follows Closed, which was scheduled first and has the
        // lower seq.
        pendingEarnFrame_ = frame_ + f.lagFrames;
        schedule(pendingEarnFrame_, f.placement, AdEvent::Earned);
    }
}

bool AdNetwork::closeFront() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!front_) return false;
    if (front_->format == Format::Interstitial) {
        // 2 s are 120 frames: a card opened at frame 100 refuses at 219 and closes at 220. view()
        // computes `closable` with the same test.
        if (frame_ - front_->opened < framesOf(config_.interstitialCloseSeconds)) return false;
    } else if (!front_->ended) {
        return false;  // the video runs: only its skip button is there
    }
    closeFrontLocked(false);
    return true;
}

bool AdNetwork::skipVideo() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Rewards are scheduled once `ended` is set, so a video skipped before that earns nothing.
    if (!front_ || front_->format != Format::Rewarded || front_->ended) return false;
    closeFrontLocked(true);
    return true;
}

// The order matters: the clock moves, the video may end or close, and then due entries are
// collected, so what this call schedules for the current frame still goes out with it. A listener
// must not call this: in synchronous mode it would wait for the worker it runs on.
void AdNetwork::step() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++frame_;
    if (front_ && front_->format == Format::Rewarded) {
        const int64_t length = framesOf(config_.videoSeconds);
        if (!front_->ended && frame_ - front_->opened >= length) {
            front_->ended = true;
            if (front_->earnBeforeClose) schedule(frame_, front_->placement, AdEvent::Earned);
        }
        // Measured from the opening: a 5 s video with autoclose=1 ends after 300 frames and closes
        // after 360. With autoclose=0 both happen in one step, and a reward due before the close
        // keeps its place by seq.
        if (front_->ended && config_.autoCloseSeconds >= 0.f &&
            frame_ - front_->opened >= length + framesOf(config_.autoCloseSeconds)) {
            closeFrontLocked(false);
        }
    }
    size_t n = 0;
    while (n < schedule_.size() && schedule_[n].frame <= frame_) {
        if (schedule_[n].event == AdEvent::Earned && schedule_[n].frame == pendingEarnFrame_)
            pendingEarnFrame_ = -1;
        ready_.push_back(std::move(schedule_[n]));
        ++n;
    }
    schedule_.erase(schedule_.begin(), schedule_.begin() + static_cast<std::ptrdiff_t>(n));
    if (ready_.empty()) return;
    // The thread starts with the first due event, and again after stopWorker(). stopping_ is
    // cleared beforehand, or the loop would leave at once.
    if (!worker_.joinable()) {
        stopping_ = false;
        worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
    // An empty ready_ is not enough, because the last entry is popped before its listener runs;
    // workerBusy_ covers that gap. The wait releases mutex_, which the worker needs to go on.
    if (synchronous_) idle_.wait(lock, [this] { return ready_.empty() && !workerBusy_; });
}

int64_t AdNetwork::frame() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frame_;
}

AdNetwork::View AdNetwork::view() const {
    std::lock_guard<std::mutex> lock(mutex_);
    View v;
    v.banner = banner_;
    if (!front_) return v;
    v.hasFront = true;
    v.front = front_->format;
    v.frontPlacement = front_->placement;
    v.frontFrames = frame_ - front_->opened;
    if (front_->format == Format::Interstitial) {
        const int64_t wait = framesOf(config_.interstitialCloseSeconds);
        v.closable = v.frontFrames >= wait;
        // Rounds up to whole seconds: 61 frames left show 2, 60 show 1, and 0 appears when the
        // wait is over.
        v.secondsLeft =
            static_cast<int32_t>((std::max<int64_t>(0, wait - v.frontFrames) + 59) / 60);
    } else {
        const int64_t length = framesOf(config_.videoSeconds);
        const int64_t left = std::max<int64_t>(0, length - v.frontFrames);
        v.closable = front_->ended;
        v.skippable = !front_->ended;
        v.secondsLeft = static_cast<int32_t>((left + 59) / 60);
        v.videoProgress =
            length > 0 ? std::min(1.f, static_cast<float>(v.frontFrames) / length) : 1.f;
    }
    return v;
}

AdNetwork::Counts AdNetwork::counts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

void AdNetwork::workerLoop() {
    // A generator apart from rng_, so these delays leave the seeded sequence alone.
    std::mt19937 delays(std::random_device{}());
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
        // A stop wins over waiting entries; stopWorker() clears them.
        if (stopping_) break;
        Due d = std::move(ready_.front());
        ready_.pop_front();
        workerBusy_ = true;
        const int32_t delay = workerDelayMicros_;
        lock.unlock();
        if (delay > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<int32_t>(0, delay)(delays)));
        }
        {
            // The listener is looked up under the call lock, so a placement
            // removed meanwhile is never called.
            std::lock_guard<std::recursive_mutex> calls(callMutex_);
            Listener listener;
            bool raise = static_cast<bool>(d.call);
            // Taken after callMutex_, the same order as in removePlacement() and setListener();
            // the reverse could deadlock with them.
            lock.lock();
            auto it = placements_.find(d.placement);
            if (!d.call && it != placements_.end()) {
                raise = true;
                Placement& p = it->second;
                // A copy, so a listener may replace itself through setListener() while it is
                // running.
                listener = p.listener;
                // The placement's state changes just before its event, as an SDK's does.
                if (d.event == AdEvent::Loaded) {
                    p.loading = false;
                    p.loaded = true;
                    ++counts_.loaded;
                    if (p.format == Format::Banner && p.autoShow) banner_ = d.placement;
                } else if (d.event == AdEvent::FailedToLoad) {
                    p.loading = false;
                    // Told apart by the text that scheduleLoadResult() passes, so the two strings
                    // have to stay equal.
                    ++(d.reason == "No fill" ? counts_.noFill : counts_.errors);
                } else if (d.event == AdEvent::Earned) {
                    ++counts_.rewards;
                }
            }
            // mutex_ is not recursive, so it has to be free before a listener calls load() or
            // show().
            lock.unlock();
            if (raise) {
                // An exception that left the thread's function would end the program.
                try {
                    if (d.call) {
                        d.call();
                    } else {
                        Log::debug("ads: {} {}", d.placement, eventName(d.event));
                        if (listener) listener(d.event, d.reason);
                    }
                } catch (const std::exception& e) {
                    Log::error("ads: a listener of {} threw: {}", d.placement, e.what());
                } catch (...) {
                    Log::error("ads: a listener of {} threw", d.placement);
                }
            }
        }
        lock.lock();
        workerBusy_ = false;
        if (ready_.empty()) idle_.notify_all();
    }
}

// The flag is set in a block of its own, since the worker needs mutex_ to see it and could not
// finish if it were held across join(). Call this from another thread than the worker, as a thread
// cannot join itself. A listener under way finishes first.
void AdNetwork::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    workerBusy_ = false;
    ready_.clear();
    idle_.notify_all();
}

void AdNetwork::reset() {
    // Comes before the lock because stopWorker() takes mutex_ itself; once it returns, no listener
    // is running on the worker.
    stopWorker();
    std::lock_guard<std::mutex> lock(mutex_);
    config_ = Config{};
    // The same seed as the member's initial value, so draws after a reset match those of a new
    // network.
    rng_.seed(20261224u);
    synchronous_ = true;
    workerDelayMicros_ = 0;
    initialized_ = false;
    frame_ = 0;
    seq_ = 0;
    placements_.clear();
    schedule_.clear();
    front_.reset();
    banner_.clear();
    pendingEarnFrame_ = -1;
    counts_ = {};
}
