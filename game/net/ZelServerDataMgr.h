#pragma once
// The player's server-side score state, the login token getter and the
// request checksum.
//
// The score state is stored whenever it changes, so an endless score that
// still awaits the server's confirmation survives a restart and the
// confirmed best is remembered.
#include <cstdint>
#include <functional>
#include <string>

#include "game/frame/IScoreServer.h"
#include "game/frame/Single.h"
#include "game/net/Tourist.h"
#include "game/net/ZelServerUserData.h"

class ZelServerDataMgr : public Single<ZelServerDataMgr>, public IScoreServer {
public:
    // The settings key of `user` (it holds no token, whatever its name says).
    static constexpr const char* tokenStr = "ZelServerUserData";
    // The settings key of the packed log of the run that made the waiting score.
    static constexpr const char* runLogKey = "ZelServerRunLog";

    ZelServerUserData user;
    // The login token, or the empty string before the login reply (installed by the entry).
    std::function<std::string()> GetToken;

    const Tourist& tourist();

    // Reads `user`; a fresh zero record when nothing readable is stored.
    void Init();
    void Save();

    // The end of an endless run: the score waits for confirmation. A lower
    // score does not replace a higher one still waiting.
    void SetPendingScore(int32_t score);
    // The server's reply to a submission with its confirmed best: the waiting
    // score is cleared only when the confirmed best covers it.
    void ConfirmScore(int32_t best);
    // A waiting score above the confirmed best (sent again after a login).
    bool HasPendingScore() const { return user.unUpdateScore > user.localScore; }

    // The game manager's view of the server (installed as IScoreServer's provider).
    bool IsLogin() const override;
    int32_t LocalScore() const override { return user.localScore; }
    void SetUnUpdateScore(int32_t score) override { SetPendingScore(score); }
    // A waiting score with its run's log: both are stored together, so that the score is
    // still verifiable when it is sent after a restart or a failed login.
    void SetPendingRun(int32_t score, const std::string& runLog) override;
    // The packed log that goes with a submission of `score` (empty when none is kept for it).
    std::string PendingRunLog(int32_t score) const;
    // Sends the SubmitScore request for an endless score.
    void SubmitScore(int32_t score) override;
    // Whether a submission went out and no reply or failure has come since.
    bool SubmissionInFlight() const { return submitting_; }
    // A reply or failure arrived: the submission out there is answered.
    void SubmissionAnswered() { submitting_ = false; }

    // The request checksum over `content`, signed with `token`.
    static int32_t CaulCC(const std::string& token, const std::string& content);
    // The same with the current login token.
    static int32_t CaulCC(const std::string& content);
    std::string Token() const { return GetToken ? GetToken() : std::string(); }

private:
    bool submitting_ = false;
};
