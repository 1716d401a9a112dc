#pragma once
// One entry of the leaderboard cache, and the payload of its data event.
#include <any>
#include <cstdint>
#include <string>

struct RankInfo {
    std::string id;  // entries are matched by it
    int32_t rank = 0;
    std::string name;
    int64_t value = 0;
    std::string iconUrl;
    std::any backup;  // free slot for the source record
};

struct RanksDataServer {
    int32_t rankType = 0;
    std::any data;  // the raw server data of that kind
};
