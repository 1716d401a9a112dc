// The tree is formatted with the repository's .clang-format (scripts/check-format.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Run.h"

namespace {

const std::string kScript = std::string(GLOMER_SOURCE_DIR) + "/scripts/check-format.sh";

// Runs the script through the shell with stdout and stderr both sent to `out`, so a failed
// expectation can print them. A shell that did not exit normally gives -1, which is never mistaken
// for the script's 0.
int check(const std::string& args, const std::filesystem::path& out) {
    const std::string cmd = kScript + " " + args + " > " + out.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveClangFormat() {
    return std::system("command -v clang-format > /dev/null 2>&1") == 0;
}

}  // namespace

TEST(Format, TheTreeMatchesTheRepositoryStyleAndAMisformattedFileFails) {
    if (!haveClangFormat()) GTEST_SKIP() << "clang-format is not installed (scripts/deps.sh)";
    const auto dir =
        std::filesystem::temp_directory_path() / ("glomer-format-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    EXPECT_EQ(check("", dir / "tree.txt"), 0) << readAll(dir / "tree.txt");

    // Google style as clang-format ships it (two-space indent) is not the repository's style.
    std::ofstream(dir / "two_spaces.cpp") << "void f() {\n  g();\n}\n";
    // The temporary stream above closes at the end of its own statement, so the file is complete
    // on disk before the script reads it.
    EXPECT_NE(check((dir / "two_spaces.cpp").string(), dir / "bad.txt"), 0);
    // A non-zero code alone could also come from a script that did not start, so the output must
    // name this file as well.
    EXPECT_NE(readAll(dir / "bad.txt").find("two_spaces.cpp:1"), std::string::npos)
        << readAll(dir / "bad.txt");

    std::ofstream(dir / "four_spaces.cpp") << "void f() {\n    g();\n}\n";
    EXPECT_EQ(check((dir / "four_spaces.cpp").string(), dir / "good.txt"), 0)
        << readAll(dir / "good.txt");
    std::filesystem::remove_all(dir);
}
