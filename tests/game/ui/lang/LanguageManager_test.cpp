// The language manager: which language a launch starts in, what a lookup
// gives, and what a change stores and announces.
#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "game/frame/GlomerEntry.h"
#include "game/ui/widgets/ZelTab.h"
#include "tests/game/ui/lang/LangFixture.h"

namespace {

// Three rows; the second has an empty Korean column, the third repeats the
// first key (the later row wins).
const char* kTable = R"({"list":[
 {"key":"开始","cn":"开始","en":"Play","hant":"開始","jap":"プレイ","kor":"플레이","rus":"Играть","alb":"العب","hl":"Spelen","flb":"Maglaro","yn":"Chơi","yd":"खेलें"},
 {"key":"音效","cn":"音效","en":"Sound","hant":"音效","jap":"サウンド","kor":"","rus":"Звук","alb":"الصوت","hl":"Geluid","flb":"Tunog","yn":"Âm thanh","yd":"आवाज़"},
 {"key":"开始","cn":"开始游戏","en":"Start","hant":"開始遊戲","jap":"スタート","kor":"시작","rus":"Старт","alb":"ابدأ","hl":"Start","flb":"Simula","yn":"Bắt đầu","yd":"शुरू"}
]})";

// Each test starts with the small table above, an English device and a manager not yet asked for
// anything. A test then sets the locale, the stored values or the manager's flags before its first
// lookup, because these decide the language the manager settles on.
class LanguageManagerTest : public LangTest {
protected:
    // The base set-up must come first: it remembers the real asset folder, which TearDown
    // restores. After useAssets it would remember the temporary one.
    void SetUp() override {
        LangTest::SetUp();
        useAssets(kTable);
    }
    // Fetched anew on every call, since restart() and useAssets() dispose of the manager and a
    // kept reference would outlive it.
    static LanguageManager& lm() { return LanguageManager::inst(); }
};

TEST_F(LanguageManagerTest, FirstRunTakesTheDeviceLanguageAndStoresNothing) {
    setDeviceLocale("ja_JP.UTF-8");
    EXPECT_EQ(lm().languageType(), LanguageType::jap);
    EXPECT_EQ(lm().GetTxt("开始"), "スタート");
    // Only a choice made through the setter is stored. If reading stored the device language too,
    // a later change of device language would go unnoticed.
    EXPECT_FALSE(Settings::get().has(LanguageManager::LanguageTypeKey));
    EXPECT_FALSE(Settings::get().has(LanguageManager::LanguageChangedKey));
    EXPECT_EQ(EventBroader::inst().BroadcastCounts().count("OnLanguageChange"), 0u);
}

TEST_F(LanguageManagerTest, AChosenLanguageSurvivesARestartWhateverTheDevice) {
    setDeviceLocale("ja_JP.UTF-8");
    lm().languageType(LanguageType::RUS);
    // The enum's number is what is stored, RUS being 5, so renumbering LanguageType would change
    // the language of players who have already chosen. The default of -1 tells a missing value
    // from a real one.
    EXPECT_EQ(Settings::get().getInt(LanguageManager::LanguageTypeKey, -1), 5);
    EXPECT_EQ(Settings::get().getInt(LanguageManager::LanguageChangedKey, -1), 1);
    for (const char* device : {"ja_JP.UTF-8", "ko_KR.UTF-8", "en_GB.UTF-8", "ar_EG.UTF-8"}) {
        restart();
        setDeviceLocale(device);
        EXPECT_EQ(lm().languageType(), LanguageType::RUS) << device;
        EXPECT_EQ(lm().GetTxt("开始"), "Старт") << device;
    }
    // A build that ignores stored choices keeps following the device.
    restart();
    setDeviceLocale("ko_KR.UTF-8");
    // Set on the new manager before its first read. The stored Russian choice is still there and
    // is passed over.
    lm().CanChangeWhenUseSystem = false;
    EXPECT_EQ(lm().languageType(), LanguageType::KOR);
}

TEST_F(LanguageManagerTest, LookupsOfMissingEmptyAndRepeatedKeys) {
    setDeviceLocale("ko_KR.UTF-8");
    EXPECT_EQ(lm().GetTxt("分享标题"), "分享标题");  // no row: the key itself
    EXPECT_EQ(lm().GetTxt("音效"), "");              // an empty column stays empty
    // Naming a language reads its column for this one call and leaves the current language as it
    // is.
    EXPECT_EQ(lm().GetTxt("音效", LanguageType::EN), "Sound");
    EXPECT_EQ(lm().GetTxt("开始"), "시작");  // the later row replaced the first
    // Three rows with two distinct keys.
    EXPECT_EQ(lm().languages.size(), 2u);
    // Has to stand before the empty key below, which does log. It shows that missing rows, empty
    // columns and repeated keys are not treated as errors.
    EXPECT_EQ(Log::errorCount(), 0u);
    EXPECT_EQ(lm().GetTxt(""), "");
    EXPECT_TRUE(loggedError("string.IsNullOrEmpty (key)"));
    // A value past the eleven languages reads the English column.
    EXPECT_EQ(lm().GetTxt("开始", static_cast<LanguageType>(11)), "Start");
    // The device is Korean, so "Start" shows that the fallback is the English column and not the
    // current language, which would give "시작".
    EXPECT_EQ(lm().GetTxt("开始", static_cast<LanguageType>(-1)), "Start");
}

TEST_F(LanguageManagerTest, TheLookupHookAnswersOnlyForKeysOfTheTable) {
    std::vector<std::pair<std::string, LanguageType>> asked;
    lm().GetTxtLogic = [&](const std::string& key, LanguageType t) {
        asked.emplace_back(key, t);
        return "<" + key + ">";
    };
    EXPECT_EQ(lm().GetTxt("开始", LanguageType::YD), "<开始>");
    EXPECT_EQ(lm().GetTxt("没有这一行"), "没有这一行");
    // Two lookups but one question: the key without a row came back as itself and never reached
    // the hook.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].second, LanguageType::YD);
}

TEST_F(LanguageManagerTest, AChangeIsStoredThenTheSlotAndTheBroadcastFollow) {
    std::vector<std::string> order;
    lm().OnLanguageChange = [&] {
        order.push_back("slot:" + lm().GetTxt("开始"));
        // YD is 10. The value is already stored when the slot runs, so a listener may read the
        // settings as well as the manager.
        EXPECT_EQ(Settings::get().getInt(LanguageManager::LanguageTypeKey), 10);
    };
    EventBroader::inst().AddEvent("OnLanguageChange", [&](const std::any& payload) {
        EXPECT_FALSE(payload.has_value());
        order.push_back("event");
    });
    lm().languageType(LanguageType::YD);
    // The slot's entry holds the Hindi text, so lookups have already switched when listeners are
    // told, and the slot runs before the broadcast.
    EXPECT_EQ(order, (std::vector<std::string>{"slot:शुरू", "event"}));
    EXPECT_EQ(lm().languageType(), LanguageType::YD);
}

TEST_F(LanguageManagerTest, AStoredValueThatIsNoLanguageReadsAsTheDeviceLanguage) {
    setDeviceLocale("vi_VN.UTF-8");
    // The languages are numbered 0 to 10, so 11 is the first value past the end, and -1 lies
    // before the start.
    for (int32_t stored : {11, 42, -1}) {
        restart();
        // Cleared every round, or the message of an earlier value would satisfy the check for a
        // later one.
        Log::clearErrors();
        Settings::get().setInt(LanguageManager::LanguageTypeKey, stored);
        // Marks the bad value as the player's own choice, and even so the device language is used.
        Settings::get().setInt(LanguageManager::LanguageChangedKey, 1);
        EXPECT_EQ(lm().languageType(), LanguageType::YN) << stored;
        EXPECT_EQ(lm().GetTxt("开始"), "Bắt đầu") << stored;
        EXPECT_TRUE(loggedError("not a language")) << stored;
    }
    // The setter refuses such a value and keeps what was stored.
    Settings::get().setInt(LanguageManager::LanguageChangedKey, 0);
    int calls = 0;
    lm().OnLanguageChange = [&] { ++calls; };
    lm().languageType(static_cast<LanguageType>(12));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(lm().languageType(), LanguageType::YN);
    EXPECT_EQ(Settings::get().getInt(LanguageManager::LanguageChangedKey), 0);
}

TEST_F(LanguageManagerTest, WithoutTheDeviceLanguageTheDefaultComesFromLanguageSet) {
    struct Case {
        std::string languageSet;  // "" = no asset
        LanguageType expected;
        bool error;
    };
    // Blanks and line ends around the number are accepted. Text that is no number and a number
    // past 10 both give English and an error naming languageSet.
    const std::vector<Case> cases = {
        {"", LanguageType::EN, true},  // no asset: "0" (the loader reports the missing asset)
        {"3\n", LanguageType::jap, false},  {" 8 ", LanguageType::FLB, false},
        {"eleven", LanguageType::EN, true}, {"11", LanguageType::EN, true},
    };
    // Korean is expected in none of the cases, so a result taken from the device by mistake would
    // fail.
    setDeviceLocale("ko_KR.UTF-8");
    for (const Case& c : cases) {
        useAssets(kTable, c.languageSet);
        // The settings outlive the manager, and a stored language would win over the default under
        // test.
        Settings::get().removeAll();
        Log::clearErrors();
        lm().UseSystemLanguage = false;
        EXPECT_EQ(lm().languageType(), c.expected) << c.languageSet;
        EXPECT_EQ(loggedError("languageSet"), c.error) << c.languageSet;
    }
    // A stored value wins over the default, also without a recorded choice.
    useAssets(kTable, "3");
    // No choice is recorded beside it, yet the stored 2 (HANT) is taken and not the 3 (jap) of the
    // asset.
    Settings::get().setInt(LanguageManager::LanguageTypeKey, 2);
    lm().UseSystemLanguage = false;
    EXPECT_EQ(lm().languageType(), LanguageType::HANT);
}

TEST_F(LanguageManagerTest, AMissingTableShowsEveryKey) {
    // An empty text leaves Language.json out of the folder altogether.
    useAssets("");
    EXPECT_EQ(lm().GetTxt("开始"), "开始");
    EXPECT_TRUE(lm().languages.empty());
}

TEST_F(LanguageManagerTest, TitlesAreEachInTheirOwnLanguageAndBuiltOnce) {
    useAssets(R"({"list":[
 {"key":"English","cn":"英语","en":"English","hant":"英語","jap":"英語","kor":"영어","rus":"Английский","alb":"الإنجليزية","hl":"Engels","flb":"Ingles","yn":"Tiếng Anh","yd":"अंग्रेज़ी"},
 {"key":"CN","cn":"简体中文","en":"Chinese","hant":"簡體中文","jap":"中国語","kor":"중국어","rus":"Китайский","alb":"الصينية","hl":"Chinees","flb":"Chinese","yn":"Tiếng Trung","yd":"चीनी"}
]})");
    setDeviceLocale("ru_RU.UTF-8");
    // Each title is read from its own language's column: the row "CN" gives its cn text, not the
    // Russian "Китайский" of this device. "HANT" has no row and so shows its key.
    const std::vector<std::string> expected = {"English", "简体中文", "HANT"};
    EXPECT_EQ(lm().GetLanguageTitle(), expected);
    lm().languageType(LanguageType::KOR);
    // The titles do not depend on the current language, so the change to Korean leaves them alone.
    EXPECT_EQ(lm().GetLanguageTitleArray(), expected);
}

TEST_F(LanguageManagerTest, TheEntryLooksTabTitlesUpInThePlayersLanguage) {
    setDeviceLocale("ja_JP.UTF-8");
    Scene::get().createNode("GlomerEntry")->addComponent<GlomerEntry>();  // runs DoInit
    // Nothing in this test sets the hook, so it must come from the entry. The lines below call it.
    ASSERT_TRUE(ZelTab::GetTitleTxt);
    EXPECT_EQ(ZelTab::GetTitleTxt("开始"), "スタート");
    EXPECT_EQ(ZelTab::GetTitleTxt("皮肤"), "皮肤");
    lm().languageType(LanguageType::RUS);
    // The hook looks the title up on each call, so it follows the change without being set again.
    EXPECT_EQ(ZelTab::GetTitleTxt("音效"), "Звук");
}

// Needs no world or environment: each POSIX name is passed in directly, turned into a tag and then
// mapped. "zh_HK.Big5@stroke" loses its codeset and modifier, becomes "zh-HK" and maps to HANT.
// "C" and "POSIX" give an empty tag, which maps to English.
TEST(LanguageChecker, TheDeviceLocaleMapsToAGameLanguage) {
    struct Case {
        const char* posix;
        const char* tag;
        LanguageType lt;
    };
    const std::vector<Case> cases = {
        {"ar_EG.UTF-8", "ar-EG", LanguageType::ALB},
        {"ar", "ar", LanguageType::ALB},
        {"zh_CN.UTF-8", "zh-CN", LanguageType::CN},
        {"zh_SG", "zh-SG", LanguageType::CN},
        {"zh", "zh", LanguageType::CN},
        {"zh_TW.UTF-8", "zh-TW", LanguageType::HANT},
        {"zh_HK.Big5@stroke", "zh-HK", LanguageType::HANT},
        {"zh-Hant", "zh-Hant", LanguageType::HANT},
        {"nl_BE.UTF-8", "nl-BE", LanguageType::HL},
        {"ja_JP.eucJP", "ja-JP", LanguageType::jap},
        {"ko_KR", "ko-KR", LanguageType::KOR},
        {"ru_UA.KOI8-U", "ru-UA", LanguageType::RUS},
        {"vi_VN", "vi-VN", LanguageType::YN},
        // Filipino and Hindi are reached only from the language list.
        {"fil_PH.UTF-8", "fil-PH", LanguageType::EN},
        {"hi_IN", "hi-IN", LanguageType::EN},
        {"de_DE@euro", "de-DE", LanguageType::EN},
        {"C.UTF-8", "", LanguageType::EN},
        {"POSIX", "", LanguageType::EN},
        {"", "", LanguageType::EN},
    };
    for (const Case& c : cases) {
        const std::string tag = Platform::localeTag(c.posix);
        EXPECT_EQ(tag, c.tag) << c.posix;
        // Takes the tag just computed, not the expected one, so both steps are checked as they
        // work together.
        EXPECT_EQ(LanguageChecker::FromLocale(tag), c.lt) << c.posix;
    }
}

TEST_F(LangTest, TheCheckerFollowsTheLocaleVariablesInTheirOrderOrItsHook) {
    // Must come before the two setenv calls, because it clears LC_ALL and LANGUAGE. Korean in LANG
    // is what would win if both were ignored.
    setDeviceLocale("ko_KR.UTF-8");
    setenv("LC_ALL", "C", 1);              // names no language: skipped
    setenv("LANGUAGE", "nl_NL:en_US", 1);  // a list: its first entry counts
    EXPECT_EQ(Platform::systemLocale(), "nl-NL");
    LanguageChecker::inst().Init();
    EXPECT_EQ(LanguageChecker::inst().lt, LanguageType::HL);
    LanguageChecker::inst().GetLanguageType = [] { return LanguageType::YD; };
    // lt holds the result of the last Init, so a new hook has no effect until Init runs again.
    LanguageChecker::inst().Init();
    EXPECT_EQ(LanguageChecker::inst().lt, LanguageType::YD);
    // With no variable set at all, the platform still names a language. TearDown puts the saved
    // values back.
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
    EXPECT_EQ(Platform::systemLocale(), "en");
}

}  // namespace
