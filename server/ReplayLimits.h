#pragma once
// How much of a submitted run the server replays: the defaults of the server's
// --replay-max-frames and --replay-budget and of glomer-replay's --max-frames and
// --budget-ms, set together so that the longest run accepted replays well inside the budget.
//
// The release replayer plays 15,000 to 23,000 frames a second on one core of a busy build
// machine (a 107,609-frame endless run in 7.2 s, a 35,609-frame one in 1.6 s), so the
// longest run accepted takes 2.4 s at most: under half the budget. The budget, with the replayer's
// start-up grace (ReplayPool), stays under the game's 10 s wait for a reply, so a long run's
// verdict reaches the game before it gives up and submits the run again. The bot lives 2,000 to
// 10,500 frames between deaths in endless play; a run with a few revives for videos stays under ten
// minutes.
#include <cstdint>
#include <cstdio>
#include <string>

namespace ReplayLimits {

inline constexpr int64_t kMaxFrames = 36000;  // 10 minutes of play at 60 frames a second
inline constexpr int64_t kBudgetMs = 5000;

// Milliseconds as seconds for messages: "5", "2.5".
inline std::string secondsText(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(ms) / 1000.0);
    return text;
}

}  // namespace ReplayLimits
