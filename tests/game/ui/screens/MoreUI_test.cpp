// The more-games screen on the game's layout: one tile per app of the main
// page with its title, badges and icon, the empty note, and the tiles'
// install buttons.
#include "game/ui/screens/MoreUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/scene/Scene.h"
#include "support/FakeHttpServer.h"
#include "support/LinkRecorder.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace {

using Zel::Extends::InterpolateNew;

class MoreScreen : public ScreensTest {
protected:
    // Usable only after build(), which places the screens that ui() points to.
    static MoreUI& more() { return *dynamic_cast<MoreUI*>(ui().moreUI.get()); }
    // The index is the row in the list, not the app's id: with apps 1 and 3 on the main page,
    // tile(1) is app 3.
    static InterpolateNewComponent& tile(int i) {
        return *more().list->GetItem<MoreGameItem>(i)->interCom.get();
    }
    // Reads the node's own flag and ignores its parents, unlike shown(). A missing node counts as
    // inactive.
    static bool active(Node* n) { return n && n->activeSelf(); }
    // The default pages put an app on the main page, as {2} alone does, while {1} keeps it off.
    // State 1 lights the new badge, 2 the hot badge and 0 neither.
    static InterpolateNew app(int32_t id, const std::string& en, std::vector<int32_t> pos = {0, 2},
                              int32_t state = 0, int32_t ad = 0) {
        InterpolateNew r;
        r.id = id;
        r.en = en;
        // The two Chinese titles get different prefixes so that a test can see which field a tile
        // read.
        r.cn = "中" + en;
        r.hant = "繁" + en;
        r.pos.listInt = std::move(pos);
        r.state = state;
        r.adIcon = ad;
        r.web_and = "https://store.example/" + en;
        return r;
    }
    static std::string iconBytes(int id) {
        return readAll(std::string(GLOMER_SOURCE_DIR) + "/server/promo/InterpolateIcon/" +
                       std::to_string(id) + ".jpg");
    }
    static std::string readAll(const std::string& path) {
        // Binary mode keeps the picture's bytes unchanged on platforms that translate line endings
        // in text mode. A file that cannot be opened yields an empty string.
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(MoreScreen, WithoutAppsForTheMainPageTheNoteShowsOverAnEmptyList) {
    build();
    // The list is filled from appList on Show(), so the apps are set first. The only one here is
    // not on the main page.
    InterpolateNewMgr::inst().appList = {app(1, "Parent only", {1})};
    more().Show();
    EXPECT_TRUE(shown("ui/uis/screens/MoreUI/body/card/noApps"));
    EXPECT_EQ(more().list->count, 0);
    tap("ui/uis/screens/MoreUI/body/card/btnClose");
    EXPECT_FALSE(more().IsShowing());
}

TEST_F(MoreScreen, EachAppOfTheMainPageGetsATileWithItsTitleAndBadges) {
    build();
    // The middle app is not on the main page, so Maze, third in this list, becomes tile 1 and two
    // tiles remain.
    InterpolateNewMgr::inst().appList = {app(1, "Hop", {0, 2}, 2, 0), app(2, "Parent", {1}),
                                         app(3, "Maze", {2}, 1, 1)};
    more().Show();
    EXPECT_FALSE(shown("ui/uis/screens/MoreUI/body/card/noApps"));
    ASSERT_EQ(more().list->count, 2);
    struct Want {
        const char* title;
        bool isNew, hot, ad;
    };
    const Want want[] = {{"Hop", false, true, false}, {"Maze", true, false, true}};
    for (int i = 0; i < 2; ++i) {
        InterpolateNewComponent& t = tile(i);
        EXPECT_EQ(t.title->str(), want[i].title);
        EXPECT_EQ(active(t.state1.get()), want[i].isNew) << i;
        EXPECT_EQ(active(t.state2.get()), want[i].hot) << i;
        EXPECT_EQ(active(t.adIcon.get()), want[i].ad) << i;
    }
    // Chinese, simplified or traditional, reads the Chinese title, and the
    // tiles follow a change of language.
    LanguageManager::inst().languageType(LanguageType::HANT);
    // The traditional setting also reads the cn field; reading hant would give "繁Hop".
    EXPECT_EQ(tile(0).title->str(), "中Hop");
    LanguageManager::inst().languageType(LanguageType::RUS);
    EXPECT_EQ(tile(0).title->str(), "Hop");
}

TEST_F(MoreScreen, ATileOfAPageHidesARowOfAnotherPage) {
    build();
    InterpolateNewMgr::inst().appList = {app(1, "Hop")};
    more().Show();
    InterpolateNewComponent& t = tile(0);
    // The tile's own page decides: SetData switches the node off when the row's pages do not
    // include it.
    t.pos = InterpolateNewMgr::PosType::MainPage;
    t.SetData(app(2, "Elsewhere", {1}));
    EXPECT_FALSE(t.node().activeSelf());
    // Undoes the hiding by hand, so the check below shows that a tile set to All leaves its node
    // on for the same row.
    t.node().setActive(true);
    t.pos = InterpolateNewMgr::PosType::All;
    t.SetData(app(2, "Elsewhere", {1}));
    EXPECT_TRUE(t.node().activeSelf());
    EXPECT_EQ(t.title->str(), "Elsewhere");
}

TEST_F(MoreScreen, IconsAreShownOnlyWhenTheyAreSmallUsablePictures) {
    FakeHttpServer server;
    // Three outcomes by id: a real picture, a successful reply whose body is no picture despite
    // its content type, and a 404. The second can be refused only by looking at the bytes.
    server.http().Get(R"(/InterpolateIcon/(\d+).jpg)",
                      [](const httplib::Request& req, httplib::Response& res) {
                          const std::string id = req.matches[1];
                          if (id == "1") res.set_content(iconBytes(1), "image/jpeg");
                          if (id == "2") res.set_content("not a picture", "image/jpeg");
                          if (id == "3") res.status = 404;
                      });
    server.start();
    build();
    // The address has to be set before Show(), since the tiles ask for their icons from it.
    InterpolateNewMgr::inst().serverUrl = server.url("/");
    InterpolateNewMgr::inst().appList = {app(1, "Good"), app(2, "Garbage"), app(3, "Missing")};
    int loaded = 0;
    more().Show();
    // The tiles exist only once Show() has run, so the callback is attached here, before the first
    // frame that could deliver an icon.
    for (int i = 0; i < 3; ++i) tile(i).OnLoadedImg = [&] { ++loaded; };
    // The icons come over a socket: frames for at most 10 s of real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Only the good icon raises the callback, so the loop cannot wait for the two failures; the
    // fixed run of frames below gives them time. If nothing arrives, the deadline ends the loop
    // and the checks fail instead of the test hanging.
    while (loaded == 0 && std::chrono::steady_clock::now() < end) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 50; ++i) {  // the two that fail have had their answers too
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(tile(0).IconLoaded());
    EXPECT_EQ(tile(0).rawImg->preferredSize(), glm::vec2(256.f, 256.f));
    EXPECT_FALSE(tile(1).IconLoaded());
    EXPECT_FALSE(tile(2).IconLoaded());
    EXPECT_EQ(tile(2).rawImg->texture, "ui/icon_more");  // the placeholder stays
    EXPECT_EQ(loaded, 1);

    // Over the byte cap, or over the side cap, a picture is not decoded.
    Log::clearErrors();
    // One byte past the limit is the smallest size that must be refused; the result is then empty.
    EXPECT_TRUE(InterpolateNewComponent::DecodeIcon(
                    std::string(InterpolateNewMgr::kMaxIconBytes + 1, '\xff'), "big")
                    .empty());
    // The data is only a few dozen bytes long, so it passes the byte cap and must be refused for
    // its picture size.
    const uint8_t hugePng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,    13,
                               'I',  'H', 'D', 'R', 0,    0,    0x13, 0x88, 0, 0, 0x13, 0x88,
                               8,    6,   0,   0,   0,    0,    0,    0,    0, 0, 0,    0,
                               0,    'I', 'E', 'N', 'D',  0,    0,    0,    0};
    // The length is passed explicitly because the data contains zero bytes, at the first of which
    // a string built from the pointer alone would end.
    EXPECT_TRUE(InterpolateNewComponent::DecodeIcon(
                    std::string(reinterpret_cast<const char*>(hugePng), sizeof hugePng), "5000px")
                    .empty());
    // The log was cleared just before, so this counts one error for each refused picture.
    EXPECT_EQ(Log::errorCount(), 2u);
}

TEST_F(MoreScreen, TheInstallButtonOpensTheStoreOrTheCustomAction) {
    LinkRecorder links;
    build();
    // With this platform the button opens the app's web_and link, which app() builds from the
    // English title.
    InterpolateNewMgr::inst().platformAndroid = InterpolateNewMgr::AndroidPlatform::Google;
    InterpolateNewMgr::inst().appList = {app(1, "Hop")};
    more().Show();
    frame(30);  // past the buttons' cool-down
    tap("ui/uis/screens/MoreUI/body/card/list/view/Content/row/btnInstall");
    EXPECT_EQ(LinkRecorder::opened(), std::vector<std::string>{"https://store.example/Hop"});
    std::string custom;
    // A custom action replaces the store: it receives the same link, and the number of opened
    // links stays at 1.
    tile(0).ClickCustomAction = [&](const std::string& link) { custom = link; };
    // The same button was tapped just before, so its cool-down has to pass again.
    frame(30);
    tap("ui/uis/screens/MoreUI/body/card/list/view/Content/row/btnInstall");
    EXPECT_EQ(custom, "https://store.example/Hop");
    EXPECT_EQ(LinkRecorder::opened().size(), 1u);
}

TEST_F(MoreScreen, ATileGoneTakesItsLanguageListenerWithIt) {
    build();
    InterpolateNewMgr::inst().appList = {app(1, "Hop"), app(2, "Maze")};
    more().Show();
    Node& gone = tile(0).node();
    // Other labels may listen on the same key, so the test compares counts before and after rather
    // than expecting a fixed number.
    const size_t before = EventBroader::inst().ListenerCount(LanguageManager::OnLanguageChangeKey);
    Scene::get().destroy(gone);
    // The frame lets the destruction finish; the reference gone must not be used after it.
    frame();
    EXPECT_LT(EventBroader::inst().ListenerCount(LanguageManager::OnLanguageChangeKey), before);
    // A listener left behind would be called on a freed tile here.
    LanguageManager::inst().languageType(LanguageType::CN);
    // The second tile keeps index 1 although the first one's node is gone, and it still follows
    // the language.
    EXPECT_EQ(tile(1).title->str(), "中Maze");
}

}  // namespace
