// The promotion list: the table read as data, sorted, filtered and asked for
// by page position, and its download with retries from a real HTTP server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "game/ads/InterpolateNewMgr.h"
#include "support/FakeHttpServer.h"
#include "support/Fixture.h"

namespace {

using Zel::Extends::InterpolateNew;

// The defaults make a row that no app filters out and that is listed at positions 0 and 2, so a
// test spells out only the fields it is about.
InterpolateNew row(int32_t id, int32_t weight, std::vector<int32_t> filter = {},
                   std::vector<int32_t> pos = {0, 2}) {
    InterpolateNew r;
    r.id = id;
    r.weight = weight;
    r.filterApp.listInt = std::move(filter);
    r.pos.listInt = std::move(pos);
    return r;
}

// Reduces rows to their ids, in list order, so one comparison checks both which rows are left and
// how they are sorted.
std::vector<int32_t> ids(const std::vector<InterpolateNew>& rows) {
    std::vector<int32_t> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
}

// Two rows as published: the lists as JSON text under "filterApp" and "pos".
const char* kTable = R"({"list":[
  {"id":1,"en":"Compost position","cn":"x","weight":20,"web_and":"https://s.example/1",
   "filterApp":"{\"listInt\":[9]}","pos":"{\"listInt\":[0,2]}","state":2,"adIcon":1,
   "andID":"com.a.b","tapId":"11"},
  {"id":2,"en":"filterApp pos","weight":10,"filterApp":"","pos":"not json"},
  "a row that is no object"
]})";

// The row texts contain the words "filterApp" and "pos" on purpose: a parser that patched the raw
// text around those keys would damage them.
TEST(InterpolateNewTable, RowsAreReadAsDataWhateverTheirTextsSay) {
    // The error count is compared as an absolute number further down, so it has to start from
    // zero.
    Log::clearErrors();
    const auto t = InterpolateNewMgr::ParseTable(kTable);
    ASSERT_EQ(t.list.size(), 2u);
    const InterpolateNew& a = t.list[0];
    EXPECT_EQ(a.en, "Compost position");  // texts are never rewritten
    EXPECT_EQ(a.filterApp.listInt, std::vector<int32_t>{9});
    EXPECT_EQ(a.pos.listInt, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(a.state, 2);
    EXPECT_EQ(a.adIcon, 1);
    EXPECT_EQ(a.andID, "com.a.b");
    EXPECT_EQ(t.list[1].en, "filterApp pos");
    EXPECT_TRUE(t.list[1].filterApp.listInt.empty());
    EXPECT_TRUE(t.list[1].pos.listInt.empty());  // unreadable list text: empty
    // The empty "filterApp" of row 2 is not an error: it reads as an empty list without adding to
    // the count.
    EXPECT_EQ(Log::errorCount(), 2u);            // the bad list and the bad row

    // In turn: empty text, text that is not JSON, an array at the root, a "list" that is no array,
    // and no "list" at all. Each gives an empty table.
    for (const char* bad : {"", "not json", "[1,2]", R"({"list":3})", R"({"rows":[]})"})
        EXPECT_TRUE(InterpolateNewMgr::ParseTable(bad).list.empty()) << bad;
}

TEST(InterpolateNewTable, SortedByWeightWithTiesInTableOrderAndWithoutExcludingRows) {
    EXPECT_EQ(ids(InterpolateNewMgr::Prepare({row(30, 30), row(10, 10), row(20, 20)}, 5)),
              (std::vector<int32_t>{10, 20, 30}));
    // For app 5, rows 4 and 6 drop out because their filters contain 5. Row 2 (weight 1) comes
    // first, and rows 1, 3 and 5 share weight 5 and must keep their table order, so the sort has
    // to be stable.
    EXPECT_EQ(
        ids(InterpolateNewMgr::Prepare(
            {row(1, 5), row(2, 1), row(3, 5), row(4, 1, {5}), row(5, 5), row(6, 5, {3, 5})}, 5)),
        (std::vector<int32_t>{2, 1, 3, 5}));
}

TEST(InterpolateNewTable, ThePageAsksForItsOwnRows) {
    InterpolateNewMgr m;
    // The list is filled in directly, without Prepare or a download. Row 4 has no positions, so no
    // page gets it.
    m.appList = {row(1, 0, {}, {0, 2}), row(2, 0, {}, {1}), row(3, 0, {}, {2}), row(4, 0, {}, {})};
    EXPECT_EQ(ids(m.GetAppList(InterpolateNewMgr::PosType::MainPage)),
              (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(ids(m.GetAppList(InterpolateNewMgr::PosType::Parent)), std::vector<int32_t>{2});
}

TEST(InterpolateNewTable, ABaseAddressGetsItsSlash) {
    EXPECT_EQ(InterpolateNewMgr::WithSlash("http://h:1/promo"), "http://h:1/promo/");
    EXPECT_EQ(InterpolateNewMgr::WithSlash("http://h:1/"), "http://h:1/");
    // An empty address stays empty instead of turning into a lone slash.
    EXPECT_EQ(InterpolateNewMgr::WithSlash(""), "");
}

class InterpolateNewLoad : public WorldTest {
protected:
    // Frames until `done`, for at most 10 s of real time: the replies come over a socket.
    template <class F>
    static bool stepUntil(F done) {
        // The limit is in real time, not frames, because the server answers at its own pace
        // however fast the frames run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            step();
            // The pause leaves the server's thread time to answer and keeps the loop from
            // spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met by the very last step still counts.
        return done();
    }
};

TEST_F(InterpolateNewLoad, AFailedDownloadIsTriedAgainUntilTheTableComes) {
    FakeHttpServer server;
    // Atomic because the handler below runs on the server's thread.
    std::atomic<int> asked{0};
    std::string path;
    server.http().Get(R"(/promo/table/Android/(\w+)/InterpolateNew.txt)",
                      [&](const httplib::Request& req, httplib::Response& res) {
                          // Requests 1 and 2 get a 503 and the third gets the table, which is why
                          // three requests are expected below.
                          if (++asked <= 2) {
                              res.status = 503;
                              return;
                          }
                          // Written before the reply goes out, and read by the test only once that
                          // reply has made the manager ready.
                          path = req.path;
                          res.set_content(kTable, "text/plain");
                      });
    server.start();
    int ready = 0;
    InterpolateNewMgr& m = InterpolateNewMgr::inst();
    // No trailing slash: one is added.
    m.Init(
        5, [&] { ++ready; }, server.url("/promo"), InterpolateNewMgr::AndroidPlatform::XiaoMi);
    m.loadNetTable(m.serverUrl);
    ASSERT_TRUE(stepUntil([&] { return m.IsReady(); }));
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(m.RequestsMade(), 3);
    EXPECT_EQ(path, "/promo/table/Android/XiaoMi/InterpolateNew.txt");
    // The downloaded rows have been sorted too: row 2 weighs 10 and row 1 weighs 20. Row 1 filters
    // app 9 only, so app 5 keeps it.
    EXPECT_EQ(ids(m.appList), (std::vector<int32_t>{2, 1}));
}

TEST_F(InterpolateNewLoad, AnUnreachableServerIsAskedSixTimesThenTheListIsEmpty) {
    int ready = 0;
    InterpolateNewMgr& m = InterpolateNewMgr::inst();
    // A leftover row, so that the empty list at the end proves the failure cleared it.
    m.appList = {row(1, 0)};
    m.Init(
        5, [&] { ++ready; }, closedPortUrl());
    m.loadNetTable(m.serverUrl);
    ASSERT_TRUE(stepUntil([&] { return m.IsReady(); }));
    // The first request and five retries. The ready callback still runs once after the last one,
    // so whoever waits for it is not left hanging.
    EXPECT_EQ(m.RequestsMade(), 6);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(m.appList.empty());
    EXPECT_TRUE(m.GetAppList(InterpolateNewMgr::PosType::MainPage).empty());
    EXPECT_EQ(Log::errorCount(), 1u);  // said once, after the last try
}

}  // namespace
