// The server's cross-promotion files: the table of each platform and the
// icons, from the folder it is given and nothing else of it.
#include "server/PromoFiles.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "support/ServerProcess.h"

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, since an ofstream creates a file but no directories. Binary mode
// keeps the bytes as given, which the icon's size check relies on.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TEST(PromoFiles, OnlyTheTablesOfKnownPlatformsAndNumberedIconsArePromotionPaths) {
    for (const char* ok :
         {"/table/Android/Google/InterpolateNew.txt", "/table/Android/MeiZu/InterpolateNew.txt",
          "/InterpolateIcon/3.jpg", "/InterpolateIcon/123456789.jpg"})
        EXPECT_TRUE(PromoFiles::IsPromoPath(ok)) << ok;
    // Each path must be refused on its text alone, as no folder or server exists here. An icon
    // number may have nine digits, as in 123456789 above, but not the ten of 1234567890, and a
    // query string spoils the match.
    for (const char* bad :
         {"/", "/table/Android/Other/InterpolateNew.txt", "/table/Android/../InterpolateNew.txt",
          "/table/Android/Google/../../secret/InterpolateNew.txt", "/InterpolateIcon/.jpg",
          "/InterpolateIcon/../3.jpg", "/InterpolateIcon/3.png", "/InterpolateIcon/1234567890.jpg",
          "/InterpolateIcon/3.jpg?x=1"})
        EXPECT_FALSE(PromoFiles::IsPromoPath(bad)) << bad;
}

TEST(PromoFiles, TheServerHandsOutTheFolderSFilesAndNothingElse) {
    TempDir data, promo;
    const fs::path root = promo.path();
    writeFile(root / "table/Android/Google/InterpolateNew.txt", R"({"list":[]})");
    // Three raw bytes and the five of " jpeg" make the 8 that the reply's body size is checked
    // against.
    writeFile(root / "InterpolateIcon/4.jpg", std::string("\xff\xd8\xff jpeg", 8));
    // This file and the next two do exist, so their 404s below come from a refusal and not from
    // absence: one for its name, one for being a single byte over kMaxFileBytes, one for lying
    // outside both served folders.
    writeFile(root / "InterpolateIcon/big.jpg", "not numbered");
    writeFile(root / "InterpolateIcon/5.jpg", std::string(PromoFiles::kMaxFileBytes + 1, 'x'));
    writeFile(root / "secret.txt", "keep out");
    ServerProcess server(data.path(), {"--promo-dir", promo.path()});
    httplib::Client c("127.0.0.1", server.port());

    auto table = c.Get("/table/Android/Google/InterpolateNew.txt");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 200);
    EXPECT_EQ(table->body, R"({"list":[]})");
    auto icon = c.Get("/InterpolateIcon/4.jpg");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(icon->body.size(), 8u);
    for (const char* missing :
         {"/table/Android/HuaWei/InterpolateNew.txt", "/InterpolateIcon/5.jpg",
          "/InterpolateIcon/big.jpg", "/secret.txt", "/InterpolateIcon/../secret.txt", "/"}) {
        auto r = c.Get(missing);
        // Stops the test when no reply came at all, before the result is dereferenced.
        ASSERT_TRUE(r) << missing;
        EXPECT_EQ(r->status, 404) << missing;
    }
    // The game's endpoint still answers.
    auto post = c.Post("/", "{}", "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 200);
}

TEST(PromoFiles, TheSampleSetIsServedByDefault) {
    TempDir data;
    ServerProcess server(data.path());
    httplib::Client c("127.0.0.1", server.port());
    auto table = c.Get("/table/Android/Google/InterpolateNew.txt");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 200);
    // Looks only for the key, so the sample table's entries can change without breaking this test.
    EXPECT_NE(table->body.find("\"list\""), std::string::npos);
    auto icon = c.Get("/InterpolateIcon/1.jpg");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
}

}  // namespace
