#include "engine/core/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "support/Run.h"

namespace fs = std::filesystem;

TEST(Settings, TypedValuesDefaultsAndDeletes) {
    Settings s;
    s.open(":memory:");
    EXPECT_EQ(s.getInt("a", 7), 7);
    s.setInt("a", 3);
    s.setFloat("f", 0.5f);
    s.setString("s", "x|y");
    EXPECT_EQ(s.getInt("a", 7), 3);
    EXPECT_EQ(s.getFloat("a", 1.f), 1.f);  // another type reads as the default
    EXPECT_EQ(s.getString("s"), "x|y");
    EXPECT_TRUE(s.has("f"));
    s.remove("f");
    EXPECT_FALSE(s.has("f"));
    s.removeAll();
    EXPECT_FALSE(s.has("a"));
}

TEST(Settings, ValuesSurviveReopenAndTransactionsLandWhole) {
    const fs::path dir = freshDir("settings");
    const std::string file = (dir / "s.db").string();
    {
        Settings s;
        s.open(file);
        s.setInt("kept", 1);
        {
            auto tx = s.transaction();
            s.setInt("a", 1);
            s.setInt("b", 2);
            tx.commit();
        }
        {
            auto tx = s.transaction();
            s.setInt("a", 100);
            s.setString("c", "lost");
            // destroyed without commit: rolled back
        }
        EXPECT_EQ(s.getInt("a"), 1);
        EXPECT_FALSE(s.has("c"));
    }
    Settings again;
    again.open(file);
    EXPECT_EQ(again.getInt("kept"), 1);
    EXPECT_EQ(again.getInt("a"), 1);
    EXPECT_EQ(again.getInt("b"), 2);
    EXPECT_FALSE(again.has("c"));
    fs::remove_all(dir);
}

TEST(Settings, AWriteSurvivesSigkillRightAfterIt) {
    const fs::path dir = freshDir("sigkill");
    const std::string file = (dir / "s.db").string();
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Settings s;
        s.open(file);
        s.setString("money", "12345");
        char ok = 1;
        (void)!write(pipefd[1], &ok, 1);
        pause();  // killed here
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(pipefd[0], &ok, 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    Settings s;
    s.open(file);
    EXPECT_EQ(s.getString("money"), "12345");
    close(pipefd[0]);
    close(pipefd[1]);
    fs::remove_all(dir);
}

TEST(Settings, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
    const fs::path dir = freshDir("corrupt");
    const fs::path file = dir / "s.db";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(4096, '\x5a');
    }
    Log::clearErrors();
    Settings s;
    s.open(file.string());
    EXPECT_GE(Log::errorCount(), 1u);
    s.setInt("x", 5);
    EXPECT_EQ(s.getInt("x"), 5);
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        aside += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(aside, 1);
    fs::remove_all(dir);
}
