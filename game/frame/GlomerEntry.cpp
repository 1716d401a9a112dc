#include "game/frame/GlomerEntry.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/DisplayName.h"
#include "engine/core/Disposers.h"
#include "engine/core/Input.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdsWrap.h"
#include "game/ads/InterpolateNewWrap.h"
#include "game/ads/PublishMgr.h"
#include "game/ads/ShareHelper.h"
#include "game/anim/Laya.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/ball/ActorExtCtrlData.h"
#include "game/ball/ColliderChecker.h"
#include "game/device/ShakeManager.h"
#include "game/device/SoundManager.h"
#include "game/device/SoundType.h"
#include "game/frame/ContentVersion.h"
#include "game/frame/EventBroader.h"
#include "game/frame/GameMgr.h"
#include "game/frame/IScoreServer.h"
#include "game/frame/SimTrace.h"
#include "game/net/HttpTool.h"
#include "game/net/LoginManager.h"
#include "game/net/ServerMsg.h"
#include "game/net/TouristMananger.h"
#include "game/net/ZelServerDataMgr.h"
#include "game/progress/GiftPool.h"
#include "game/progress/GiftWrap.h"
#include "game/progress/ItemManager.h"
#include "game/progress/Ledger.h"
#include "game/progress/MoneyMananger.h"
#include "game/progress/SkinManager.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/GlomerMgr.h"
#include "game/track/IGameScene.h"
#include "game/track/SceneViewMgr.h"
#include "game/track/objects/TrackReport.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/screens/GameUI.h"
#include "game/ui/screens/LoadingUI.h"
#include "game/ui/screens/OverUI.h"
#include "game/ui/screens/StarManager.h"
#include "game/ui/screens/StarUI.h"
#include "game/ui/screens/UIManager.h"
#include "game/ui/widgets/ZelTab.h"
#include "protocol/SVCommon.h"
#include "protocol/SVErrorCode.h"
#include "protocol/SVLogin.h"
#include "protocol/SVRank.h"

GLOMER_REGISTER_COMPONENT(GlomerEntry)

namespace {

const char* const kTestRevive = "TEST_REVIVE";
const char* const kTestScore = "TEST_SCORE";
const char* const kTestStar = "TEST_STAR";
const char* const kScreensPath = "ui/uis";

// The ball's part of the run report.
nlohmann::ordered_json ballReport() {
    nlohmann::ordered_json j;
    Actor* ball =
        GameSceneMgr::exists() ? dynamic_cast<Actor*>(GameSceneMgr::inst().actor.get()) : nullptr;
    if (!ball || !ball->data) return j;
    j["size"] = ball->data->ballSize;
    j["coinCount"] = ball->data->coinCount;
    j["moveSpeed"] = ball->data->moveSpeed;
    j["state"] = ball->isFinish      ? "finished"
                 : ball->isDead      ? "dead"
                 : ball->isPlaying() ? "rolling"
                                     : "waiting";
    if (Node* go = ball->actorGo()) j["x"] = go->position().x;
    if (const ColliderChecker* c = ball->colChecker.get()) j["lastContact"] = c->lastContact;
    if (Node* root = GameSceneMgr::inst().scene.get()) j["travelled"] = -root->position().z;
    if (const SceneViewMgr* view = GameSceneMgr::inst().viewMgr.get())
        j["roadLength"] = view->curRoadLength;
    return j;
}
}  // namespace

std::unique_ptr<HttpTool> GlomerEntry::httpTool;

void GlomerEntry::describe(Fields& f) {
    BaseProjectEntry::describe(f);
    f.field("serverUrl", serverUrl);
    f.field("interpolateId", interpolateId);
    f.field("interpolateUrl", interpolateUrl);
    f.field("startScore", startScore);
    f.field("scoreAdd", scoreAdd);
    f.field("maxScore", maxScore);
    f.field("showInterLvl", showInterLvl);
    f.field("interShowRate", interShowRate);
    f.field("addProgressOneTimes", addProgressOneTimes);
    f.field("hasShare", hasShare);
    f.field("startMoney", startMoney);
    f.field("startAllSkin", startAllSkin);
}

int32_t GlomerEntry::LvlTargetScore(int32_t lvl) const {
    const int64_t t = static_cast<int64_t>(startScore) + static_cast<int64_t>(scoreAdd) * (lvl - 1);
    return static_cast<int32_t>(std::min<int64_t>(t, maxScore));
}

void GlomerEntry::DoInit() {
    // 1. the running entry
    inst = this;
    BaseProjectEntry::DoInit();
    Ledger::Install();
    // The entry's statics go with the app's teardown, after the managers made below.
    OwnStatics();
    InitManagers();     // 2 to 16
    InitServerLink();   // 17 to 19
    InitAdsAndGifts();  // 20 to 23
    AddReportSections();
    // The first run's start names the content it is played on: a digest of files
    // read while the window opens rather than in the first frame.
    Engine::get().whileWindowOpens([] { ContentVersion::current(); });
}

void GlomerEntry::OwnStatics() {
    Disposers::add(&gameMgr, [] {
        httpTool.reset();
        gameMgr.reset();
        curveCtrl = nullptr;
        TouristMananger::GetTxt = nullptr;
        ZelTab::GetTitleTxt = nullptr;
        GameUI::OpenStore = nullptr;
        GameUI::ShareGame = nullptr;
        GameUI::ShowStarPanel = nullptr;
        StarUI::OpenStore = nullptr;
        ShareHelper::Reset();
    });
}

GameMgr& GlomerEntry::MakeGameMgr() {
    gameMgr = std::make_unique<GameMgr>();
    OwnStatics();
    return *gameMgr;
}

void GlomerEntry::InitManagers() {
    // 2. the shared timer, tween utility and event facade
    Laya::Init();
    // 3. items
    ItemManager::inst().Init();
    // 4. the ball's extra tuning
    ActorExtCtrlData::inst().Init();
    // 5. the two default skins
    for (int32_t id : {SkinManager::GetSkinItemId(SkinType::None, 0),
                       SkinManager::GetSkinItemId(SkinType::Eff, 0)}) {
        if (ItemManager::inst().GetItemCount(id) == 0) {
            Ledger::Op op("grant", 0, id);
            ItemManager::inst().AddItem(id, 1, true);
        }
    }
    // 6. sound
    SoundManager::inst().Init(nullptr, true);
    SoundManager::inst().Preload(SoundType::Effects);
    // 7. money
    MoneyMananger::inst().Init(3, false, "");
    // 8. skins
    SkinManager::inst().Init();
    // 9. the scene nodes "resources" and "scene"
    resources_ = Scene::get().findByName("resources");
    scene_ = Scene::get().findByName("scene");
    // 10. the game manager and its target-score function
    if (!gameMgr) gameMgr = std::make_unique<GameMgr>();  // lives for the whole run of the app
    gameMgr->GetLvlTargetScore = [this](int32_t lvl) { return LvlTargetScore(lvl); };
    // Every run is logged, so that an endless score goes to the server with its run.
    if (!gameMgr->recorder) gameMgr->recorder = std::make_unique<RunRecorder>();
    SimTrace::install();
    RunRecorder::file = Engine::get().options().runLogFile;
    // 11. the world-bend controller
    curveCtrl = Scene::get().findComponent<WorldBend>();
    // 12. level data and the scene manager (only with a "resources" node); the
    // game manager reaches the scene manager through this seam, as it reaches
    // the server through IScoreServer (step 17).
    IGameScene::Provide([] { return static_cast<IGameScene*>(&GameSceneMgr::inst()); });
    if (resources_) {
        Node* camParent = Scene::get().findByName("camParent");
        Node* fog = camParent ? camParent->findChild("fog") : nullptr;
        GlomerMgr::inst();  // loads the level data
        GameSceneMgr::inst().makeActor = [] { return std::make_unique<Actor>(); };
        IGameScene::get()->Init(scene_, resources_, fog);
    }
    // 13. the game-end handlers
    EventBroader::inst().AddEvent("OnDead",
                                  EventBroader::Listener(this, &GlomerEntry::OnActorDead));
    EventBroader::inst().AddEvent("OnEndPoint",
                                  EventBroader::Listener(this, &GlomerEntry::OnActorEndPoint));
    EventBroader::inst().AddEvent(kTestRevive,
                                  EventBroader::Listener(this, &GlomerEntry::OnTestRevive));
    EventBroader::inst().AddEvent(kTestScore,
                                  EventBroader::Listener(this, &GlomerEntry::OnTestScore));
    EventBroader::inst().AddEvent(kTestStar,
                                  EventBroader::Listener(this, &GlomerEntry::OnTestStar));
    // 14. screens, and what their buttons reach outside them
    UIManager::Init();
    GameUI::OpenStore = [this] { GoToAppStore(); };
    StarUI::OpenStore = [this] { GoToAppStore(); };
    GameUI::ShareGame = [this] { Share(); };
    GameUI::ShowStarPanel = [] { StarManager::inst().ShowStarPanel(); };
    // 15. cross-promotion: the table is asked for before the first frame (start),
    // once the entry's settings are final; its request would go out no sooner.
    // 16. vibration
    ShakeManager::inst().Init(true);
}

std::string GlomerEntry::PromoUrl() const {
    const Options& o = Engine::get().options();
    if (!o.promo.empty()) return o.promo;
    if (!interpolateUrl.empty()) return interpolateUrl;
    return o.server.empty() ? serverUrl : o.server;
}

void GlomerEntry::InitServerLink() {
    // 17. the server data holder and its token getter
    ZelServerDataMgr::inst().Init();
    IScoreServer::Provide([] { return static_cast<IScoreServer*>(&ZelServerDataMgr::inst()); });
    ZelServerDataMgr::inst().GetToken = [] {
        try {
            const auto* ret = LoginManager::inst().GetServerData<SVLoginRet>();
            return ret ? ret->token : std::string();
        } catch (const std::bad_any_cast&) {
            return std::string();
        }
    };
    // 18. the HTTP link and its callbacks
    if (!Engine::get().options().server.empty()) serverUrl = Engine::get().options().server;
    httpTool = std::make_unique<HttpTool>();
    httpTool->OnResponse = [this](bool ok, const std::optional<std::string>& body) {
        OnServerResponse(ok, body);
    };
    httpTool->OnWriteError = [this](const std::string&) { addFailure(); };
    // 19. the login hooks
    LoginManager::inst().isNetGame = true;
    LoginManager::inst().LoginLogic = [this] { SendLogin(); };
    LoginManager::inst().NetCheckLogic = [] { return true; };
}

void GlomerEntry::InitAdsAndGifts() {
    // 20. ads
    AdsWrap::Init();
    // 21. tab titles (and the guest names) in the player's language
    ZelTab::GetTitleTxt = [](const std::string& key) {
        return LanguageManager::inst().GetTxt(key);
    };
    TouristMananger::GetTxt = [](const std::string& key) {
        return LanguageManager::inst().GetTxt(key);
    };
    // 22. gifts and the gift granter
    {
        Ledger::Op op("giftinit");
        GiftWrap::Init(addProgressOneTimes);
    }
    GiftWrap::OnGetGift = &GlomerEntry::GrantGift;
    // 23. the publishing hook
    PublishMgr::inst().Init();
}

void GlomerEntry::AddReportSections() {
    Engine::get().addReportSection("net", [this] {
        nlohmann::ordered_json j;
        j["isLogin"] = LoginManager::inst().isLogin;
        j["errorRets"] = errorRetCount_;
        j["localScore"] = ZelServerDataMgr::inst().user.localScore;
        j["unUpdateScore"] = ZelServerDataMgr::inst().user.unUpdateScore;
        return j;
    });
    Engine::get().addReportSection("economy", [] {
        nlohmann::ordered_json j;
        j["coins"] = MoneyMananger::inst().GetMoney(1);
        nlohmann::ordered_json items = nlohmann::ordered_json::object();
        for (const auto& [id, count] : ItemManager::inst().itemCounts)
            items[std::to_string(id)] = count;
        j["items"] = items;
        j["curSkins"] = SkinManager::inst().curSkins;
        j["giftProgress"] = GiftWrap::currentProgress();
        j["currentGift"] = GiftPool::inst().GetCurrentGift();
        return j;
    });
    Engine::get().addReportSection("events", [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const auto& [name, count] : EventBroader::inst().BroadcastCounts()) j[name] = count;
        return j;
    });
    Engine::get().addReportSection("gameMgr", [] {
        nlohmann::ordered_json j;
        if (!gameMgr) return j;
        j["mode"] = static_cast<int32_t>(gameMgr->mode);
        j["lvl"] = gameMgr->user.lvl;
        j["score"] = gameMgr->score;
        j["scoreOwn"] = gameMgr->scoreOwn;
        j["targetScore"] = gameMgr->targetScore;
        j["isPlay"] = gameMgr->isPlay;
        j["levelModules"] = GlomerMgr::exists() ? GlomerMgr::inst().lvls.size() : 0;
        return j;
    });
    Engine::get().addReportSection("language", [] { return LanguageManager::inst().Report(); });
    Engine::get().addReportSection("ball", [] { return ballReport(); });
    Engine::get().addReportSection("track", [] { return TrackReport::Report(); });
    // A long run's figures: the track's pools, and how many runs have ended in which mode.
    Engine::get().addStatsSection("track", [] { return TrackReport::Report(); });
    Engine::get().addStatsSection("game", [] {
        nlohmann::ordered_json j;
        const auto& counts = EventBroader::inst().BroadcastCounts();
        const auto ended = counts.find(GameMgr::OnGameOver);
        j["runsEnded"] = ended == counts.end() ? 0 : ended->second;
        j["mode"] = gameMgr ? static_cast<int32_t>(gameMgr->mode) : -1;
        return j;
    });
    Engine::get().addReportSection("entry", [this] {
        nlohmann::ordered_json j;
        j["firstLaunch"] = wasFirstLaunch();
        j["pendingMsgs"] = pendingMsgs();
        j["pauseKeys"] = pauseKeyCount_;
        return j;
    });
}

void GlomerEntry::DoInitFirstGame() {
    BaseProjectEntry::DoInitFirstGame();
    // A new player starts with the default skins (step 5) and startMoney; the
    // effects stay to be earned, so UnLockSkins is not called here.
    MoneyMananger::inst().AddMoney(startMoney, 1, true);
}

void GlomerEntry::start() {
    // Before the first frame (replaces the base step):
    // 1. reset the game manager
    if (gameMgr) gameMgr->reset();
    if (Engine::get().options().autoplay && !Engine::get().replaying())
        autoPlayer_ = std::make_unique<AutoPlayer>(Engine::get().options().autoplayLoop);
    // The promotion table of step 15 of DoInit.
    InterpolateNewWrap::inst().serverUrl = PromoUrl();
    InterpolateNewWrap::inst().Init(interpolateId, static_cast<int32_t>(platform));
    // 2. music
    SoundManager::inst().PlayBgm(0);
    // 3. the loading screen loads the screens and logs in
    UIManager* ui = UIManager::inst.get();
    if (LoadingUI* loading = ui ? ui->loadingUI.get() : nullptr) {
        loading->ShowAndLoad(kScreensPath, [this](Node* screens) { OnScreensLoaded(screens); });
        return;
    }
    // A scene without screens still logs in and has its ball looks.
    if (!LoginManager::inst().isLogin) LoginManager::inst().Login();
    OnScreensLoaded(nullptr);
}

void GlomerEntry::OnScreensLoaded(Node* screens) {
    UIManager* ui = UIManager::inst.get();
    if (ui) ui->SetUiParent(screens);
    // The rate panel's manager is set up here once it exists.
    StarManager::inst().Init(hasShare, ui ? dynamic_cast<StarUI*>(ui->starUI.get()) : nullptr,
                             0.3f);
    if (GameSceneMgr::exists() && GameSceneMgr::inst().isInit) GameSceneMgr::inst().LoadSkins();
}

void GlomerEntry::onDestroy() {
    EventBroader::inst().RemoveEvent("OnDead",
                                     EventBroader::Listener(this, &GlomerEntry::OnActorDead));
    EventBroader::inst().RemoveEvent("OnEndPoint",
                                     EventBroader::Listener(this, &GlomerEntry::OnActorEndPoint));
    EventBroader::inst().RemoveEvent(kTestRevive,
                                     EventBroader::Listener(this, &GlomerEntry::OnTestRevive));
    EventBroader::inst().RemoveEvent(kTestScore,
                                     EventBroader::Listener(this, &GlomerEntry::OnTestScore));
    EventBroader::inst().RemoveEvent(kTestStar,
                                     EventBroader::Listener(this, &GlomerEntry::OnTestStar));
    if (gameMgr && inst == this) gameMgr->GetLvlTargetScore = nullptr;
    autoPlayer_.reset();
    if (inst == this) {
        // No reply callback may reach this entry once it is gone.
        httpTool.reset();
        inst = nullptr;
    }
}

void GlomerEntry::InEntryUpdate(std::function<void()> fn) {
    if (!fn) return;
    if (!inst || inst->updating_) {
        fn();
        return;
    }
    inst->inUpdate_.push_back(std::move(fn));
}

void GlomerEntry::DoUpdate() {
    struct Updating {
        bool& on;
        explicit Updating(bool& b) : on(b) { on = true; }
        ~Updating() { on = false; }
    } updating(updating_);
    // What was asked for since the last update, before anything else of this frame.
    if (!inUpdate_.empty()) {
        std::vector<std::function<void()>> due;
        due.swap(inUpdate_);
        for (auto& fn : due) fn();
    }
    BaseProjectEntry::DoUpdate();
    // Events named by the input script are broadcast, with their text (if any) as a string.
    for (const Input::ScriptEvent& e : Input::scriptEvents()) {
        EventBroader::inst().BroadEvent(e.name, e.text.empty() ? std::any() : std::any(e.text));
    }
    // Headless frames run back to back: a reply is waited for, so that it is
    // handled in the frame after its request and a run stays repeatable.
    if (httpTool && Engine::get().headless()) httpTool->WaitIdle(Http::timeoutMs() + 1000);
    // Every reply that arrived before or during the drain is handled now, oldest first.
    while (true) {
        Queued item;
        {
            std::lock_guard<std::mutex> lock(listLock);
            if (list.empty()) break;
            item = std::move(list.front());
            list.pop_front();
        }
        if (item.failed) {
            RaiseErrorRet();
        } else if (item.msg) {
            excuteMsg(item.msg);
        }
    }
}

void GlomerEntry::DoPauseKey() {
    BaseProjectEntry::DoPauseKey();
    ++pauseKeyCount_;
    OnPauseKey();
}

void GlomerEntry::addMsgs(std::optional<MsgData> msg) {
    std::lock_guard<std::mutex> lock(listLock);
    list.push_back({std::move(msg), false});
}

void GlomerEntry::addFailure() {
    std::lock_guard<std::mutex> lock(listLock);
    list.push_back({std::nullopt, true});
}

void GlomerEntry::RaiseErrorRet() {
    ZelServerDataMgr::inst().SubmissionAnswered();
    ++errorRetCount_;
    OnErrorRet();
}

void GlomerEntry::OnServerResponse(bool ok, const std::optional<std::string>& body) {
    if (!ok || !body) {
        addFailure();
        return;
    }
    // Nothing thrown while reading a reply may leave the worker thread.
    try {
        MsgData msg;
        if (JsonRecord::fromText(HttpTool::ByteToString(*body), msg, "server reply")) {
            addMsgs(std::move(msg));
            return;
        }
    } catch (const std::exception& e) {
        Log::error("net: server reply dropped: {}", e.what());
    } catch (...) {
        Log::error("net: server reply dropped");
    }
    addFailure();
}

void GlomerEntry::SendLogin() {
    SVLogin login;
    login.name = "Player_" + std::to_string(TouristMananger::inst().CurrentTourist().nid);
    login.uuid = Platform::deviceUniqueIdentifier();
    ServerMsg::Send(MsgType::Login, JsonRecord::toText(login));
}

size_t GlomerEntry::pendingMsgs() const {
    std::lock_guard<std::mutex> lock(listLock);
    return list.size();
}

void GlomerEntry::excuteMsg(const std::optional<MsgData>& msg) {
    if (!msg) return;
    switch (static_cast<MsgType>(msg->cmd)) {
        case MsgType::ErrorCode: {
            Log::error("{}", msg->content);
            SVErrorCode err;
            JsonRecord::fromText(msg->content, err, "error reply");
            Log::error("错误：({}){}", err.errCode, err.errMsg);
            RaiseErrorRet();
            break;
        }
        case MsgType::LoginRet: {
            // A login without a token to sign with is no login.
            SVLoginRet ret;
            if (!JsonRecord::fromText(msg->content, ret, "login reply") || ret.token.empty()) {
                if (ret.token.empty())
                    Log::error("net: login reply without a token; not logged in");
                RaiseErrorRet();
                break;
            }
            LoginManager::inst().isLogin = true;
            LoginManager::inst().serverData = ret;
            if (OnGetLoginRet) OnGetLoginRet(ret);
            // The waiting score goes out once per login; a submission still
            // unanswered is not sent again.
            ZelServerDataMgr& data = ZelServerDataMgr::inst();
            if (data.HasPendingScore() && !data.SubmissionInFlight() && gameMgr) {
                gameMgr->UploadScore(data.user.unUpdateScore, GameMgr::ModeType::Endless);
            }
            break;
        }
        case MsgType::RankRet: {
            SVRankRet ret;
            if (!JsonRecord::fromText(msg->content, ret, "leaderboard reply")) {
                RaiseErrorRet();
                break;
            }
            // Names come from other players: nothing in them may steer the text around them.
            for (SVRankData& e : ret.rankInfos) e.name = DisplayName::clean(e.name);
            ret.selfInfo.name = DisplayName::clean(ret.selfInfo.name);
            if (OnGetRankRet) OnGetRankRet(ret);
            break;
        }
        case MsgType::SubmitScoreRet: {
            // An unreadable confirmation must not overwrite the confirmed best.
            SVCommonInt best;
            if (!JsonRecord::fromText(msg->content, best, "score confirmation")) {
                RaiseErrorRet();
                break;
            }
            ZelServerDataMgr::inst().SubmissionAnswered();
            ZelServerDataMgr::inst().ConfirmScore(best.content);
            break;
        }
        default:
            break;  // codes the entry does not handle are dropped
    }
}

void GlomerEntry::StopGame() {
    EventBroader::inst().BroadEvent("TEST_STOP");
}

void GlomerEntry::UnLockSkins() {
    auto tx = Settings::get().transaction();
    ItemManager::inst().ResetItems();
    // Every effect that exists.
    const int32_t n = SkinManager::inst().GetSkinCount(SkinType::Eff);
    for (int32_t i = 0; i < n; ++i)
        ItemManager::inst().AddItem(SkinManager::GetSkinItemId(SkinType::Eff, i), 1, true);
    tx.commit();
}

void GlomerEntry::AddMoney() {
    MoneyMananger::inst().AddMoney(100000, 1, true);
}

void GlomerEntry::ResetMoney() {
    MoneyMananger::inst().SetMoney(1, 0);
    MoneyMananger::inst().Save();
}

void GlomerEntry::ResetItem() {
    ItemManager::inst().ResetItems();
}

void GlomerEntry::ResetGift() {
    GiftWrap::ResetGift();
}

void GlomerEntry::ResetLvl() {
    if (!gameMgr) return;
    gameMgr->user.ResetLvl();
    gameMgr->reset();
}

void GlomerEntry::ResetStar() {
    StarManager::inst().ResetStar();
}

void GlomerEntry::GrantGift(const std::optional<GiftTableData>& gift) {
    if (!gift) return;  // the current gift has no row (every gift taken, or the table lost it)
    if (ItemManager::IsMoney(gift->itemId)) {
        MoneyMananger::inst().AddMoney(gift->value, 1, true);
    } else if (ItemManager::IsSkin(gift->itemId)) {
        SkinManager::inst().UnlockSkin(gift->itemId);
    }
}

void GlomerEntry::OnActorDead(const std::any&) {
    EndGame(false);
}

void GlomerEntry::OnActorEndPoint(const std::any&) {
    EndGame(true);
}

// A script's stand-in for a watched revive video: the result screen's reward.
void GlomerEntry::OnTestRevive(const std::any&) {
    UIManager* ui = UIManager::inst.get();
    if (OverUI* over = ui ? ui->overUI.get() : nullptr; over && over->IsShowing()) {
        over->Revive();
        return;
    }
    if (!GameSceneMgr::exists()) return;
    auto* ball = dynamic_cast<Actor*>(GameSceneMgr::inst().actor.get());
    if (ball && ball->isDead && !ball->actorGo()) ball->revive();
}

void GlomerEntry::OnTestScore(const std::any& text) {
    // "TEST_SCORE N": N points as if blocks had stuck to the ball, during a run.
    const std::string* s = std::any_cast<std::string>(&text);
    int32_t points = 0;
    if (!s || std::sscanf(s->c_str(), "%d", &points) != 1 || points <= 0 || points > 1'000'000) {
        Log::error("TEST_SCORE needs a number of points from 1 to 1000000");
        return;
    }
    if (gameMgr && gameMgr->isPlay) gameMgr->addScore(points);
}

// "TEST_STAR": the rate panel now, whatever its chance and switch say.
void GlomerEntry::OnTestStar(const std::any&) {
    if (StarUI* s = StarManager::inst().starUI.get()) s->Show();
}

void GlomerEntry::EndGame(bool win) {
    // A won level's next level and its step of gift progress land together.
    Ledger::Op op(win ? "win" : "end");
    auto tx = Settings::get().transaction();
    if (gameMgr) gameMgr->isPlay = false;
    UIManager* ui = UIManager::inst.get();
    if (GameUI* g = ui ? ui->gameUI.get() : nullptr) g->Hide();
    if (OverUI* over = ui ? ui->overUI.get() : nullptr) over->ShowAndSetData(win);
    EventBroader::inst().BroadEvent(GameMgr::OnGameOver, win);
    tx.commit();
}
