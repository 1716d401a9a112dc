/*
 * Runs replays of packed run logs in child processes and turns what they print into verdicts.
 * submit() puts a job on a queue guarded by mutex_, a worker in work() takes it off, replay()
 * spawns the program, feeds it the log through one pipe and reads its answer through another, and
 * the verdict goes to the job's callback. replay() reads only options_, so the workers run it side
 * by side without the lock. stop() answers what still waits and joins the workers; the destructor
 * calls it too.
 */
#include "server/ReplayPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "server/ServerLog.h"

extern char** environ;

namespace {

// Starting the replayer and building its world come on top of the frames' budget.
constexpr std::chrono::milliseconds kStartGrace{3000};

ReplayPool::Verdict failed(const std::string& why) {
    ReplayPool::Verdict v;
    v.kind = ReplayPool::Verdict::Kind::Failed;
    v.error = why;
    return v;
}

// A code not listed here, the empty one included, becomes Failed, so a new code in the replayer
// needs a line here as well.
ReplayPool::Verdict::Kind kindOf(const std::string& code) {
    using K = ReplayPool::Verdict::Kind;
    if (code == "content") return K::Content;
    if (code == "unreadable") return K::Unreadable;
    if (code == "too-long") return K::TooLong;
    if (code == "budget") return K::Budget;
    if (code == "mismatch") return K::Mismatch;
    return K::Failed;
}

}  // namespace

ReplayPool::ReplayPool(const Options& options) : options_(options) {
    // The workers may use every member at once: threads_ is declared last in the class, so the
    // others are already built.
    for (int i = 0; i < options_.threads; ++i) threads_.emplace_back([this] { work(); });
}

ReplayPool::~ReplayPool() {
    stop();
}

bool ReplayPool::submit(std::string packedLog, Done done) {
    {
        std::lock_guard lock(mutex_);
        // Only waiting jobs count, not running ones: with 2 threads and a queue of 32, up to 34
        // replays can be in hand.
        if (stopping_ || jobs_.size() >= static_cast<size_t>(options_.queue)) return false;
        jobs_.push_back({std::move(packedLog), std::move(done)});
    }
    wake_.notify_one();
    return true;
}

void ReplayPool::stop() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        // A second call, such as the destructor's after an explicit stop(), finds the threads gone
        // and has nothing to do.
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
        left.swap(jobs_);
    }
    wake_.notify_all();
    // Called on the stopping thread and without the lock, so a callback that calls submit() gets
    // false instead of a deadlock.
    for (Job& j : left) j.done(failed("the server is stopping"));
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void ReplayPool::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Woken with no job means stopping_ is set, so the thread ends.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Verdict v;
        try {
            v = replay(job.log);
        } catch (const std::exception& e) {
            v = failed(e.what());
        }
        job.done(v);
    }
}

ReplayPool::Verdict ReplayPool::replay(const std::string& packedLog) const {
    int in[2], out[2];
    // Close-on-exec keeps a replayer spawned by another worker at the same moment from inheriting
    // these ends; holding the write end of this log, it would keep this replayer from seeing the
    // end of its input.
    if (pipe2(in, O_CLOEXEC) != 0) return failed("no pipe for the replayer");
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return failed("no pipe for the replayer");
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // Its own process group, so that a kill takes whatever it started along.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);

    std::vector<std::string> args = {options_.program, "--max-frames",
                                     std::to_string(options_.maxFrames), "--budget-ms",
                                     std::to_string(options_.budget.count())};
    if (!options_.assets.empty()) {
        args.push_back("--assets");
        args.push_back(options_.assets);
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change from here until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, options_.program.c_str(), &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        ServerLog::error("cannot start the replayer " + options_.program);
        return failed("the replayer cannot be started");
    }

    // One deadline covers sending, replaying and reading: 5 s and 3 s of grace make 8 s with the
    // default budget.
    const auto deadline = std::chrono::steady_clock::now() + options_.budget + kStartGrace;
    const auto left = [&] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
        // Clamped at 0, because poll() takes a negative timeout as waiting without end.
        return static_cast<int>(ms < 0 ? 0 : ms);
    };
    // The log goes in whole (the replayer reads it all before it starts), then the verdict
    // comes back; both wait no longer than the deadline.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    size_t sent = 0;
    bool timedOut = false;
    while (sent < packedLog.size()) {
        const ssize_t n = write(in[1], packedLog.data() + sent, packedLog.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) break;  // the replayer is gone; its exit tells why
        pollfd p{in[1], POLLOUT, 0};
        if (poll(&p, 1, left()) <= 0) {
            timedOut = true;
            break;
        }
    }
    // The replayer reads its input to the end before it starts, so this close is what sets it
    // going.
    close(in[1]);
    std::string reply;
    while (!timedOut) {
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, left());
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = true;
            break;
        }
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.append(buf, static_cast<size_t>(n));
        if (reply.size() > 64 * 1024) break;
    }
    close(out[0]);
    // The negative pid names the whole process group, whose id equals pid through the setpgroup
    // above. The kill comes before waitpid(), while the pid still belongs to this child.
    if (timedOut) kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        Verdict v;
        v.kind = Verdict::Kind::Budget;
        v.error = "the replay ran past its time budget of " +
                  ReplayLimits::secondsText(options_.budget.count()) +
                  " s (--replay-budget) and was stopped";
        return v;
    }
    // Parsing without exceptions yields a discarded value for empty or broken text, which is no
    // object and so ends as Failed.
    const auto j = nlohmann::json::parse(reply, nullptr, false);
    if (!j.is_object() || !j.contains("confirmed") || !j["confirmed"].is_boolean())
        return failed("the replayer gave no verdict");
    Verdict v;
    // A field that is present but of the wrong type makes value() throw; work() catches that and
    // answers Failed.
    v.kind = j["confirmed"].get<bool>() ? Verdict::Kind::Confirmed : kindOf(j.value("code", ""));
    v.error = j.value("error", "");
    v.score = j.value("score", 0);
    v.deathFrame = j.value("deathFrame", int64_t{-1});
    v.frames = j.value("frames", int64_t{0});
    v.seconds = j.value("seconds", 0.0);
    return v;
}
