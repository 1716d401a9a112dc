/*
 * Checks when timers registered for an owner fire, and what happens when callbacks change the
 * timers during a pass. Timers are registered through Laya::timer() or directly on the owner's
 * LayaTimerUtil, which getCd returns. Some tests let scene frames drive them, others call pass
 * with a chosen number of milliseconds to control the elapsed time exactly. The last test covers
 * the clamped interpolation of MathUtil.
 */
#include <gtest/gtest.h>

#include "game/anim/Laya.h"
#include "support/Fixture.h"

namespace {
struct Owner {
    int fired = 0;
    std::vector<int64_t> firedAt;
    void f() {
        ++fired;
        firedAt.push_back(Time::frameCount());
    }
    void g() { ++fired; }
};
using A = LayaTimer::Action;
}  // namespace

class LayaTimerTest : public WorldTest {
protected:
    // Frames after the owner's timer component exists (it starts a frame after it is made).
    static void passes(int n) { step(n); }
};

TEST_F(LayaTimerTest, OnceAndLoopCountTruncatedMilliseconds) {
    Owner o;
    auto& t = Laya::timer();
    t.once(1000, &o, A(&o, &Owner::f));
    LayaTimerUtil* cd = t.getCd(&o);
    Owner l;
    t.loop(1000, &l, A(&l, &Owner::f));
    const int64_t base = Time::frameCount();
    passes(62);
    EXPECT_EQ(o.fired, 0);  // 62 x 16 = 992 ms
    passes(1);
    EXPECT_EQ(o.fired, 1);  // the 63rd pass
    EXPECT_EQ(o.firedAt[0], base + 63);
    passes(200);
    EXPECT_EQ(o.fired, 1);
    // Each round takes 63 passes (1008 ms) and the 8 ms left over are dropped. If they were
    // carried over, the second call would come at pass 125, since 125 x 16 = 2000.
    EXPECT_EQ(l.firedAt, (std::vector<int64_t>{base + 63, base + 126, base + 189, base + 252}));
    EXPECT_TRUE(cd->empty());

    // A single long frame fires a loop once, not twice.
    Owner big;
    t.loop(1000, &big, A(&big, &Owner::g));
    t.getCd(&big)->pass(1500);
    EXPECT_EQ(big.fired, 1);
}

TEST_F(LayaTimerTest, RegistrationReplacesAndFrameTimersCountPasses) {
    Owner o;
    auto& t = Laya::timer();
    LayaTimerUtil* cd = t.getCd(&o);
    cd->once(500, A(&o, &Owner::f));
    // The same owner and method name the same timer, so the 200 ms replace the 500 ms: it fires on
    // pass 13, at 208 ms.
    cd->once(200, A(&o, &Owner::f));
    EXPECT_EQ(cd->pendingCount(), 1u);
    for (int i = 0; i < 12; ++i) cd->pass(16);
    EXPECT_EQ(o.fired, 0);  // 192 ms
    cd->pass(16);
    EXPECT_EQ(o.fired, 1);

    Owner fr;
    LayaTimerUtil* fc = t.getCd(&fr);
    // Counted in passes, so the milliseconds given to pass do not matter here.
    fc->onceFrame(3, A(&fr, &Owner::g));
    fc->pass(16);
    fc->pass(16);
    EXPECT_EQ(fr.fired, 0);
    fc->pass(16);
    EXPECT_EQ(fr.fired, 1);
    fc->loopFrame(1, A(&fr, &Owner::g));
    fc->pass(16);
    fc->pass(16);
    EXPECT_EQ(fr.fired, 3);
    t.setScale(0.f);
    EXPECT_EQ(Time::timeScale(), 0.f);
}

TEST_F(LayaTimerTest, ParameterCallsEachRunAndClearAllInsideACallbackStopsTheRest) {
    auto& t = Laya::timer();
    Owner o;
    std::vector<int> got;
    LayaTimer::ActionP g(&o, 1, [&](const std::any& p) { got.push_back(std::any_cast<int>(p)); });
    // Unlike plain actions, the same action registered with two parameters stays two timers. Both
    // are due on pass 7 (112 ms), in the order they were registered.
    t.once(100, &o, g, 1);
    t.once(100, &o, g, 2);
    LayaTimerUtil* cd = t.getCd(&o);
    for (int i = 0; i < 7; ++i) cd->pass(16);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    EXPECT_TRUE(cd->empty());

    Owner c;
    int other = 0;
    LayaTimerUtil* cc = t.getCd(&c);
    // The ids 1, 2 and 3 keep the three actions apart. All are due in the same pass, and the first
    // one clears the others before their turn.
    cc->once(0, A(&c, 1, [&] { t.clearAll(&c); }));
    cc->once(0, A(&c, 2, [&] { ++other; }));
    cc->loop(0, A(&c, 3, [&] { ++other; }));
    cc->pass(16);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(cc->empty());
    t.clearAll(nullptr);  // nothing
}

TEST_F(LayaTimerTest, AOneShotReRegisteringItselfEndsAndALoopClearedByItselfStaysCleared) {
    auto& t = Laya::timer();
    Owner o;
    LayaTimerUtil* cd = t.getCd(&o);
    int n = 0;
    A self(&o, 1, [&] {
        ++n;
        // Registered under the id of the timer now running, so it ends together with that timer
        // and leaves nothing pending.
        cd->once(0, A(&o, 1, [] {}));
    });
    cd->once(0, self);
    cd->pass(16);
    EXPECT_TRUE(cd->empty());
    A loopSelf(&o, 2, [&] {
        ++n;
        cd->clear();
    });
    cd->loop(0, loopSelf);
    cd->pass(16);
    cd->pass(16);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(cd->empty());
}

TEST_F(LayaTimerTest, TimersOfADestroyedOwnerNeverRun) {
    Node* owner = Scene::get().createNode("owner");
    int fired = 0;
    Laya::timer().frameLoop(1, owner, A(owner, 1, [&] { ++fired; }));
    step(3);
    // The exact count is left open; it only has to be above zero, to show the timer ran before its
    // owner went.
    const int before = fired;
    EXPECT_GT(before, 0);
    owner->destroy();
    Scene::get().flushDestroyed();
    step(3);
    EXPECT_EQ(fired, before);
}

TEST(MathUtil, LerpClampsTheStep) {
    EXPECT_FLOAT_EQ(MathUtil::lerp(0, 10, 1.5f), 10.f);
    EXPECT_FLOAT_EQ(MathUtil::lerp(0, 10, -1.f), 0.f);
    // Inside the range the step is linear: 2 + (4 - 2) x 0.5 = 3.
    EXPECT_FLOAT_EQ(MathUtil::lerp(2, 4, 0.5f), 3.f);
}
