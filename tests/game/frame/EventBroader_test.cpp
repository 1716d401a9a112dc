/*
 * Pins down the rules of the shared EventBroader: who is called, in what order, and what changes
 * when listeners subscribe, leave, throw or broadcast again in the middle of a broadcast.
 * Listeners append to a log, and the tests compare that log with the expected order. UpdateChecker
 * is tested here as well, by stepping the world and noting the frames in which it fires.
 */
#include "game/frame/EventBroader.h"

#include <gtest/gtest.h>

#include "game/frame/UpdateChecker.h"
#include "support/Fixture.h"

namespace {
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void on(const std::any& p) {
        // Appended, not ":" + ...: GCC 12 at -O3 flags that form (-Wrestrict false positive).
        std::string line = name;
        // any_cast wants the exact type, so a payload must be sent as int32_t; one of another type
        // would throw.
        if (p.has_value()) line.append(":").append(std::to_string(std::any_cast<int32_t>(p)));
        log->push_back(line);
    }
};
using L = EventBroader::Listener;
}  // namespace

class EventBroaderTest : public WorldTest {};

TEST_F(EventBroaderTest, SameMethodOfSameObjectSubscribesOnce) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    auto& eb = EventBroader::inst();
    eb.AddEvent("k", L(&a, &Listener::on));
    // Built separately, yet equal to the first because object and method match; the removal below
    // relies on the same comparison.
    eb.AddEvent("k", L(&a, &Listener::on));
    eb.BroadEvent("k", int32_t{5});
    EXPECT_EQ(log, std::vector<std::string>{"a:5"});
    eb.RemoveEvent("k", L(&a, &Listener::on));
    eb.BroadEvent("k");
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(eb.HasEntry("k"));  // an emptied list stays
}

TEST_F(EventBroaderTest, BroadcastToNobodyCreatesNoEntry) {
    EventBroader::inst().BroadEvent("nobody");
    EXPECT_FALSE(EventBroader::inst().HasEntry("nobody"));
}

TEST_F(EventBroaderTest, NestedBroadcastCompletesBeforeTheOuterGoesOn) {
    std::vector<std::string> log;
    auto& eb = EventBroader::inst();
    eb.AddEvent("outer", L([&](const std::any&) {
                    log.push_back("o1");
                    eb.BroadEvent("inner");
                }));
    eb.AddEvent("outer", L([&](const std::any&) { log.push_back("o2"); }));
    eb.AddEvent("inner", L([&](const std::any&) { log.push_back("i"); }));
    eb.BroadEvent("outer");
    EXPECT_EQ(log, (std::vector<std::string>{"o1", "i", "o2"}));
}

TEST_F(EventBroaderTest, ChangingTheListDuringItsBroadcastSkipsNobody) {
    std::vector<std::string> log;
    auto& eb = EventBroader::inst();
    // Kept as named objects so that first can remove the very listener that was added; first
    // captures both by reference, so they come before it.
    L late([&](const std::any&) { log.push_back("late"); });
    L second([&](const std::any&) { log.push_back("second"); });
    L first([&](const std::any&) {
        log.push_back("first");
        eb.RemoveEvent("k", second);  // does not change the broadcast under way
        eb.AddEvent("k", late);
    });
    eb.AddEvent("k", first);
    eb.AddEvent("k", second);
    eb.BroadEvent("k");
    // second was removed before its turn and late was added, yet this round follows the list as it
    // stood at the start; the next round shows both changes.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    eb.BroadEvent("k");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST_F(EventBroaderTest, ClearEventStartsAFreshListAndAThrowingListenerStopsTheBroadcast) {
    std::vector<std::string> log;
    auto& eb = EventBroader::inst();
    eb.AddEvent("k", L([&](const std::any&) { throw std::runtime_error("x"); }));
    eb.AddEvent("k", L([&](const std::any&) { log.push_back("never"); }));
    EXPECT_THROW(eb.BroadEvent("k"), std::runtime_error);
    EXPECT_TRUE(log.empty());
    eb.ClearEvent("k");
    eb.AddEvent("k", L([&](const std::any&) { log.push_back("f"); }));
    // One, not three: clearing dropped both earlier listeners.
    EXPECT_EQ(eb.ListenerCount("k"), 1u);
    eb.BroadEvent("k");  // the lock was released by the throw
    EXPECT_EQ(log, std::vector<std::string>{"f"});
}

namespace {
class CountingChecker : public UpdateChecker {
    GLOMER_COMPONENT(CountingChecker)
public:
    std::vector<int64_t> at;
    void doUpdate() override { at.push_back(Time::frameCount()); }
};
}  // namespace

TEST_F(EventBroaderTest, UpdateCheckerStepsEveryCheckTimeFramesAndRestartsOnOpen) {
    struct Case {
        int32_t checkTime;
        std::vector<int64_t> expected;  // frames of doUpdate within 8 frames after open
    };
    // With 4, opening after frame 1 counts frames 2 to 5, so the first update is in frame 5 and
    // the next in 9. Zero and negative values behave like 1, an update each frame.
    for (const Case& c : {Case{4, {5, 9}}, Case{1, {2, 3, 4, 5, 6, 7, 8, 9}},
                          Case{0, {2, 3, 4, 5, 6, 7, 8, 9}}, Case{-3, {2, 3, 4, 5, 6, 7, 8, 9}}}) {
        // Sets the frame count back, as the expected frames are absolute numbers.
        resetWorld();
        auto* u = Scene::get().createNode("u")->addComponent<CountingChecker>();
        u->checkTime = c.checkTime;
        step();  // frame 1: started, not open
        u->open();
        step(8);
        EXPECT_EQ(u->at, c.expected) << "checkTime " << c.checkTime;
    }
    resetWorld();
    auto* u = Scene::get().createNode("u")->addComponent<CountingChecker>();
    u->checkTime = 4;
    u->open();
    // Three frames are one short of checkTime. Had the count survived the stop, the first frame
    // after the second open would fire; instead it takes four new ones.
    step(3);
    u->stop();
    step(5);
    u->open();  // the count restarts from 0
    step(3);
    EXPECT_TRUE(u->at.empty());
    step();
    EXPECT_EQ(u->at.size(), 1u);
}

// Counts readied ahead (by a listener, or expected) stay out of the report until broadcast.
TEST_F(EventBroaderTest, ReadiedCountsAppearOnlyOnceBroadcast) {
    auto& eb = EventBroader::inst();
    eb.Expect("later");
    eb.AddEvent("heard", L([](const std::any&) {}));
    EXPECT_EQ(eb.BroadcastCounts().count("later"), 0u);
    EXPECT_EQ(eb.BroadcastCounts().count("heard"), 0u);
    eb.BroadEvent("later");
    eb.BroadEvent("later");
    eb.BroadEvent("heard");
    const auto counts = eb.BroadcastCounts();
    EXPECT_EQ(counts.at("later"), 2);
    EXPECT_EQ(counts.at("heard"), 1);
    EXPECT_FALSE(eb.HasEntry("later"));  // expecting a name subscribes nobody
}
