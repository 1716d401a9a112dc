/*
 * Checks how assets are found, cached and refused, and how UtilsFile cuts suffixes and remembers
 * files. Each asset test works in a fresh folder with two trees: assets for the built-in files and
 * data/Resources for the .ab bundles that override them. A name is answered from the cache if it
 * was loaded before, then from a bundle, then from the built-in file. When a load fails, the
 * caller gets its default text or a null node, and the tests look for the reason in the error log.
 */
#include "game/device/AssetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/platform/Platform.h"
#include "game/device/UtilsFile.h"
#include "support/Fixture.h"
#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

// Matches part of a message, so a test need not know the full text. It searches all errors still
// in the log, which is why the tests clear the log before the load they check.
bool logged(const std::string& what) {
    for (const auto& e : Log::errors()) {
        if (e.find(what) != std::string::npos) return true;
    }
    return false;
}

class AssetManagerTest : public WorldTest {
protected:
    fs::path dir = freshDir("assets");
    // These initialisers run before SetUp redirects the engine, so they hold the values TearDown
    // has to put back.
    fs::path oldRoot = Assets::root();
    std::string oldData = Platform::dataFolder();

    void SetUp() override {
        WorldTest::SetUp();
        fs::create_directories(dir / "assets" / "table");
        fs::create_directories(dir / "data");
        Assets::setRoot(dir / "assets");
        Platform::setDataFolder((dir / "data").string());
        // The set is static and outlives a test: a path remembered earlier would still be believed
        // after its file was deleted.
        UtilsFile::existsFiles.clear();
    }
    void TearDown() override {
        Assets::setRoot(oldRoot);
        Platform::setDataFolder(oldData);
        UtilsFile::existsFiles.clear();
        fs::remove_all(dir);
        WorldTest::TearDown();
    }
    // The path is relative to dir, so a test can write into either tree or outside both. The
    // temporary stream closes at the end of its statement, so the text is in the file before the
    // next load.
    void write(const fs::path& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
};

}  // namespace

TEST_F(AssetManagerTest, TextIsReadOnceAndCached) {
    write("assets/table/Item.json", "first");
    AssetManager& am = AssetManager::inst();
    EXPECT_EQ(am.LoadText("table/Item", "none"), "first");
    write("assets/table/Item.json", "second");
    EXPECT_EQ(am.LoadText("table/Item", "none"), "first");
    EXPECT_EQ(am.cachedCount(), 1u);
    // The name may carry the extension; the built-in file is found without it.
    write("assets/table/Gift.txt", "gifts");
    EXPECT_EQ(am.LoadText("table/Gift.txt", ""), "gifts");
}

TEST_F(AssetManagerTest, ABundleInTheOverrideFolderWinsAndABadOneFallsBack) {
    write("assets/table/Item.json", "built-in");
    // The bundle is stored under the lower-case form of the requested name: table/Item is looked
    // up as table/item.ab.
    write("data/Resources/table/item.ab", "from the bundle");
    EXPECT_EQ(AssetManager::inst().parsisResPath(), (dir / "data").string() + "/Resources/");
    EXPECT_EQ(AssetManager::inst().LoadText("table/Item", ""), "from the bundle");

    // A node bundle that is not a node file: the built-in template is used.
    write("assets/ui/box.json", R"({"name":"box"})");
    write("data/Resources/ui/box.ab", "garbage");
    Log::clearErrors();
    Node* box = AssetManager::inst().Load<Node>("ui/box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), "box");
    EXPECT_TRUE(logged("holds no usable asset"));
}

TEST_F(AssetManagerTest, AMissingAssetIsLoggedAndNotCached) {
    Log::clearErrors();
    EXPECT_EQ(AssetManager::inst().LoadText("table/Nope", "default"), "default");
    EXPECT_TRUE(logged("找不到资源：table/Nope"));
    // The failed load left nothing in the cache, so a file that turns up later is found by the
    // next call.
    write("assets/table/Nope.json", "here now");
    EXPECT_EQ(AssetManager::inst().LoadText("table/Nope", "default"), "here now");
    EXPECT_EQ(AssetManager::inst().LoadText("", "empty"), "empty");
}

TEST_F(AssetManagerTest, NamesThatLeaveTheFoldersAreRefused) {
    // The file really exists one level above the asset root, so a name that got through would
    // return its text instead of the default.
    write("secret.json", "private");
    write("assets/table/x.json", "x");
    const std::vector<std::string> names{"../secret", "table/../../secret", "/etc/passwd",
                                         (dir / "secret").string(), "table\\..\\..\\secret"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Cleared for each name, or the entry from the first refusal would satisfy the check for
        // the others.
        Log::clearErrors();
        EXPECT_EQ(AssetManager::inst().LoadText(name, "refused"), "refused");
        EXPECT_TRUE(logged("refused asset name"));
    }
}

TEST_F(AssetManagerTest, OneNameIsOneAssetOfOneType) {
    // The content is a valid node, so the null below comes from the type clash with the cached
    // text and not from a parse failure.
    write("assets/table/Item.json", R"({"name":"item"})");
    EXPECT_FALSE(AssetManager::inst().LoadText("table/Item", "").empty());
    Log::clearErrors();
    EXPECT_EQ(AssetManager::inst().Load<Node>("table/Item"), nullptr);
    EXPECT_TRUE(logged("资源类型不符"));
    EXPECT_EQ(AssetManager::inst().cachedCount(), 1u);
}

TEST_F(AssetManagerTest, NodeTemplatesGiveNewInstancesUnderTheParent) {
    write("assets/ui/uis.json", R"({"name":"uis","children":[{"name":"home"}]})");
    Node* root = Scene::get().createNode("uiRoot");
    Node* a = AssetManager::inst().Load<Node>("ui/uis", true, root);
    Node* b = AssetManager::inst().Load<Node>("ui/uis", true, root);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), root);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_NE(a->findChild("home"), nullptr);
    // Without the true argument Load hands out the shared template itself, so a second call
    // returns the same pointer.
    Node* tmpl = AssetManager::inst().Load<Node>("ui/uis");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->activeInHierarchy());  // the shared template neither runs nor shows
    EXPECT_EQ(tmpl, AssetManager::inst().Load<Node>("ui/uis"));
    Node* top = AssetManager::inst().Load<Node>("ui/uis", true);
    EXPECT_EQ(top->parent(), nullptr);
}

TEST(UtilsFile, PathsWithoutSuffixAndRememberedFiles) {
    // In the third case the folder loses its .txt as well as the file, so a.txt/b.txt becomes a/b.
    const std::pair<std::string, std::string> cases[] = {
        {"table/Item.txt", "table/Item"},
        {"ui/uis", "ui/uis"},
        {"a.txt/b.txt", "a/b"},
        {"Datas/datas.json", "Datas/datas"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(UtilsFile::GetFilePathNoSuffix(in), out) << in;

    const fs::path dir = freshDir("utilsfile");
    const std::string f = (dir / "later.txt").string();
    UtilsFile::existsFiles.clear();
    EXPECT_FALSE(UtilsFile::IsExists(f));
    EXPECT_TRUE(UtilsFile::existsFiles.empty());  // only positive answers are remembered
    std::ofstream(f) << "x";
    EXPECT_TRUE(UtilsFile::IsExists(f));
    fs::remove(f);
    EXPECT_TRUE(UtilsFile::IsExists(f));  // believed for the rest of the run
    // Drops the entry for the deleted file, which later tests would otherwise take as existing.
    UtilsFile::existsFiles.clear();
    fs::remove_all(dir);
}
