#pragma once
// A leaderboard cache keyed by leaderboard kind, filled from raw server data
// through the data event, for games with several leaderboards. Also the
// leaderboard query of this game and the player's own entry of a reply.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/frame/Single.h"
#include "game/net/RankInfo.h"
#include "protocol/SVRank.h"

class RankMananger : public Single<RankMananger> {
public:
    static constexpr const char* EVENT_GET_RANK = "EVENT_GET_RANK";

    std::function<void(int32_t kind, const std::any& data, std::vector<RankInfo>& list)>
        SetRankDataLogic;
    std::function<void(int32_t kind)> SendGetRankDataLogic;
    std::function<void(int32_t kind, std::vector<RankInfo>& list)> OnGetRankDataLogic;
    std::map<int32_t, std::vector<RankInfo>> list;
    bool isInit = false;

    ~RankMananger() override;

    void Init(int32_t rankTypesCount, decltype(SetRankDataLogic) setRankDataLogic,
              decltype(SendGetRankDataLogic) sendGetRankDataLogic,
              decltype(OnGetRankDataLogic) onGetRankDataLogic,
              const std::string& getRankEventKey = EVENT_GET_RANK);
    void AddRank(int32_t rankType, const RankInfo& rankInfo);
    void SetData(const std::any& obj);
    void ClearDatas();
    bool HasData(int32_t rankType) const;
    void SendGetRankData(int32_t rankType, bool ifGetedNoSend = true);
    void FreshSelf(int32_t rankType, const RankInfo* selfInfo);

    // The leaderboard query of this game: page 1 of the endless score with
    // the player's own entry.
    static void SendRankQuery();
    // The player's own entry of a reply: the server's, or, when it has none
    // (or no place), one built from the confirmed best score.
    static SVRankData SelfEntry(const SVRankRet& ret);

private:
    std::string eventKey_;
};
