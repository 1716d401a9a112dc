#pragma once
// The screens as the game builds them: the screen root prefab "prefabs/ui"
// and the screens template "ui/uis" from the resource folder, laid out for a
// 540 x 960 window, with the ad network simulator (a video ready unless a
// test says otherwise), money, gifts and the game manager, but no track.
#include <memory>

#include "engine/ui/UiSystem.h"
#include "game/device/AssetManager.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/progress/GiftWrap.h"
#include "game/progress/ItemManager.h"
#include "game/progress/MoneyMananger.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/screens/GameUI.h"
#include "game/ui/screens/LoadingUI.h"
#include "game/ui/screens/MessageBox.h"
#include "game/ui/screens/MessageTip.h"
#include "game/ui/screens/OverUI.h"
#include "game/ui/screens/UIManager.h"
#include "support/AdsFixture.h"

class ScreensTest : public AdsWorldTest {
protected:
    void SetUp() override {
        AdsWorldTest::SetUp();
        UiSystem::get().reset();
        UiSystem::get().setScreen({540.f, 960.f}, {540.f, 960.f});
        GlomerEntry::MakeGameMgr().GetLvlTargetScore = [](int32_t lvl) {
            return 600 + 60 * (lvl - 1);
        };
    }
    void TearDown() override {
        AdsWorldTest::TearDown();
        UiSystem::get().reset();
        GameUI::ShowStarPanel = nullptr;
    }

    // The ads scene, the managers and the screen root; `withScreens` also places the template.
    void build(bool videoReady = true, bool withScreens = true) {
        AdNetwork::Config config = quick();
        config.videoSeconds = 0.5f;
        config.autoCloseSeconds = 0.2f;
        makeScene(config, videoReady);
        AdsWrap::Init();
        ItemManager::inst().Init();
        MoneyMananger::inst().Init(3, false, "");
        GiftWrap::Init(0.1f);
        LanguageManager::inst().Init();
        ASSERT_TRUE(AssetManager::inst().Load<Node>("prefabs/ui", true));
        ASSERT_TRUE(UIManager::Init());
        if (withScreens) {
            Node* screens = AssetManager::inst().Load<Node>("ui/uis", true, ui().uis.get());
            ASSERT_TRUE(screens);
            ui().SetUiParent(screens);
        }
        frame();
        if (videoReady) frameUntil([] { return AdsManager::inst().IsReadyVideo(); });
    }

    static UIManager& ui() { return *UIManager::inst.get(); }
    static GameUI& game() { return *ui().gameUI.get(); }
    static OverUI& over() { return *ui().overUI.get(); }
    static GameMgr& mgr() { return *GlomerEntry::gameMgr; }
    static int64_t coins() { return MoneyMananger::inst().GetMoney(1); }
    static bool shown(const char* path) {
        Node* n = Scene::get().find(path);
        return n && n->activeInHierarchy();
    }
    // The video that is playing runs to its reward and closes by itself.
    static void watchVideo() {
        ASSERT_TRUE(AdsWrap::OnLoadAd) << "no video is waiting for its reward";
        frameUntil([] { return !AdNetwork::get().view().hasFront; }, 200);
    }
    // The video is skipped.
    static void skipVideo() {
        ASSERT_TRUE(AdNetwork::get().view().hasFront);
        tap(AdNetwork::kSkipVideoPath);
    }
    static void pointer(Input::PointerPhase phase, glm::vec2 pos) {
        Time::beginFrame();
        Input::beginFrame();
        Input::feedPointer(phase, pos);
        AdNetwork::get().step();
        Engine::get().logicStep();
    }

    static constexpr const char* kGame = "ui/uis/screens/GameUI";
    static constexpr const char* kOver = "ui/uis/screens/OverUI/content";
};
