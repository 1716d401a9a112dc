#pragma once
// Where the time of a request goes, for finding what makes the slow tail
// under load (--stage-times on): per stage, a histogram in steps of 0.1 ms up
// to 50 ms, counted by every thread without a lock. Off by default, and then
// nothing is timed.
#include <chrono>
#include <string>
#include <vector>

namespace StageTimes {

enum Stage {
    Queue,    // from the request read to a storage worker taking it
    Store,    // the store's statements for a score submission
    Ranking,  // sending the new best to the shared ranking
    Reply,    // from the handler's answer to its connection's thread writing it
    Write,    // writing the reply out
    Total,    // from the request read to its reply written
    kStages
};

using Clock = std::chrono::steady_clock;

void enable(bool on);
bool enabled();
void add(Stage stage, Clock::duration took);

// One line per stage that has seen requests ("queue n=... p50=... p99=...
// p99.9=... max=... ms"), and the counts start again.
std::vector<std::string> summary();

}  // namespace StageTimes
