/*
 * Caches leaderboard entries by kind and links the data event to the game's callbacks. Init()
 * installs the callbacks and subscribes SetData(), which rebuilds one kind's list from each
 * payload and announces it. SendGetRankData() answers from that cache or asks for new data.
 * SendRankQuery() and SelfEntry() do not touch the cache.
 */
#include "game/net/RankMananger.h"

#include <algorithm>

#include "engine/core/JsonRecord.h"
#include "game/frame/EventBroader.h"
#include "game/net/ServerMsg.h"
#include "game/net/ZelServerDataMgr.h"

RankMananger::~RankMananger() {
    if (isInit && EventBroader::exists()) {
        EventBroader::inst().RemoveEvent(eventKey_,
                                         EventBroader::Listener(this, &RankMananger::SetData));
    }
}

void RankMananger::Init(int32_t rankTypesCount, decltype(SetRankDataLogic) setRankDataLogic,
                        decltype(SendGetRankDataLogic) sendGetRankDataLogic,
                        decltype(OnGetRankDataLogic) onGetRankDataLogic,
                        const std::string& getRankEventKey) {
    // Runs on repeated calls too, emptying kinds 0 to rankTypesCount - 1 and keeping others.
    for (int32_t kind = 0; kind < rankTypesCount; ++kind) list[kind] = {};
    SetRankDataLogic = std::move(setRankDataLogic);
    SendGetRankDataLogic = std::move(sendGetRankDataLogic);
    OnGetRankDataLogic = std::move(onGetRankDataLogic);
    // A second Init() replaces the callbacks but does not subscribe again, and its event key is
    // ignored.
    if (isInit) return;
    isInit = true;
    eventKey_ = getRankEventKey;
    EventBroader::inst().AddEvent(eventKey_, EventBroader::Listener(this, &RankMananger::SetData));
}

void RankMananger::AddRank(int32_t rankType, const RankInfo& rankInfo) {
    // Replaces the kind's whole list with this one entry.
    list[rankType] = {rankInfo};
}

void RankMananger::SetData(const std::any& obj) {
    // The pointer form of any_cast gives null for another payload type, which is then ignored
    // instead of throwing.
    const auto* data = std::any_cast<RanksDataServer>(&obj);
    if (!data) return;
    auto& entries = list[data->rankType];
    // Cleared before filling, so without SetRankDataLogic the kind ends up empty.
    entries.clear();
    if (SetRankDataLogic) SetRankDataLogic(data->rankType, data->data, entries);
    if (OnGetRankDataLogic) OnGetRankDataLogic(data->rankType, entries);
}

void RankMananger::ClearDatas() {
    for (auto& [kind, entries] : list) entries.clear();
}

bool RankMananger::HasData(int32_t rankType) const {
    const auto it = list.find(rankType);
    return it != list.end() && !it->second.empty();
}

void RankMananger::SendGetRankData(int32_t rankType, bool ifGetedNoSend) {
    // An empty list counts as no data, so a kind that came back empty is requested again.
    if (ifGetedNoSend && HasData(rankType)) {
        if (OnGetRankDataLogic) OnGetRankDataLogic(rankType, list[rankType]);
        return;
    }
    if (SendGetRankDataLogic) SendGetRankDataLogic(rankType);
}

void RankMananger::FreshSelf(int32_t rankType, const RankInfo* selfInfo) {
    const auto it = list.find(rankType);
    // An unknown kind is left alone; no list is created for it.
    if (!selfInfo || it == list.end()) return;
    auto& entries = it->second;
    const auto same = std::find_if(entries.begin(), entries.end(),
                                   [&](const RankInfo& e) { return e.id == selfInfo->id; });
    if (same != entries.end()) {
        // A matched entry keeps its old rank and backup.
        same->value = selfInfo->value;
        same->name = selfInfo->name;
        same->iconUrl = selfInfo->iconUrl;
    } else {
        entries.push_back(*selfInfo);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RankInfo& a, const RankInfo& b) { return a.value < b.value; });
}

void RankMananger::SendRankQuery() {
    SVRank q;
    q.needSelfInfo = true;
    q.page = 1;
    q.type = 0;
    ServerMsg::Send(GlomerEntry::MsgType::Rank, JsonRecord::toText(q));
}

SVRankData RankMananger::SelfEntry(const SVRankRet& ret) {
    // A rank of 0 or less means the server gave no place; the substitute built below carries rank
    // -1.
    if (ret.selfInfo.rank > 0) return ret.selfInfo;
    SVRankData own;
    own.rank = -1;
    own.value = ZelServerDataMgr::inst().user.localScore;
    own.name = "Player_" + std::to_string(ZelServerDataMgr::inst().tourist().nid);
    return own;
}
