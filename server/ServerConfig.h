#pragma once
// Command-line configuration of glomer-server.
#include <cstdint>
#include <optional>
#include <string>

#include "server/ProtocolDefaults.h"
#include "server/ReplayLimits.h"

struct ServerConfig {
    int port = ProtocolDefaults::kPort;  // 0 picks a free port
    std::string bind = "127.0.0.1";
    std::string dataDir;  // default: the user's data folder (see defaultDataDir)
    std::string key = ProtocolDefaults::kApiKey;
    int32_t modulus = ProtocolDefaults::kChecksumModulus;
    double rateLimit = 50;    // requests per second per client address; 0 = off
    int threads = 8;          // storage workers
    int ioThreads = 0;        // socket threads; 0: two, or one on a single core
    std::string db;           // "sqlite:DIR", "postgresql://..." or empty: SQLite in dataDir
    std::string redis;        // "redis://HOST:PORT" or "unix:PATH"; empty: no Redis
    double headTimeout = 5;   // seconds for a request head to arrive
    double bodyTimeout = 10;  // seconds for its body
    double idleTimeout = 30;  // seconds a kept-alive connection may wait for its next request
    int maxConnectionsPerAddress = 64;  // 0 = no cap
    // Endless scores are ranked only after their run is replayed ("off": ranked as sent,
    // for tests of the protocol alone).
    bool replay = true;
    std::string replayer;   // the replayer executable; empty: glomer-replay beside the server
    std::string assets;     // the replayer's content folder; empty: its own
    int replayThreads = 2;  // replays at once (one process each)
    int replayQueue = 32;   // replays waiting at most
    int64_t replayMaxFrames = ReplayLimits::kMaxFrames;      // frames of the longest run replayed
    double replayBudget = ReplayLimits::kBudgetMs / 1000.0;  // seconds one replay may take
    std::string promoDir = defaultPromoDir();  // cross-promotion files; "" serves none
    bool stageTimes = false;  // where requests' time goes, logged every minute and at stop

    // Reads the flags; on a bad flag writes the reason to `error` and returns nothing.
    static std::optional<ServerConfig> parse(int argc, char** argv, std::string& error);
    static std::string usage();
    static std::string defaultDataDir();
    // The sample set of the source tree.
    static std::string defaultPromoDir();
};
