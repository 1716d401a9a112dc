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
    EXPECT_FALSE(s->deliver(59));
    Input::beginFrame();
    s->deliver(60);
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    EXPECT_TRUE(Input::pointerDown());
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

TEST(InputScript, AnUnreadableLineIsNamed) {
    struct Case {
        const char* text;
        const char* line;
    };
    for (const Case& c : {Case{"10 jump\n", "line 2:"}, Case{"x down 1 2\n", "line 2:"},
                          Case{"5 down 1\n", "line 2:"}, Case{"5 down 1 2 3\n", "line 2:"},
                          Case{"9 back\n3 back\n", "line 3:"}, Case{"-1 back\n", "line 2:"},
                          Case{"4 tap\n", "line 2:"}, Case{"4 event\n", "line 2:"}}) {
        std::string err;
        EXPECT_FALSE(InputScript::parse(std::string("# ok\n") + c.text, err)) << c.text;
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
    }
}

TEST(InputScript, EventsCarryANameAndTheRestOfTheLine) {
    std::string err;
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
