// The leaderboard screen on the game's layout: the rows and the player's own
// row from a reply, one query out at a time, and the busy and failure states.
#include "game/ui/screens/RankUI.h"

#include <gtest/gtest.h>

#include "game/net/ZelServerDataMgr.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace {

class RankScreen : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        RankUI::SendQuery = [this] {
            ++queries;
            return true;
        };
    }
    void TearDown() override {
        RankUI::SendQuery = nullptr;
        ScreensTest::TearDown();
    }
    static RankUI& rank() { return *dynamic_cast<RankUI*>(ui().rankUI.get()); }
    static SVRankData entry(int32_t r, const std::string& name, int64_t value) {
        SVRankData d;
        d.rank = r;
        d.name = name;
        d.value = value;
        return d;
    }
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < rank().list->count; ++i) {
            const RankItem* r = rank().list->GetItem<RankItem>(i);
            out.push_back(r->rank->str() + " " + r->nam->str() + " " + r->score->str());
        }
        return out;
    }
    static std::string own() {
        const RankItem& s = *rank().self.get();
        return s.rank->str() + " " + s.nam->str() + " " + s.score->str();
    }
    int queries = 0;
};

TEST_F(RankScreen, TheReplyFillsTheRowsAndAPlayerWithoutAPlaceSeesTheLocalBest) {
    build();
    ZelServerDataMgr::inst().user.localScore = 777;
    rank().Show();
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(shown("ui/uis/screens/RankUI/body/card/busy"));
    SVRankRet ret;
    ret.rankInfos = {entry(1, "Ann", 9000), entry(0, "Bob", 10)};
    rank().OnRankRet(ret);
    EXPECT_FALSE(shown("ui/uis/screens/RankUI/body/card/busy"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1 Ann 9000", "- Bob 10"}));
    EXPECT_EQ(own(), "- Player_" + std::to_string(ZelServerDataMgr::inst().tourist().nid) + " 777");
    EXPECT_FALSE(shown("ui/uis/screens/RankUI/body/card/empty"));
    // Closing and opening again asks again.
    rank().Hide();
    rank().Show();
    EXPECT_EQ(queries, 2);
}

TEST_F(RankScreen, AnEarlierAnswerNeverReplacesALaterOne) {
    build();
    rank().Show();
    rank().Hide();
    rank().Show();  // the first query has not been answered: the second waits for it
    EXPECT_EQ(queries, 1);
    SVRankRet first, second;
    first.rankInfos = {entry(1, "Old", 1)};
    second.rankInfos = {entry(1, "New", 2)};
    rank().OnRankRet(first);
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(rank().IsWaiting());
    rank().OnRankRet(second);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1 New 2"}));
    EXPECT_FALSE(rank().IsWaiting());
}

TEST_F(RankScreen, AFailedQueryKeepsTheRowsAndSaysSo) {
    build();
    rank().Show();
    SVRankRet ret;
    ret.rankInfos = {entry(1, "Ann", 9000)};
    rank().OnRankRet(ret);
    rank().SendGetRank();
    rank().OnServerError();
    EXPECT_FALSE(shown("ui/uis/screens/RankUI/body/card/busy"));
    EXPECT_TRUE(shown("ui/uis/screens/RankUI/body/card/error"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1 Ann 9000"}));
    // An error while nothing waits changes nothing; the back key closes the screen.
    rank().OnServerError();
    ui().OnBackKey();
    EXPECT_FALSE(rank().IsShowing());
    EXPECT_FALSE(MessageBox::IsShowingNow());
}

}  // namespace
