// glomer-server: the game's companion server. One POST endpoint "/" speaks
// the message envelope; players and scores live in SQLite in the data folder
// or in PostgreSQL, the live ranking optionally in Redis.
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "server/GameServer.h"
#include "server/HttpServer.h"
#include "server/PlayerStore.h"
#include "server/PromoFiles.h"
#include "server/RedisRanking.h"
#include "server/ReplayPool.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"
#include "server/StageTimes.h"

namespace {

// Two socket threads, unless the process may run on one core only (its CPU
// set): there a second one only takes turns with the first, and a reply
// handed over from a worker may wake the one that waits, for nothing.
int defaultIoThreads() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) == 1) return 1;
    return 2;
}

std::chrono::milliseconds millis(double seconds) {
    return std::chrono::milliseconds(static_cast<int64_t>(std::llround(seconds * 1000)));
}

// A program in the server's own folder.
std::string besideSelf(const std::string& name) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? name : (self.parent_path() / name).string();
}

void logStageTimes() {
    for (const auto& line : StageTimes::summary()) ServerLog::info("stage " + line);
}

// Idle connections are cheap now; let them use every descriptor the system allows.
void raiseDescriptorLimit() {
    rlimit l{};
    if (getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
        l.rlim_cur = l.rlim_max;
        setrlimit(RLIMIT_NOFILE, &l);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto config = ServerConfig::parse(argc, argv, error);
    if (!config) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    // Signals are taken by one thread that stops the server, so every other
    // thread runs with them blocked and the database is closed cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();

    std::unique_ptr<PlayerStore> store;
    try {
        store = PlayerStore::open(config->db, config->dataDir, config->threads);
    } catch (const std::exception& e) {
        ServerLog::error(e.what());
        return 1;
    }
    std::unique_ptr<RedisRanking> ranking;
    if (!config->redis.empty()) {
        try {
            ranking = std::make_unique<RedisRanking>(config->redis, *store);
        } catch (const std::exception& e) {
            ServerLog::error(e.what());
            return 1;
        }
    }
    std::shared_ptr<ReplayPool> replays;
    if (config->replay) {
        ReplayPool::Options r;
        r.program = config->replayer.empty() ? besideSelf("glomer-replay") : config->replayer;
        r.assets = config->assets;
        r.threads = config->replayThreads;
        r.queue = config->replayQueue;
        r.maxFrames = config->replayMaxFrames;
        r.budget = millis(config->replayBudget);
        if (access(r.program.c_str(), X_OK) != 0) {
            ServerLog::error("no replayer at " + r.program + " (--replayer PATH)");
            return 1;
        }
        replays = std::make_shared<ReplayPool>(r);
    } else {
        ServerLog::info("--replay off: endless scores are ranked as sent, without a replay");
    }
    // A submission carries its run's log: the longest run replayed sets how long its body
    // may be (with --replay off too, so that the same game's scores are taken).
    GameServer game(*store,
                    {config->key, config->modulus, config->rateLimit, replays,
                     GameServer::scoreBodyFor(config->replayMaxFrames)},
                    ranking.get());

    const PromoFiles promo(config->promoDir);
    HttpServer::Options http;
    http.promo = &promo;
    http.bind = config->bind;
    http.port = config->port;
    http.ioThreads = config->ioThreads > 0 ? config->ioThreads : defaultIoThreads();
    http.workers = config->threads;
    http.headTimeout = millis(config->headTimeout);
    http.bodyTimeout = millis(config->bodyTimeout);
    http.idleTimeout = millis(config->idleTimeout);
    http.maxConnectionsPerAddress = config->maxConnectionsPerAddress;
    HttpServer server(game, http);
    int port = 0;
    try {
        port = server.listen();
    } catch (const std::exception& e) {
        ServerLog::error(e.what());
        return 1;
    }

    std::thread stopper([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    });

    // Stage times cover a minute each, and the rest at stop.
    std::mutex stageMutex;
    std::condition_variable stageWake;
    bool stopped = false;
    std::thread stageLogger;
    if (config->stageTimes) {
        StageTimes::enable(true);
        stageLogger = std::thread([&] {
            std::unique_lock lock(stageMutex);
            while (!stageWake.wait_for(lock, std::chrono::minutes(1), [&] { return stopped; }))
                logStageTimes();
        });
    }

    ServerLog::info(config->db.empty() ? "data in " + config->dataDir
                                       : "database " + PlayerStore::describe(config->db));
    // The listening line on stdout is what scripts and tests wait for.
    std::printf("glomer-server listening on http://%s:%d/\n", config->bind.c_str(), port);
    std::fflush(stdout);
    server.run();
    // No replay may answer into the connections once they are gone.
    if (replays) replays->stop();

    // run() also returns when the I/O layer fails; make sure the signal
    // thread ends in every case.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    if (stageLogger.joinable()) {
        {
            std::lock_guard lock(stageMutex);
            stopped = true;
        }
        stageWake.notify_all();
        stageLogger.join();
        logStageTimes();
    }
    ServerLog::info("stopped");
    return 0;
}
