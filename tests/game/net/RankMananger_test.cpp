// The leaderboard cache and the player's own entry of a reply.
#include "game/net/RankMananger.h"

#include <gtest/gtest.h>

#include "game/frame/EventBroader.h"
#include "tests/game/net/NetFixture.h"

namespace {

// Counts what the manager does through its callbacks: sends rises when it asks for ranks, shows
// when it displays a kind.
class RankManangerTest : public NetTest {
protected:
    int sends = 0;
    int shows = 0;
    void init(RankMananger& r) {
        // The 2 sets up two kinds, numbered 0 and 1. The second argument unpacks an event's
        // payload, and std::any_cast throws unless that payload holds exactly a vector of
        // RankInfo.
        r.Init(
            2,
            [](int32_t, const std::any& data, std::vector<RankInfo>& list) {
                for (const auto& e : std::any_cast<std::vector<RankInfo>>(data)) list.push_back(e);
            },
            [this](int32_t) { ++sends; }, [this](int32_t, std::vector<RankInfo>&) { ++shows; });
    }
};

RankInfo entry(const std::string& id, int64_t value, int32_t rank = 0) {
    RankInfo r;
    r.id = id;
    r.value = value;
    r.rank = rank;
    r.name = id;
    return r;
}

TEST_F(RankManangerTest, TheDataEventFillsAKindAndInitSubscribesOnce) {
    RankMananger& r = RankMananger::inst();
    init(r);
    init(r);
    EXPECT_EQ(EventBroader::inst().ListenerCount(RankMananger::EVENT_GET_RANK), 1u);
    EventBroader::inst().BroadEvent(
        RankMananger::EVENT_GET_RANK,
        RanksDataServer{1, std::vector<RankInfo>{entry("a", 5), entry("b", 3)}});
    EXPECT_EQ(r.list[1].size(), 2u);
    EXPECT_EQ(shows, 1);
    // A payload of the wrong type must be dropped before the show callback runs, so shows stays at
    // 1.
    EventBroader::inst().BroadEvent(RankMananger::EVENT_GET_RANK, 42);  // not a RanksDataServer
    EXPECT_EQ(shows, 1);
    r.ClearDatas();
    EXPECT_FALSE(r.HasData(1));
    // Clearing empties the kinds but keeps both slots.
    EXPECT_EQ(r.list.size(), 2u);
}

TEST_F(RankManangerTest, ACachedKindIsShownInsteadOfSentAgain) {
    RankMananger& r = RankMananger::inst();
    init(r);
    r.SendGetRankData(0);
    EXPECT_EQ(sends, 1);
    r.AddRank(0, entry("me", 10));
    r.SendGetRankData(0);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(shows, 1);
    // Passing false skips the cache, so a request goes out although kind 0 is filled.
    r.SendGetRankData(0, false);
    EXPECT_EQ(sends, 2);
}

TEST_F(RankManangerTest, FreshSelfUpdatesOrAppendsThenSortsAscending) {
    RankMananger& r = RankMananger::inst();
    init(r);
    r.list[0] = {entry("a", 50, 1), entry("me", 20, 2)};
    RankInfo me = entry("me", 70, 9);
    me.name = "New name";
    // The entry is matched by id: 20 becomes 70, which sorts "me" after "a" with 50, while rank
    // stays 2 rather than taking 9.
    r.FreshSelf(0, &me);
    ASSERT_EQ(r.list[0].size(), 2u);
    EXPECT_EQ(r.list[0][0].id, "a");
    EXPECT_EQ(r.list[0][1].id, "me");
    EXPECT_EQ(r.list[0][1].value, 70);
    EXPECT_EQ(r.list[0][1].name, "New name");
    EXPECT_EQ(r.list[0][1].rank, 2);  // not renumbered
    const RankInfo other = entry("z", 1);
    r.FreshSelf(0, &other);
    EXPECT_EQ(r.list[0].front().id, "z");
    r.FreshSelf(0, nullptr);
    r.FreshSelf(5, &other);  // no such kind
    // Uses count, because operator[] would itself create the kind being checked for.
    EXPECT_EQ(r.list.count(5), 0u);
}

TEST_F(RankManangerTest, WithoutAPlaceTheOwnEntryIsBuiltLocally) {
    ZelServerDataMgr::inst().user.localScore = 321;
    SVRankRet ret;
    // Rank 0 means no place, so the reply's 999 is ignored in favour of the local 321 and the rank
    // becomes -1.
    ret.selfInfo.rank = 0;
    ret.selfInfo.value = 999;
    const SVRankData own = RankMananger::SelfEntry(ret);
    EXPECT_EQ(own.rank, -1);
    EXPECT_EQ(own.value, 321);
    EXPECT_EQ(own.name, "Player_" + std::to_string(TouristMananger::inst().CurrentTourist().nid));
    EXPECT_TRUE(own.head.empty());
    ret.selfInfo.rank = 4;
    EXPECT_EQ(RankMananger::SelfEntry(ret).value, 999);
}

}  // namespace
