// glomer-replay: the server's replayer. Reads one packed run log (RunLogCodec)
// on stdin, replays it on the simulation alone (RunReplay) and writes the
// verdict as one JSON line on stdout:
//   {"confirmed": true, "error": "", "code": "", "deathFrame": 1400, "score": 380,
//    "frames": 1401, "seconds": 0.21, "state": "ball 0x1.4p-3 ..."}
// "code" names the kind of refusal: "content", "unreadable", "too-long", "budget" or
// "mismatch". The server runs one process per replay and kills it when it overstays, so a
// replay never holds the server's threads or memory, and the simulation's singletons
// serve one run.
//
//   glomer-replay [--assets DIR] [--max-frames N] [--budget-ms MS]
//   glomer-replay --content-version [--assets DIR]
//   glomer-replay --pack [--max-frames N]   a run log (text or compact) on stdin, packed
//                                           as the game submits it on stdout (for scripts)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/frame/ContentVersion.h"
#include "game/frame/RunLog.h"
#include "game/frame/RunReplay.h"
#include "protocol/RunLogCodec.h"
#include "server/ReplayLimits.h"

namespace {

// A log inflates to far less: a steer line is a dozen bytes, a frame carries a few.
constexpr size_t kBytesPerFrame = 160;

int verdict(bool confirmed, const std::string& code, const std::string& error,
            const RunReplay::Result* r = nullptr) {
    nlohmann::ordered_json j;
    j["confirmed"] = confirmed;
    j["error"] = error;
    j["code"] = code;
    j["deathFrame"] = r ? r->deathFrame : -1;
    j["score"] = r ? r->score : 0;
    j["frames"] = r ? r->framesRun : 0;
    j["seconds"] = r ? r->seconds : 0.0;
    j["state"] = r ? r->state : "";
    std::cout << j.dump() << std::endl;
    return 0;
}

// Frames as minutes and seconds of play, "10:00".
std::string playTime(int64_t frames) {
    const int64_t s = frames / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int64_t maxFrames = ReplayLimits::kMaxFrames;
    int64_t budgetMs = ReplayLimits::kBudgetMs;
    bool versionOnly = false, packOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--assets" && hasValue) {
            Assets::setRoot(argv[++i]);
        } else if (a == "--max-frames" && hasValue) {
            maxFrames = std::atoll(argv[++i]);
        } else if (a == "--budget-ms" && hasValue) {
            budgetMs = std::atoll(argv[++i]);
        } else if (a == "--content-version") {
            versionOnly = true;
        } else if (a == "--pack") {
            packOnly = true;
        } else {
            std::fprintf(stderr,
                         "usage: glomer-replay [--assets DIR] [--max-frames N] [--budget-ms MS] "
                         "[--content-version] [--pack]\n");
            return 2;
        }
    }
    if (versionOnly) {
        std::cout << ContentVersion::current() << std::endl;
        return 0;
    }
    Log::init();
    const std::string packed((std::istreambuf_iterator<char>(std::cin)),
                             std::istreambuf_iterator<char>());
    std::string error;
    if (packOnly) {
        const auto log = RunLog::parse(packed, maxFrames, error);
        if (!log) {
            std::fprintf(stderr, "glomer-replay: %s\n", error.c_str());
            return 1;
        }
        std::cout << RunLogCodec::pack(log->toCompact());
        return 0;
    }
    const size_t maxBytes =
        static_cast<size_t>(maxFrames > 0 ? maxFrames : 0) * kBytesPerFrame + 4096;
    const auto text = RunLogCodec::unpack(packed, maxBytes, error);
    if (!text) return verdict(false, "unreadable", error);
    const auto log = RunLog::parse(*text, maxFrames, error);
    if (!log) {
        if (error.find("longer than") == std::string::npos)
            return verdict(false, "unreadable", error);
        return verdict(false, "too-long",
                       "the run is longer than the " + std::to_string(maxFrames) + " frames (" +
                           playTime(maxFrames) + " of play) this server replays");
    }
    if (log->mode != RunLog::kModeEndless) return verdict(false, "mismatch", "not an endless run");
    if (log->content != ContentVersion::current())
        return verdict(false, "content",
                       "content version " + log->content + " is not the server's " +
                           ContentVersion::current());
    Settings::get().open(":memory:");
    const RunReplay::Result r = RunReplay::play(*log, std::chrono::milliseconds(budgetMs));
    if (r.confirmed) return verdict(true, "", "", &r);
    if (r.error.find("time budget") == std::string::npos)
        return verdict(false, "mismatch", r.error, &r);
    return verdict(false, "budget",
                   "the replay ran past its time budget of " + ReplayLimits::secondsText(budgetMs) +
                       " s after " + std::to_string(r.framesRun) + " frames (" +
                       playTime(r.framesRun) + " of play)",
                   &r);
}
