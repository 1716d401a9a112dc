/*
 * Parses small input scripts and plays them into the shared Input state, frame by frame. Each
 * script line starts with a frame number, and deliver hands over the events of the frame it is
 * given. Input::beginFrame comes between deliveries so that one frame's events do not show up in
 * the next. Other tests check the parser alone, through its error messages or the parsed events,
 * and one checks the scaling from window to canvas.
 */
#include "engine/app/InputScript.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"

TEST(InputScript, DeliversEventsOfAFrameInFileOrder) {
    std::string err;
    auto s = InputScript::parse(
        "# drag\n60 down 270 800\n60 move 300 800  # same frame\n90 up\n"
        "200 back\n300 tap GameUI/home/btnSkin\n900 quit\n",
        err);
    ASSERT_TRUE(s) << err;
    Input::reset();
    // The first event is at frame 60, so nothing happens here; deliver returns true only where the
    // script quits, as at frame 900 below.
    EXPECT_FALSE(s->deliver(59));
    Input::beginFrame();
    s->deliver(60);
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    EXPECT_TRUE(Input::pointerDown());
    // 270 from the down would remain if the two events of frame 60 were applied in the wrong
    // order.
    EXPECT_EQ(Input::pointerPosition().x, 300.f);
    Input::beginFrame();
    s->deliver(90);
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition().x, 300.f);  // up where the pointer was
    Input::beginFrame();
    s->deliver(200);
    EXPECT_TRUE(Input::backPressed());
    Input::beginFrame();
    s->deliver(300);
    EXPECT_EQ(Input::taps(), std::vector<std::string>{"GameUI/home/btnSkin"});
    EXPECT_TRUE(s->deliver(900));
}

TEST(InputScript, OnlyTheFirstFingerDownMovesThePointerUntilItIsLifted) {
    std::string err;
    auto s = InputScript::parse(
        "10 finger 1 down 100 300\n10 finger 2 down 400 300\n11 finger 2 move 450 300\n"
        "11 finger 1 move 120 300\n12 finger 1 up\n13 finger 2 down 200 100\n",
        err);
    ASSERT_TRUE(s) << err;
    Input::reset();
    s->deliver(10);
    // Finger 2 also goes down in frame 10, but finger 1 already holds the pointer, so just one
    // event gets through.
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100.f, 300.f));
    Input::beginFrame();
    s->deliver(11);
    // The move of finger 2 to 450 comes first in the script and is still ignored; only finger 1's
    // move to 120 counts.
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerPosition().x, 120.f);
    Input::beginFrame();
    s->deliver(12);
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition().x, 120.f);
    // Once the first finger is up, the next finger down takes over.
    Input::beginFrame();
    s->deliver(13);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(200.f, 100.f));
    // Finger 2 is still down at this point, and Input is shared with the tests that follow.
    Input::reset();
}

TEST(InputScript, TheReferenceWindowMapsOntoTheCanvasOfTheUi) {
    EXPECT_EQ(Input::toCanvas({0.f, 0.f}), glm::vec2(0.f, 0.f));
    // Both axes are doubled: 540 x 960 in the window becomes 1080 x 1920 on the canvas.
    EXPECT_EQ(Input::toCanvas({540.f, 960.f}), glm::vec2(1080.f, 1920.f));
    EXPECT_EQ(Input::toCanvas({54.f, 480.f}), glm::vec2(108.f, 960.f));
}

TEST(InputScript, AnUnreadableLineIsNamed) {
    struct Case {
        const char* text;
        const char* line;
    };
    for (const Case& c :
         {Case{"10 jump\n", "line 2:"}, Case{"x down 1 2\n", "line 2:"},
          Case{"5 down 1\n", "line 2:"}, Case{"5 down 1 2 3\n", "line 2:"},
          Case{"9 back\n3 back\n", "line 3:"}, Case{"-1 back\n", "line 2:"},
          Case{"4 tap\n", "line 2:"}, Case{"4 event\n", "line 2:"},
          Case{"4 finger down 1 2\n", "line 2:"}, Case{"4 finger 1 hop 1 2\n", "line 2:"},
          Case{"4 finger 1 move\n", "line 2:"}, Case{"4 kill 0\n", "line 2:"},
          Case{"4 kill x\n", "line 2:"}, Case{"4 kill 2 3\n", "line 2:"},
          Case{"4 app\n", "line 2:"}, Case{"4 app sleep\n", "line 2:"}}) {
        std::string err;
        EXPECT_FALSE(InputScript::parse(std::string("# ok\n") + c.text, err)) << c.text;
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
    }
}

TEST(InputScript, EventsCarryANameAndTheRestOfTheLine) {
    std::string err;
    // The name ends at the first space and the text keeps its inner spaces; the trailing comment
    // is cut off along with the blanks before it.
    auto s = InputScript::parse("5 event TEST_STOP\n5 event TEST_PLAY_SE se/game over  # comment\n",
                                err);
    ASSERT_TRUE(s) << err;
    Input::reset();
    s->deliver(5);
    ASSERT_EQ(Input::scriptEvents().size(), 2u);
    EXPECT_EQ(Input::scriptEvents()[0].name, "TEST_STOP");
    EXPECT_EQ(Input::scriptEvents()[0].text, "");
    EXPECT_EQ(Input::scriptEvents()[1].name, "TEST_PLAY_SE");
    EXPECT_EQ(Input::scriptEvents()[1].text, "se/game over");
    Input::beginFrame();
    EXPECT_TRUE(Input::scriptEvents().empty());
}

TEST(InputScript, AKillEndsTheGameNowOrAtAStoreStepLater) {
    std::string err;
    // The step count travels in the event's finger field. A plain kill is stored as 0, which is
    // why the text "kill 0" is refused as an unreadable line in the test above.
    auto s = InputScript::parse("10 kill\n20 kill 3\n", err);
    ASSERT_TRUE(s) << err;
    ASSERT_EQ(s->events().size(), 2u);
    EXPECT_EQ(s->events()[0].kind, InputScript::Kind::Kill);
    EXPECT_EQ(s->events()[0].finger, 0);  // at once
    EXPECT_EQ(s->events()[1].kind, InputScript::Kind::Kill);
    EXPECT_EQ(s->events()[1].finger, 3);  // at the third store step
}
