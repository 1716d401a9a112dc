// Store pages, deep links and sharing as the entry and the promotion tiles
// reach them: the way by store platform, what is refused, and the share text.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/ads/InterpolateNewComponent.h"
#include "game/ads/ShareHelper.h"
#include "game/frame/BaseProjectEntry.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/screens/UITools.h"
#include "support/Fixture.h"
#include "support/LinkRecorder.h"

namespace {

using Platform_ = BaseProjectEntry::AndroidPlatform;

// The entry base alone, with the settings a build sets on it.
class Entry : public BaseProjectEntry {
    GLOMER_COMPONENT(Entry)
};

// Every store link expected below is built on the test host set in SetUp. The host, the share
// hooks and the tip hook are all static, so what one test sets would reach the next unless
// TearDown takes it back.
class StoreLinks : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ShareHelper::Reset();
        BaseProjectEntry::tapTapHost = "store.example";
    }
    void TearDown() override {
        ShareHelper::Reset();
        // The tests' lambdas capture their locals by reference, and those locals are gone once the
        // test body returns. The hooks must be emptied before anything else can call them.
        ShareHelper::FetchShareObj = nullptr;
        UITools::ShowTip = nullptr;
        BaseProjectEntry::tapTapHost = "www.taptap.com";
        WorldTest::TearDown();
    }
    // As a member it lives from before SetUp until after TearDown. The tests read what it recorded
    // through static functions, not through this object.
    LinkRecorder links;
};

TEST_F(StoreLinks, EachPlatformReachesItsStore) {
    struct Case {
        Platform_ platform;
        std::vector<std::string> opened;
    };
    // Taken from the same function the entry is expected to use, so the cases check which page is
    // chosen and not how its address is spelled.
    const std::string market = Platform::marketWebPage(Platform::packageId());
    // Google opens the configured link as it stands, while TapTap builds its page from the host
    // and the number, so 123 gives /app/123. HuaWei and MeiZu share the market page. The value
    // cast from 99 has no store and opens nothing.
    const Case cases[] = {
        {Platform_::Google, {"https://store.example/glomer"}},
        {Platform_::TapTap, {"https://store.example/app/123"}},
        {Platform_::HuaWei, {market}},
        {Platform_::MeiZu, {market}},
        {static_cast<Platform_>(99), {}},
    };
    for (const Case& c : cases) {
        // The record is static and would otherwise grow from case to case, and the comparison
        // below expects exactly this case's links.
        LinkRecorder::opened().clear();
        Entry entry;
        entry.platform = c.platform;
        entry.tapTapId = 123;
        entry.google_appLink = "https://store.example/glomer";
        entry.GoToAppStore();
        EXPECT_EQ(LinkRecorder::opened(), c.opened) << static_cast<int>(c.platform);
    }
    // Counted over the whole loop, so the platform without a store must also pass without an
    // error.
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(StoreLinks, TheTapTapDeepLinkCarriesTheAppAndItsSource) {
    EXPECT_EQ(BaseProjectEntry::TapTapLink(123),
              "taptap://store.example/app?app_id=123&source=outer|update");
}

// Each of the four refusals logs one error: a scheme other than the web's, an empty address, a bad
// app package and a bad market package. Nothing may reach the opener, so the check has to come
// before the opening.
TEST_F(StoreLinks, WhatIsNotAWebAddressOrAPackageIsRefusedAndALinkThatFailsIsLogged) {
    EXPECT_FALSE(BaseProjectEntry::RateToOtherURL("file:///etc/passwd"));
    EXPECT_FALSE(BaseProjectEntry::RateToOtherURL(""));
    EXPECT_FALSE(BaseProjectEntry::RateToOther("com.x;reboot", "com.huawei.appmarket"));
    EXPECT_FALSE(BaseProjectEntry::RateToOther("com.glomer.game", "market&x"));
    EXPECT_TRUE(LinkRecorder::opened().empty());
    EXPECT_EQ(Log::errorCount(), 4u);

    Log::clearErrors();
    // The address itself is acceptable, as the Google case above opens the same one. The false
    // result and the single error therefore come from the failed opening.
    LinkRecorder::openFails() = true;
    EXPECT_FALSE(BaseProjectEntry::RateToOtherURL("https://store.example/glomer"));
    EXPECT_EQ(Log::errorCount(), 1u);
}

// A name needs at least two parts joined by dots. No part may be empty or start with a digit, and
// only ASCII letters, digits and underscores pass, so the UTF-8 letter in the last bad name is
// refused.
TEST(PackageNames, OnlyDottedIdentifiersArePackages) {
    for (const char* ok : {"com.glomer.game", "a.b", "com.sec.android.app.samsungapps", "x_1.y2"})
        EXPECT_TRUE(Platform::isPackageName(ok)) << ok;
    for (const char* bad : {"", "glomer", ".a.b", "a..b", "a.b.", "1a.b", "a.b c", "a.b/../c",
                            "a.b&c=d", "a.\xc3\xa9"})
        EXPECT_FALSE(Platform::isPackageName(bad)) << bad;
}

TEST_F(StoreLinks, PromotionTilesOpenTheirEntryByPlatform) {
    struct Case {
        InterpolateNewMgr::AndroidPlatform platform;
        const char* link;
        bool opened;
        std::string page;
    };
    using P = InterpolateNewMgr::AndroidPlatform;
    // The same field means a web address for Google, an app number for TapTap and a package name
    // for XiaoMi. "77abc" opens page 0 and not page 77, so a number is read whole or not at all.
    const Case cases[] = {
        {P::Google, "https://store.example/pebble", true, "https://store.example/pebble"},
        {P::Google, "market://details?id=x.y", false, ""},
        {P::TapTap, "77", true, "https://store.example/app/77"},
        {P::TapTap, "77abc", true, "https://store.example/app/0"},  // unreadable: 0
        {P::XiaoMi, "com.glomerstudio.pebblehop", true,
         Platform::marketWebPage("com.glomerstudio.pebblehop")},
        {P::XiaoMi, "com.glomerstudio.pebble hop", false, ""},
    };
    for (const Case& c : cases) {
        LinkRecorder::opened().clear();
        // RateToShop is given the link alone, so the platform has to be set on the shared manager
        // before each call.
        InterpolateNewMgr::inst().platformAndroid = c.platform;
        EXPECT_EQ(InterpolateNewComponent::RateToShop(c.link), c.opened) << c.link;
        EXPECT_EQ(LinkRecorder::opened(),
                  c.opened ? std::vector<std::string>{c.page} : std::vector<std::string>{})
            << c.link;
    }
}

TEST_F(StoreLinks, ASharePutsTitleContentAndLinkOnLinesOfTheirOwnAndTellsThePlayer) {
    std::vector<std::string> tips;
    UITools::ShowTip = [&](const std::string& key) { tips.push_back(key); };
    Entry entry;
    entry.google_appLink = "https://store.example/glomer";
    entry.Share();
    // With no link the text still ends in the line break after the content, so the second
    // clipboard entry is the head alone, and the player gets the same tip.
    entry.google_appLink.clear();
    entry.Share();
    const std::string head = LanguageManager::inst().GetTxt("分享标题") + "\n" +
                             LanguageManager::inst().GetTxt("分享内容") + "\n";
    EXPECT_EQ(LinkRecorder::clipboard(),
              (std::vector<std::string>{head + "https://store.example/glomer", head}));
    EXPECT_EQ(tips, (std::vector<std::string>{BaseProjectEntry::SHARE_DONE_KEY,
                                              BaseProjectEntry::SHARE_DONE_KEY}));
    // An empty content keeps its line, so the link stays on the third.
    EXPECT_EQ(ShareHelper::ShareTextOf("T", "", "u"), "T\n\nu");
}

TEST_F(StoreLinks, TheSharingObjectIsFetchedOnceAndItsAbsenceSaidOnce) {
    int fetches = 0;
    ShareHelper::FetchShareObj = [&] {
        ++fetches;
        return ShareHelper::ShareFn();
    };
    // The empty result is remembered like a real one. Three shares cause one fetch and one logged
    // error, and each still returns false.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ShareHelper::Share("t", "c", "u"));
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(Log::errors(), std::vector<std::string>{"shareObj == null"});

    // Forgets the remembered absence; without this the new hook would not be asked and the shares
    // below would fail too.
    ShareHelper::Reset();
    std::vector<std::string> sent;
    ShareHelper::FetchShareObj = [&] {
        ++fetches;
        return ShareHelper::ShareFn([&](const std::string& t) {
            sent.push_back(t);
            return true;
        });
    };
    EXPECT_TRUE(ShareHelper::Share("t", "c", "u"));
    EXPECT_TRUE(ShareHelper::Share("t2", "c2", "u2"));
    // The counter runs on across the reset: one fetch before it and one for the two shares after
    // it.
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(sent, (std::vector<std::string>{"t\nc\nu", "t2\nc2\nu2"}));
}

}  // namespace
