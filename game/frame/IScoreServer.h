#pragma once
// The game server's side of endless-mode scores, as the game manager sees it.
// The online services implement it and set the provider; without one, scores
// stay on the device.
#include <cstdint>
#include <string>

#include "engine/core/Disposers.h"

class IScoreServer {
public:
    virtual ~IScoreServer() = default;
    // Whether the guest identity is logged in.
    virtual bool IsLogin() const = 0;
    // The best score the server has confirmed.
    virtual int32_t LocalScore() const = 0;
    // The score that waits for the server's confirmation.
    virtual void SetUnUpdateScore(int32_t score) = 0;
    // The same with the log of the run that made it, which the submission carries so that
    // the server can replay the run before it ranks the score.
    virtual void SetPendingRun(int32_t score, const std::string& runLog) {
        (void)runLog;
        SetUnUpdateScore(score);
    }
    // Sends the score to the server (command SubmitScore with its checksum).
    virtual void SubmitScore(int32_t score) = 0;

    static inline IScoreServer* (*provider)() = nullptr;
    static IScoreServer* get() { return provider ? provider() : nullptr; }
    // Sets the provider until the app's one teardown.
    static void Provide(IScoreServer* (*p)()) {
        provider = p;
        Disposers::add(&provider, [] { provider = nullptr; });
    }
};
