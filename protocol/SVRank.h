#pragma once
// The leaderboard query, its entries and its reply.
#include <cstdint>
#include <string>
#include <vector>

struct SVRank {
    bool needSelfInfo = false;
    int32_t page = 0;  // from 1
    int32_t type = 0;  // leaderboard kind; 0 is the endless score

    template <class V>
    void visit(V& v) {
        v("needSelfInfo", needSelfInfo);
        v("page", page);
        v("type", type);
    }
};

struct SVRankData {
    int32_t pid = 0;
    int32_t rank = 0;  // from 1; 0 or less: no place
    std::string name;
    int64_t value = 0;
    std::string head;
    std::string extends;

    template <class V>
    void visit(V& v) {
        v("pid", pid);
        v("rank", rank);
        v("name", name);
        v("value", value);
        v("head", head);
        v("extends", extends);
    }
};

struct SVRankRet {
    SVRankData selfInfo;
    std::vector<SVRankData> rankInfos;  // in the server's order
    int32_t page = 0;
    int32_t type = 0;

    template <class V>
    void visit(V& v) {
        v("selfInfo", selfInfo);
        v("rankInfos", rankInfos);
        v("page", page);
        v("type", type);
    }
};
