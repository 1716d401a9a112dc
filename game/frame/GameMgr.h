#pragma once
// The state of the current run: mode, score, the level's target score and
// whether a run is in progress. Turns score changes into the progress the
// in-game screen shows, arms the level's end module once the target is
// reached, advances the stored level after a win, and submits endless scores.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/frame/RunRecorder.h"
#include "game/progress/UserData.h"

class GameMgr {
public:
    enum class ModeType : int32_t { Endless = 0, Lvl = 1 };

    static inline float GAME_UPDATE_RATE = 1.0f;
    static constexpr const char* OnToGame = "OnToGame";
    static constexpr const char* OnRevive = "OnRevive";
    static constexpr const char* OnGameOver = "OnGameOver";
    static constexpr const char* OnGameUpdateRateChange = "OnGameUpdateRateChange";
    static constexpr const char* OnScoreChange = "OnScoreChange";

    // Made by the entry only; subscribes to OnGameOver for the whole run of the app.
    GameMgr();
    ~GameMgr();
    GameMgr(const GameMgr&) = delete;
    GameMgr& operator=(const GameMgr&) = delete;

    // Installed by the entry: the target score of a level.
    std::function<int32_t(int32_t)> GetLvlTargetScore;

    ModeType mode = ModeType::Lvl;
    int32_t score = 0;     // shown to the player; hits take part of it away
    int32_t scoreOwn = 0;  // everything collected this run; level progress uses it
    int32_t targetScore = 0;
    bool isPlay = false;
    UserData user;
    // Logs every run from its reset (the game has one; the server's replays do not).
    std::unique_ptr<RunRecorder> recorder;

    // A fresh run of the current mode and level.
    void reset();
    void ChangeModeType(ModeType type);
    int32_t getTargetScore(int32_t lvl) const;
    void addScore(int32_t value);
    // One hit never takes more than half of the score.
    void subScore(int32_t value);
    void doScoreChange();
    void toWin();
    void UploadScore(int32_t score, ModeType type);

    // Level progress for a score, as the in-game screen shows it (0.04 .. 0.99).
    static float Progress(int32_t scoreOwn, int32_t targetScore);

private:
    void OnGameOverHandler(const std::any& win);
};
