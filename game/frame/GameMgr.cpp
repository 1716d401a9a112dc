/*
 * Carries a run from reset to game over and reports its score through EventBroader. Score changes
 * pass through doScoreChange, which sends level progress or the raw endless score, depending on
 * the mode. The game-over event then either advances and saves the level or hands the endless
 * score to the score server.
 */
#include "game/frame/GameMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/frame/EventBroader.h"
#include "game/frame/IScoreServer.h"
#include "game/frame/SimTrace.h"
#include "game/track/IGameScene.h"
#include "game/track/objects/MoveStarterComponent.h"
#include "game/ui/widgets/ZelRotationExcuter.h"

GameMgr::GameMgr() {
    isPlay = false;
    user = UserData::GetFromCache();
    mode = ModeType::Lvl;
    EventBroader::inst().AddEvent(OnGameOver,
                                  EventBroader::Listener(this, &GameMgr::OnGameOverHandler));
    // Captures nothing, so the static hook stays valid after this object is gone.
    MoveStarterComponent::OnReset = [](Node* n) {
        if (!n) return;
        if (auto* r = n->getComponent<ZelRotationExcuter>()) r->Play();
    };
}

GameMgr::~GameMgr() {
    // The broadcaster may already be gone at shutdown. If it still exists, the listener must go,
    // because it points at this object; a newly built equal callback is enough to find it.
    if (EventBroader::exists()) {
        EventBroader::inst().RemoveEvent(OnGameOver,
                                         EventBroader::Listener(this, &GameMgr::OnGameOverHandler));
    }
}

void GameMgr::reset() {
    if (recorder) recorder->begin(static_cast<int32_t>(mode), user.lvl);
    if (mode == ModeType::Endless) SimTrace::beginRun();
    if (mode == ModeType::Lvl) targetScore = getTargetScore(user.lvl);
    score = 0;
    scoreOwn = 0;
    EventBroader::inst().BroadEvent(OnScoreChange, int32_t{0});
    isPlay = true;
    // Comes last, so the scene resets with the scores already zeroed and isPlay set.
    if (IGameScene* s = IGameScene::get()) s->ResetDisplay(user.lvl, static_cast<int32_t>(mode));
}

void GameMgr::ChangeModeType(ModeType type) {
    mode = type;
    reset();
}

int32_t GameMgr::getTargetScore(int32_t lvl) const {
    return GetLvlTargetScore ? GetLvlTargetScore(lvl) : 1000;
}

void GameMgr::addScore(int32_t value) {
    score += value;
    scoreOwn += value;
    doScoreChange();
}

void GameMgr::subScore(int32_t value) {
    const int32_t half = score / 2;
    // With a score of 100, a hit of 30 leaves 70 and a hit of 80 leaves 50. A score of 1 loses
    // nothing, as its half rounds down to 0.
    const int32_t loss = std::min(half, value);
    score = std::max(score - loss, 0);
    doScoreChange();
}

float GameMgr::Progress(int32_t own, int32_t target) {
    // A target of 0 or less is reached by any score (and must not divide by zero).
    if (target <= 0) return 0.99f;
    // 500 of 1000 gives 0.5, while 5 of 1000 is raised to 0.04. A full score stops at 0.99; toWin
    // sends the 1.0.
    return std::clamp(static_cast<float>(own) / static_cast<float>(target), 0.04f, 0.99f);
}

void GameMgr::doScoreChange() {
    if (mode == ModeType::Lvl) {
        // The payload is a float here and an int32 in endless mode, and any_cast needs the exact
        // type.
        EventBroader::inst().BroadEvent(OnScoreChange, Progress(scoreOwn, targetScore));
        // Checked on every change, so further score changes past the target call the scene again.
        if (scoreOwn >= targetScore) {
            if (IGameScene* s = IGameScene::get()) s->ToLoadEndModule(user.lvl);
        }
    } else {
        EventBroader::inst().BroadEvent(OnScoreChange, score);
    }
}

void GameMgr::toWin() {
    EventBroader::inst().BroadEvent(OnScoreChange, 1.0f);
}

void GameMgr::UploadScore(int32_t value, ModeType type) {
    IScoreServer* server = IScoreServer::get();
    if (!server || !server->IsLogin() || type != ModeType::Endless) return;
    server->SubmitScore(value);
    Log::info("上传分数");
}

void GameMgr::OnGameOverHandler(const std::any& payload) {
    // The pointer form of any_cast gives null for another payload type instead of throwing.
    const bool* win = std::any_cast<bool>(&payload);
    if (!win) {
        Log::error("OnGameOver without its win flag; ignored");
        return;
    }
    // Finished before the modes part, so lost level runs close their log too.
    const std::string runLog = recorder ? recorder->finish(score) : std::string();
    if (mode == ModeType::Lvl) {
        if (!*win) return;
        user.lvl += 1;
        user.Save();
        toWin();
        return;
    }
    // Endless: the score waits on the server record until the server confirms it.
    if (IScoreServer* server = IScoreServer::get()) {
        server->SetPendingRun(score, runLog);
        if (score > server->LocalScore()) UploadScore(score, ModeType::Endless);
    }
}
