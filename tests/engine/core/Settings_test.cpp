/*
 * Exercises the key-value store on real SQLite files: typed reads, transactions, the commit
 * observer, and what is left after a crash, damage, a lock or a read-only folder. Most tests write
 * through one Settings object and judge the result by opening the same file with another. Crashes
 * are real: a forked child is killed by SIGKILL and the parent inspects the file. When a file
 * cannot be used but is not damaged, the store goes on in memory and the file must stay as it was.
 */
#include "engine/core/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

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
    // The key holds the int 3; it is not converted to 3.0, so the caller's default of 1 comes
    // back.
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
        // The inner scope ends this store before the file is opened again, so the later values
        // come from disk.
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
        // The rollback shows at once in the same object: a is 1 again rather than 100, and c never
        // came to exist.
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
    // The child leaves through _exit or a signal, so it never returns into the test runner and
    // runs no destructors.
    if (pid == 0) {
        Settings s;
        s.open(file);
        s.setString("money", "12345");
        // One byte tells the parent that setString has returned. Without it the kill could land
        // before the write.
        char ok = 1;
        (void)!write(pipefd[1], &ok, 1);
        pause();  // killed here
        _exit(0);
    }
    char ok = 0;
    // Blocks until the child has written its value. SIGKILL cannot be caught, so whatever the file
    // holds afterwards was put there by setString itself and not by a tidy close.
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

TEST(Settings, TheCommitObserverSeesEveryCommitOnceBeforeItLands) {
    const fs::path dir = freshDir("observer");
    Settings s;
    s.open((dir / "s.db").string());
    std::vector<std::vector<std::string>> seen;
    std::vector<int32_t> values;
    // The observer reads the store while the commit is still pending, so reading from inside it
    // has to work and must give the new values.
    s.setCommitObserver([&](const std::vector<std::string>& keys) {
        seen.push_back(keys);
        values.push_back(s.getInt("a"));  // what is about to be committed reads already
    });
    s.setInt("a", 1);
    {
        auto tx = s.transaction();
        s.setInt("a", 2);
        s.setInt("b", 2);
        s.setInt("a", 3);
        tx.commit();
    }
    {
        auto tx = s.transaction();
        s.setInt("a", 4);  // rolled back: never committed, never seen
    }
    // A commit without writes must not call the observer, so it adds no entry to the expected
    // list.
    s.transaction().commit();  // nothing written
    s.remove("b");
    using Keys = std::vector<std::string>;
    // Three calls for three commits that changed something. In the second, a was written twice but
    // is listed once, in the place of its first write; a removal reports its key like a write
    // does.
    EXPECT_EQ(seen, (std::vector<Keys>{{"a"}, {"a", "b"}, {"b"}}));
    // The second commit reads 3, the last value written in it. The third only removes b, so a
    // still reads 3, which also shows that the 4 was rolled back.
    EXPECT_EQ(values, (std::vector<int32_t>{1, 3, 3}));
    // The observer refers to local variables that are destroyed before the store is, so it is
    // taken off first.
    s.setCommitObserver(nullptr);
    s.close();
    fs::remove_all(dir);
}

TEST(Settings, AKillInsideATransactionLosesItWholeAndKeepsWhatCameBefore) {
    const fs::path dir = freshDir("killtx");
    const std::string file = (dir / "s.db").string();
    // The hook kills at the 2nd step: after the transaction's second write, before its commit.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Settings s;
        s.open(file);
        // Written outside the transaction and therefore committed by itself; this is the value
        // that must survive.
        s.setInt("coins", 100);
        auto tx = s.transaction();
        // Set after the first write, so counting starts inside the transaction: coins = 0 is step
        // one and skin = 1 is step two.
        s.killAfterSteps(2);
        s.setInt("coins", 0);
        s.setInt("skin", 1);
        tx.commit();
        // Reached only if the kill did not happen; the parent then sees a normal exit and its
        // WIFSIGNALED check fails.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    Settings s;
    s.open(file);
    EXPECT_EQ(s.getInt("coins"), 100);
    EXPECT_FALSE(s.has("skin"));
    s.close();
    fs::remove_all(dir);
}

// Counts the damaged stores that were renamed in a folder, known by the ".corrupt-" in their
// names. Each comparison adds 0 or 1.
int filesAside(const fs::path& dir) {
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        aside += e.path().filename().string().find(".corrupt-") != std::string::npos;
    return aside;
}

std::string allErrors() {
    std::string out;
    for (const auto& e : Log::errors()) out += e + "\n";
    return out;
}

TEST(Settings, OnlyAFileSQLiteCallsDamagedIsMovedAside) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    };
    // The first case has no SQLite header at all. The second keeps a valid first page, so the file
    // still passes for a database and the damage only shows once the table is read.
    const std::vector<Case> cases = {
        {"not a database",
         [](const fs::path& file) {
             std::ofstream out(file, std::ios::binary);
             out << std::string(4096, '\x5a');
         }},
        {"a damaged table page",
         [](const fs::path& file) {
             {
                 // This store has to be gone before the raw bytes are overwritten, hence the scope
                 // of its own.
                 Settings s;
                 s.open(file.string());
                 for (int i = 0; i < 50; ++i) s.setString("k" + std::to_string(i), "value");
             }
             std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
             // The write starts at byte 4104 and covers 2000 bytes, leaving the first 4096
             // untouched.
             io.seekp(4096 + 8);  // inside the second page, past its header
             io << std::string(2000, '\x7f');
         }},
    };
    for (const auto& c : cases) {
        const fs::path dir = freshDir("corrupt");
        const fs::path file = dir / "s.db";
        c.spoil(file);
        Log::clearErrors();
        Settings s;
        // Opening succeeds in spite of the damage, because a new file takes the place of the old
        // one and the store is not a temporary one.
        EXPECT_TRUE(s.open(file.string())) << c.what;
        EXPECT_FALSE(s.temporary()) << c.what;
        const std::string log = allErrors();
        EXPECT_NE(log.find("is damaged"), std::string::npos) << c.what << ": " << log;
        EXPECT_NE(log.find("moved aside to"), std::string::npos) << c.what << ": " << log;
        // "not an error" is SQLite's text for its OK code; finding it would mean the log gave the
        // wrong reason for the damage.
        EXPECT_EQ(log.find("not an error"), std::string::npos) << c.what << ": " << log;
        s.setInt("x", 5);
        EXPECT_EQ(s.getInt("x"), 5);
        EXPECT_EQ(filesAside(dir), 1) << c.what;
        s.close();
        Settings again;
        // Opening again proves that the replacement is a working file on disk.
        again.open(file.string());
        EXPECT_EQ(again.getInt("x"), 5) << c.what;
        fs::remove_all(dir);
    }
}

// A store with "money" = 5 in a fresh folder.
fs::path storeWithMoney(const std::string& name) {
    // The store is local to this function, so it no longer holds the file when the caller gets the
    // folder.
    const fs::path dir = freshDir(name);
    Settings s;
    s.open((dir / "s.db").string());
    s.setInt("money", 5);
    return dir;
}

TEST(Settings, AStoreLockedByAnotherProcessIsLeftAloneAndTheRunGoesOnInMemory) {
    const fs::path dir = storeWithMoney("locked");
    const std::string file = (dir / "s.db").string();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // A second SQLite connection plays the other process. BEGIN EXCLUSIVE takes the lock at once
    // instead of at the first write, and the exclusive locking mode keeps it from being dropped
    // between transactions.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    Log::clearErrors();
    {
        Settings s;
        EXPECT_FALSE(s.open(file));
        EXPECT_TRUE(s.temporary());
        const std::string log = allErrors();
        EXPECT_NE(log.find("in use by another process"), std::string::npos) << log;
        EXPECT_NE(log.find("in memory"), std::string::npos) << log;
        EXPECT_EQ(log.find("moved aside"), std::string::npos) << log;
        // Goes to the store in memory only. The file must still read 5 at the end, not 9.
        s.setInt("money", 9);
        EXPECT_EQ(s.getInt("money"), 9);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode a COMMIT alone does not give up the file lock; closing the
    // connection does.
    sqlite3_close(other);
    EXPECT_EQ(filesAside(dir), 0);
    Settings again;
    EXPECT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("money"), 5);
    fs::remove_all(dir);
}

TEST(Settings, AShortLockIsWaitedFor) {
    const fs::path dir = storeWithMoney("shortlock");
    const std::string file = (dir / "s.db").string();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Frees the file after 300 ms, while the open below is already trying. An open that gave up at
    // the first busy answer would end in memory.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    Settings s;
    const bool opened = s.open(file);
    // Joined before anything is checked, since destroying a thread that is still joinable ends the
    // program.
    release.join();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(s.temporary());
    EXPECT_EQ(s.getInt("money"), 5);
    fs::remove_all(dir);
}

TEST(Settings, AStoreInAReadOnlyFolderIsLeftAloneAndTheRunGoesOnInMemory) {
    const fs::path dir = storeWithMoney("readonly");
    const std::string file = (dir / "s.db").string();
    // Read and enter, but no write: SQLite can open the file yet cannot create its journal files
    // beside it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    // The child's results come back as text through this pipe, because checks made in a forked
    // process would not reach the parent's test report.
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Permissions do not stop root: the store is opened as nobody then.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        Log::clearErrors();
        Settings s;
        const bool opened = s.open(file);
        s.setInt("money", 9);
        // The first line says how the open went, followed by the logged errors and then whether
        // the 9 could be read back.
        std::string out = (opened ? "opened\n" : "memory\n") + allErrors();
        out += s.getInt("money") == 9 ? "kept 9\n" : "lost 9\n";
        (void)!write(pipefd[1], out.data(), out.size());
        _exit(0);
    }
    // The parent has to close its own write end first; otherwise read would never report the end
    // of the data and the loop below would not finish.
    close(pipefd[1]);
    std::string out;
    char buf[512];
    ssize_t n = 0;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, so a child with much to say cannot be stuck on a
    // full pipe.
    waitpid(pid, &status, 0);
    // Write permission is given back before the first ASSERT, which may leave the test early;
    // without it the folder's files could not be deleted.
    fs::permissions(dir, fs::perms::owner_all);
    // Exit code 2 means the child could not give up root, so the test fails rather than pass
    // without having tried the permissions.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    // rfind with position 0 only matches at the very start, so this asks whether the report begins
    // with "memory".
    EXPECT_EQ(out.rfind("memory\n", 0), 0u) << out;
    EXPECT_NE(out.find("in memory"), std::string::npos) << out;
    EXPECT_EQ(out.find("moved aside"), std::string::npos) << out;
    EXPECT_NE(out.find("kept 9"), std::string::npos) << out;
    EXPECT_EQ(filesAside(dir), 0);
    Settings again;
    EXPECT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("money"), 5);
    fs::remove_all(dir);
}
