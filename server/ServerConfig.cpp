/*
 * Turns the server's command line into a ServerConfig, or into a text that says why it could not.
 * parse() starts from the defaults, walks the arguments as pairs of flag and value and checks each
 * value on the spot, numbers through number(). The first thing wrong ends the walk with nothing
 * returned and the error text filled in. usage() supplies the help text and takes the data folder
 * from the same function as parse(), so the folder shown is the one used when no flag names
 * another.
 */
#include "server/ServerConfig.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

// Accepts the text only if all of it is one number that fits T. "80" passes; "80x" fails because
// parsing stops before the x, and an empty text, a leading space or a leading plus fails as well.
// The result does not depend on the locale. out may already be overwritten when this returns
// false, as with "80x", so callers must drop it then.
template <class T>
bool number(std::string_view text, T& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

// Put together on each call, since the data folder depends on the environment and the replay
// defaults come from ReplayLimits (36000 frames, "5" seconds). The other defaults are typed into
// the text and have to be changed here by hand when they change elsewhere.
std::string ServerConfig::usage() {
    return "usage: glomer-server [--port N] [--bind ADDRESS] [--data-dir DIR] [--db URL]\n"
           "                     [--redis URL] [--key TEXT] [--modulus N] [--rate-limit N]\n"
           "                     [--threads N] [--io-threads N] [--head-timeout S]\n"
           "                     [--body-timeout S] [--idle-timeout S]\n"
           "                     [--max-connections-per-address N] [--promo-dir DIR]\n"
           "                     [--replay on|off] [--stage-times on|off]\n"
           "                     [--replayer PATH] [--assets DIR] [--replay-threads N]\n"
           "                     [--replay-queue N] [--replay-max-frames N] [--replay-budget S]\n"
           "  --port        TCP port (default 8420; 0 picks a free one)\n"
           "  --bind        address to listen on (default 127.0.0.1)\n"
           "  --data-dir    folder of the player database (default " +
           defaultDataDir() +
           ")\n"
           "  --db          sqlite:DIR (default: SQLite in the data folder) or\n"
           "                postgresql://USER@HOST/DB (any libpq URL), shared by several servers\n"
           "  --redis       redis://HOST:PORT or unix:PATH: live ranking and request limit\n"
           "  --key         checksum key shared with the game\n"
           "  --modulus     checksum modulus shared with the game (1 .. 2147483647)\n"
           "  --rate-limit  requests per second per client address (default 50, 0 = off)\n"
           "  --threads     storage worker threads (default 8)\n"
           "  --io-threads  socket threads (default 2; 1 when the server may use one core)\n"
           "  --head-timeout, --body-timeout  seconds for a request's head and body (5, 10)\n"
           "  --idle-timeout  seconds a kept-alive connection may stay idle (default 30)\n"
           "  --max-connections-per-address  open connections per client (default 64, 0 = any)\n"
           "  --replay      on: an endless score is ranked only once its run replays to it\n"
           "                (default); off: ranked as sent (tests of the protocol alone)\n"
           "  --replayer    the replayer (default: glomer-replay beside the server)\n"
           "  --assets      the content folder the replayer plays on (default: its own)\n"
           "  --replay-threads  replays at once, one process each (default 2)\n"
           "  --replay-queue    replays waiting at most (default 32)\n"
           "  --replay-max-frames  longest run replayed, in frames (default " +
           std::to_string(ReplayLimits::kMaxFrames) +
           ")\n"
           "  --replay-budget  seconds of simulation one replay may take (default " +
           ReplayLimits::secondsText(ReplayLimits::kBudgetMs) +
           ")\n"
           "  --stage-times on: log where requests' time goes (queue, store, ranking,\n"
           "                reply, write) every minute and at stop (default off)\n"
           "  --promo-dir   folder of the cross-promotion table and icons (default " +
           defaultPromoDir() + ")\n";
}

std::string ServerConfig::defaultPromoDir() {
#ifdef GLOMER_PROMO_DIR
    // The macro has to expand to something a std::string can be made from, such as a quoted path.
    return GLOMER_PROMO_DIR;
#else
    return "";
#endif
}

std::string ServerConfig::defaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the folder would become
    // "/glomer-server" at the root. With XDG_DATA_HOME=/data the result is "/data/glomer-server".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/glomer-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/glomer-server";
    // With neither variable the path is relative, so the folder then depends on the directory the
    // server is started from.
    return "glomer-server-data";
}

std::optional<ServerConfig> ServerConfig::parse(int argc, char** argv, std::string& error) {
    ServerConfig c;
    // Set before the walk, so that --data-dir replaces it.
    c.dataDir = defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Help travels the same way as an error: nothing is returned and the text is in error. It
        // is tested before the check for a value because it is the one flag that takes none.
        if (flag == "--help" || flag == "-h") {
            error = usage();
            return std::nullopt;
        }
        // This comes before the flag is recognised, so an unknown flag at the very end is reported
        // as missing its value.
        if (i + 1 >= argc) {
            error = "missing value after " + std::string(flag);
            return std::nullopt;
        }
        // Whatever follows a flag is its value, even if it looks like a flag: "--bind --port" sets
        // the address to "--port". A flag given twice keeps the later value.
        const std::string_view value = argv[++i];
        bool ok = true;
        if (flag == "--port") {
            // The order matters in all the numeric checks: the range is looked at only once
            // number() has succeeded. 70000 parses but fails the range, and 0 is allowed.
            ok = number(value, c.port) && c.port >= 0 && c.port <= 65535;
        } else if (flag == "--bind") {
            c.bind = value;
            ok = !value.empty();
        } else if (flag == "--data-dir") {
            c.dataDir = value;
            ok = !value.empty();
        } else if (flag == "--key") {
            c.key = value;
            ok = !value.empty();
        } else if (flag == "--modulus") {
            ok = number(value, c.modulus) && c.modulus > 0;
        } else if (flag == "--rate-limit") {
            ok = number(value, c.rateLimit) && c.rateLimit >= 0;
        } else if (flag == "--threads") {
            ok = number(value, c.threads) && c.threads >= 1 && c.threads <= 256;
        } else if (flag == "--io-threads") {
            ok = number(value, c.ioThreads) && c.ioThreads >= 1 && c.ioThreads <= 64;
        } else if (flag == "--db") {
            c.db = value;
            ok = !value.empty();
        } else if (flag == "--redis") {
            c.redis = value;
            ok = !value.empty();
        } else if (flag == "--head-timeout") {
            ok = number(value, c.headTimeout) && c.headTimeout > 0 && c.headTimeout <= 3600;
        } else if (flag == "--body-timeout") {
            ok = number(value, c.bodyTimeout) && c.bodyTimeout > 0 && c.bodyTimeout <= 3600;
        } else if (flag == "--idle-timeout") {
            ok = number(value, c.idleTimeout) && c.idleTimeout > 0 && c.idleTimeout <= 86400;
        } else if (flag == "--promo-dir") {
            // The one text flag that accepts an empty value, just as defaultPromoDir() may return
            // one.
            c.promoDir = value;
        } else if (flag == "--replay") {
            ok = value == "on" || value == "off";
            // Any other word leaves false here, which does no harm: ok is false too and the whole
            // config is dropped below.
            c.replay = value == "on";
        } else if (flag == "--stage-times") {
            ok = value == "on" || value == "off";
            c.stageTimes = value == "on";
        } else if (flag == "--replayer") {
            c.replayer = value;
            ok = !value.empty();
        } else if (flag == "--assets") {
            c.assets = value;
            ok = !value.empty();
        } else if (flag == "--replay-threads") {
            ok = number(value, c.replayThreads) && c.replayThreads >= 1 && c.replayThreads <= 64;
        } else if (flag == "--replay-queue") {
            ok = number(value, c.replayQueue) && c.replayQueue >= 0 && c.replayQueue <= 100000;
        } else if (flag == "--replay-max-frames") {
            // Checked on its own, not against the budget: raising the frame limit does not
            // lengthen the time a replay gets, so the two flags have to be raised together.
            ok = number(value, c.replayMaxFrames) && c.replayMaxFrames >= 1 &&
                 c.replayMaxFrames <= 10'000'000;
        } else if (flag == "--replay-budget") {
            ok = number(value, c.replayBudget) && c.replayBudget > 0 && c.replayBudget <= 600;
        } else if (flag == "--max-connections-per-address") {
            ok = number(value, c.maxConnectionsPerAddress) && c.maxConnectionsPerAddress >= 0;
        } else {
            error = "unknown flag " + std::string(flag) + "\n" + usage();
            return std::nullopt;
        }
        // Every branch reports through ok, so a new flag only has to set it to get the same
        // message, such as "bad value for --port: 70000".
        if (!ok) {
            error = "bad value for " + std::string(flag) + ": " + std::string(value);
            return std::nullopt;
        }
    }
    return c;
}
