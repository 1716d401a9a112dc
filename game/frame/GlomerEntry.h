#pragma once
// The game's entry and composition root: at creation it initialises every
// manager in a fixed order and installs the callbacks by which they reach the
// server link, the language tables and the economy; every frame it drains the
// queue of server replies on the main thread and dispatches them by command.
#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/WorldBend.h"
#include "engine/scene/Ref.h"
#include "game/frame/AutoPlayer.h"
#include "game/frame/BaseProjectEntry.h"
#include "game/frame/GameMgr.h"
#include "game/net/HttpTool.h"
#include "game/progress/GiftTableData.h"
#include "protocol/MsgData.h"

class Node;
struct SVLoginRet;
struct SVRankRet;

class GlomerEntry : public BaseProjectEntry {
    GLOMER_COMPONENT(GlomerEntry)
public:
    // Command codes of the server protocol (each reply is its request + 1).
    enum class MsgType : int32_t {
        HeartBeat = 0,
        ErrorCode = 1,
        Regist = 100,
        RegistRet = 101,
        Login = 102,
        LoginRet = 103,
        Rank = 200,
        RankRet = 201,
        GetUserInfo = 202,
        GetUserInfoRet = 203,
        SubmitScore = 300,
        SubmitScoreRet = 301,
        SubmitGetGold = 302,
        SubmitGetGoldRet = 303,
        SubmitPass = 304,
        SubmitPassRet = 305,
        UpLoad = 900,
        UpLoadRet = 901,
        Record = 1000,
        RecordRet = 1001,
    };

    static inline GlomerEntry* inst = nullptr;
    // The game manager (created by DoInit; lives until the app's teardown).
    static inline std::unique_ptr<GameMgr> gameMgr;
    // A new game manager in place of the one there, owned as DoInit's is (for
    // callers that run without the entry's start-up).
    static GameMgr& MakeGameMgr();
    // The scene's world-bend controller, looked up once in DoInit.
    static inline Ref<WorldBend> curveCtrl;
    // The link to the game server (created by DoInit, gone with the entry).
    // Defined with the entry, so that the rules that include this header for
    // the game manager link without the online code.
    static std::unique_ptr<HttpTool> httpTool;

    // Raised when the back key is pressed; when a server exchange fails.
    Event<> OnPauseKey;
    Event<> OnErrorRet;
    // Single listeners of the login and leaderboard replies (the last assignment wins).
    std::function<void(const SVLoginRet&)> OnGetLoginRet;
    std::function<void(const SVRankRet&)> OnGetRankRet;

    // Configuration (values set on the entry node in the scene).
    std::string serverUrl = "http://127.0.0.1:8420/";
    int32_t interpolateId = 5;
    // Base address of the cross-promotion files; empty: the game server's
    // (which serves them). --promo overrides it.
    std::string interpolateUrl;
    int32_t startScore = 600;
    int32_t scoreAdd = 60;
    int32_t maxScore = 2800;
    int32_t showInterLvl = 3;
    float interShowRate = 0.3f;
    float addProgressOneTimes = 0.1f;
    bool hasShare = true;
    int32_t startMoney = 0;
    bool startAllSkin = false;  // an editor flag that nothing reads

    void describe(Fields& f) override;
    void start() override;
    void onDestroy() override;

    void DoInit() override;
    void DoInitFirstGame() override;
    void DoUpdate() override;
    void DoPauseKey() override;

    // Appends a reply; safe from any thread.
    void addMsgs(std::optional<MsgData> msg);
    // Marks a failed exchange (OnErrorRet follows on the main thread); safe from any thread.
    void addFailure();
    // Handles one reply on the main thread; nothing for none.
    void excuteMsg(const std::optional<MsgData>& msg);
    size_t pendingMsgs() const;

    void StopGame();

    // Debug panel operations (nothing in the game calls them).
    void UnLockSkins();
    void AddMoney();
    void ResetMoney();
    void ResetItem();
    void ResetGift();
    void ResetLvl();
    void ResetStar();

    // The gift granter installed as GiftWrap::OnGetGift: coins for a money
    // gift, the item (selected at once) for a skin gift, nothing otherwise.
    static void GrantGift(const std::optional<GiftTableData>& gift);

    // Target score of a level with this entry's settings.
    int32_t LvlTargetScore(int32_t lvl) const;

    // Runs `fn` from the entry's update, the first of every frame's updates: at once while that
    // update is under way (or when there is no entry), else at the start of the next one. A
    // revive paid for by a video's reward (which the ad helper's update delivers) then happens
    // where the run log notes it and a replay makes it, whenever the network raised the reward.
    static void InEntryUpdate(std::function<void()> fn);

    Node* resourcesNode() const { return resources_; }
    Node* sceneNode() const { return scene_; }

private:
    // Puts the entry's statics under the app's one teardown.
    static void OwnStatics();
    // The promotion files' base address for this run.
    std::string PromoUrl() const;
    // The steps of DoInit, in this order.
    void InitManagers();
    void InitServerLink();
    void InitAdsAndGifts();
    void AddReportSections();

    void OnActorDead(const std::any&);
    void OnActorEndPoint(const std::any&);
    void OnTestRevive(const std::any&);
    void OnTestScore(const std::any&);
    void OnTestStar(const std::any&);
    void EndGame(bool win);
    // The loading screen's callback with the instantiated screens template.
    void OnScreensLoaded(Node* screens);
    // The HTTP link's reply callback (worker thread).
    void OnServerResponse(bool ok, const std::optional<std::string>& body);
    void SendLogin();
    void RaiseErrorRet();

    // A reply, or the mark of an exchange that failed.
    struct Queued {
        std::optional<MsgData> msg;
        bool failed = false;
    };
    // Replies waiting for the main thread, oldest first (null replies are skipped).
    std::deque<Queued> list;
    mutable std::mutex listLock;
    Node* resources_ = nullptr;
    Node* scene_ = nullptr;
    int64_t pauseKeyCount_ = 0;
    int64_t errorRetCount_ = 0;
    // What InEntryUpdate keeps for the next update, oldest first; whether that update runs.
    std::vector<std::function<void()>> inUpdate_;
    bool updating_ = false;
    // --autoplay: the bot that plays (not while a recorded run is replayed).
    std::unique_ptr<AutoPlayer> autoPlayer_;
};
