#include "engine/render/ProgramBinaryCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(ProgramBinaryCache, KeepsABinaryForItsKeyOnly) {
    const fs::path dir = fs::temp_directory_path() / "glomer_pbc";
    fs::remove_all(dir);
    const ProgramBinaryCache::Entry entry(dir.string(), "lit-1", "driver A\nsources");
    EXPECT_FALSE(entry.read());  // nothing kept yet
    ProgramBinaryCache::Binary b;
    b.format = 0x8743;
    b.bytes = {1, 2, 3, 4, 5};
    ASSERT_TRUE(entry.write(b));
    const auto back = entry.read();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format, b.format);
    EXPECT_EQ(back->bytes, b.bytes);
    // Another driver or other sources: the same file is not theirs.
    EXPECT_FALSE(ProgramBinaryCache::Entry(dir.string(), "lit-1", "driver B\nsources").read());
    // Cut short or overwritten with garbage: read as missing, never as a binary.
    const auto size = fs::file_size(entry.file());
    fs::resize_file(entry.file(), size - 2);
    EXPECT_FALSE(entry.read());
    std::ofstream(entry.file(), std::ios::binary | std::ios::trunc) << "not a program at all";
    EXPECT_FALSE(entry.read());
    fs::remove_all(dir);
}

TEST(ProgramBinaryCache, TheDigestIsStable) {
    // Files outlive the build that wrote them: the digest must not depend on it.
    EXPECT_EQ(ProgramBinaryCache::digest(""), 14695981039346656037ull);
    EXPECT_EQ(ProgramBinaryCache::digest("a"), 0xaf63dc4c8601ec8cull);
}
