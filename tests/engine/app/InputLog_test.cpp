/*
 * Records a short run of input and stored settings to a temporary log file, then loads the file
 * and compares what comes back with what was fed. The store, the clock, the input and the recorder
 * are shared by the whole process, so the fixture resets them before each test and closes the log
 * after it. Loading only parses; the store changes when restoreStore is called. A second test
 * feeds malformed text straight to the parser and checks the error it reports.
 */
#include "engine/app/InputLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace {

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class InputLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::get().open(":memory:");
        Settings::get().removeAll();
        Time::reset();
        Input::reset();
        // Keys under this name are the ones a run's log carries in these tests; private.token lies
        // outside it and so must be neither written nor replaced.
        InputLog::addStateKey("test.state.", true);
        file = (std::filesystem::temp_directory_path() /
                ("inputlog-" + std::to_string(::getpid()) + ".log"))
                   .string();
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT may leave the recording open, so it is closed here
        // before the file is removed.
        InputLog::finishRecording(0);
        std::filesystem::remove(file);
        Settings::get().removeAll();
    }
    std::string file;
};

TEST_F(InputLogTest, WhatARunIsFedAndStartsFromComesBackExactly) {
    Settings& s = Settings::get();
    s.setInt("test.state.level", 7);
    s.setFloat("test.state.speed", 0.1f);
    // The quotes, the line break and the # would each break a line-based format with comments if
    // the value were written unescaped.
    s.setString("test.state.deck", "3|1|\"quoted\"\n# not a comment|");
    s.setString("private.token", "secret");
    ASSERT_TRUE(InputLog::startRecording(file, 42));
    Time::beginFrame();
    Input::feedPointer(Input::PointerPhase::Down, {270.f, 620.f});
    Time::beginFrame();
    // 1/3 has no exact binary form, so the log must write enough digits to read back as the same
    // float, while 680.125 is exact anyway.
    Input::feedPointer(Input::PointerPhase::Move, {1.f / 3.f, 680.125f});
    Input::feedBack();
    Input::feedTap("ui/uis/btnHome");
    Input::feedScriptEvent("TEST_ADS", "video 1");
    Input::feedPointer(Input::PointerPhase::Up, {1.f / 3.f, 680.125f});
    InputLog::recordQuit(2);
    InputLog::finishRecording(2);
    const std::string text = readAll(file);
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;

    s.removeAll();
    // Stands for state left by another run: restoring must delete it, because the log does not
    // mention it.
    s.setInt("test.state.stale", 1);
    s.setString("private.token", "kept");
    std::string err;
    auto log = InputLog::load(file, err);
    ASSERT_TRUE(log) << err << "\n" << text;
    EXPECT_EQ(log->seed, 42u);
    EXPECT_EQ(log->frames, 2);
    log->restoreStore();
    EXPECT_EQ(s.getInt("test.state.level"), 7);
    EXPECT_EQ(s.getFloat("test.state.speed"), 0.1f);
    EXPECT_EQ(s.getString("test.state.deck"), "3|1|\"quoted\"\n# not a comment|");
    EXPECT_FALSE(s.has("test.state.stale"));
    EXPECT_EQ(s.getString("private.token"), "kept");

    const auto& ev = log->script.events();
    // Seven events in the order they were fed: down, move, back, tap, script event, up and the
    // recorded quit.
    ASSERT_EQ(ev.size(), 7u) << text;
    EXPECT_EQ(ev[0].frame, 1);
    EXPECT_EQ(ev[1].kind, InputScript::Kind::Move);
    EXPECT_EQ(ev[1].x, 1.f / 3.f);  // bit for bit
    EXPECT_EQ(ev[1].y, 680.125f);
    EXPECT_EQ(ev[2].kind, InputScript::Kind::Back);
    EXPECT_EQ(ev[3].path, "ui/uis/btnHome");
    EXPECT_EQ(ev[4].path, "TEST_ADS");
    EXPECT_EQ(ev[4].text, "video 1");
    EXPECT_EQ(ev[6].kind, InputScript::Kind::Quit);
    // Nothing is recorded once the log is closed.
    Input::feedBack();
    EXPECT_EQ(readAll(file), text);
}

TEST_F(InputLogTest, ABadLogNamesItsLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (const Case& c : {
             Case{"10 down 1 2\n", "no seed line"},
             Case{"seed x\n", "line 1: seed needs a number"},
             Case{"seed 1\nend -4\n", "line 2: end needs a frame count"},
             Case{"seed 1\nstore [\"test.state.a\"]\n", "line 2: store needs"},
             Case{"seed 1\nstore [\"test.state.a\",true]\n", "line 2: a stored value"},
             // Numbers the store cannot keep as they are: no wrapping, no infinity.
             Case{"seed 1\nstore [\"test.state.a\",18446744073709551615]\n", "a stored value"},
             Case{"seed 1\nstore [\"test.state.a\",-2147483649]\n", "a stored value"},
             Case{"seed 1\nstore [\"test.state.a\",1e300]\n", "a stored value"},
             Case{"seed 1\nstore [\"other\",1]\n", "line 2: 'other' is not part of a run's state"},
             Case{"seed 1\n\n10 wiggle\n", "input log line 3: unknown event"},
         }) {
        std::string err;
        EXPECT_FALSE(InputLog::parse(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

}  // namespace
