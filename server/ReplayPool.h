#pragma once
// Replays submitted endless runs before their scores are ranked. Each replay
// runs in its own replayer process (glomer-replay, the simulation alone), on
// one of a fixed number of replay threads fed from a bounded queue: a slow or
// hostile replay holds one replay thread and one process, never a storage
// worker or a socket thread, and a full queue is refused at once. A replayer
// that overstays its budget is killed.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ReplayLimits.h"

class ReplayPool {
public:
    struct Options {
        std::string program;  // the replayer executable
        std::string assets;   // its asset folder; empty: the one it was built with
        int threads = 2;
        int queue = 32;  // replays waiting at most
        int64_t maxFrames = ReplayLimits::kMaxFrames;
        std::chrono::milliseconds budget{ReplayLimits::kBudgetMs};
    };

    struct Verdict {
        enum class Kind { Confirmed, Content, Unreadable, TooLong, Budget, Mismatch, Failed };
        Kind kind = Kind::Failed;
        std::string error;
        int32_t score = 0;
        int64_t deathFrame = -1;
        int64_t frames = 0;
        double seconds = 0;  // the replayer's own time for the frames
    };
    using Done = std::function<void(const Verdict&)>;

    explicit ReplayPool(const Options& options);
    ~ReplayPool();
    ReplayPool(const ReplayPool&) = delete;
    ReplayPool& operator=(const ReplayPool&) = delete;

    // Queues a packed run log; `done` runs on a replay thread. False when the queue is full
    // or the pool has stopped (`done` is then never called).
    bool submit(std::string packedLog, Done done);
    // Ends the threads: queued replays are answered as failed, running ones are awaited.
    void stop();

    // One replay on the calling thread.
    Verdict replay(const std::string& packedLog) const;

    const Options& options() const { return options_; }

private:
    struct Job {
        std::string log;
        Done done;
    };
    void work();

    Options options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
