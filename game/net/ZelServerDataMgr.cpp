/*
 * Keeps the waiting and the confirmed endless score in the settings store, sends submissions and
 * computes the request checksum. A finished run is stored with its log, SubmitScore sends both,
 * and ConfirmScore clears them once the server's best reaches the score. Init belongs before these
 * calls, since it replaces user as a whole.
 */
#include "game/net/ZelServerDataMgr.h"

#include <charconv>
#include <cmath>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/frame/GlomerEntry.h"
#include "game/net/APIKey.h"
#include "game/net/LoginManager.h"
#include "game/net/ServerMsg.h"
#include "game/net/TouristMananger.h"
#include "game/net/UtilsMD5.h"
#include "game/progress/UtilsTableData.h"
#include "protocol/RunLogCodec.h"
#include "protocol/SVCommon.h"

const Tourist& ZelServerDataMgr::tourist() {
    return TouristMananger::inst().CurrentTourist();
}

void ZelServerDataMgr::Init() {
    user = UtilsTableData::GetCacheData<ZelServerUserData>(tokenStr).value_or(ZelServerUserData{});
}

void ZelServerDataMgr::Save() {
    UtilsTableData::SaveData(&user, tokenStr);
}

void ZelServerDataMgr::SetPendingScore(int32_t score) {
    // unUpdateScore is 0 when nothing waits, so a score of 0 or less is not stored.
    if (score <= user.unUpdateScore) return;
    user.unUpdateScore = score;
    Save();
}

void ZelServerDataMgr::SetPendingRun(int32_t score, const std::string& runLog) {
    if (score <= user.unUpdateScore) return;
    auto tx = Settings::get().transaction();
    SetPendingScore(score);
    // A log left from an earlier run must not stay beside the new score.
    if (runLog.empty())
        Settings::get().remove(runLogKey);
    else
        Settings::get().setString(runLogKey, RunLogCodec::pack(runLog));
    tx.commit();
}

std::string ZelServerDataMgr::PendingRunLog(int32_t score) const {
    if (score != user.unUpdateScore) return {};
    return Settings::get().getString(runLogKey);
}

void ZelServerDataMgr::ConfirmScore(int32_t best) {
    auto tx = Settings::get().transaction();
    // With 500 waiting, a best of 400 keeps score and log for another submission, while 500 clears
    // both.
    if (best >= user.unUpdateScore) {
        user.unUpdateScore = 0;
        Settings::get().remove(runLogKey);
    }
    user.localScore = best;
    Save();
    tx.commit();
}

bool ZelServerDataMgr::IsLogin() const {
    return LoginManager::inst().isLogin;
}

void ZelServerDataMgr::SubmitScore(int32_t score) {
    SVScoreRun s;
    s.content = score;
    // A score other than the waiting one goes out with an empty log.
    s.runLog = PendingRunLog(score);
    if (ServerMsg::Send(GlomerEntry::MsgType::SubmitScore, JsonRecord::toText(s)))
        submitting_ = true;
}

int32_t ZelServerDataMgr::CaulCC(const std::string& token, const std::string& content) {
    // The order token, content, key is part of the result. Three digests give 48 to 144 digits,
    // which a double can hold without overflow.
    const std::string digits =
        UtilsMD5::GetMd5(token) + UtilsMD5::GetMd5(content) + UtilsMD5::GetMd5(APIKey::Key());
    // from_chars rounds correctly and ignores the locale, so the server, which
    // reads the digits the same way, gets the same double bit for bit.
    double d = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), d).ec != std::errc()) d = 0;
    return static_cast<int32_t>(std::fmod(d, static_cast<double>(APIKey::Modulus())));
}

int32_t ZelServerDataMgr::CaulCC(const std::string& content) {
    return CaulCC(inst().Token(), content);
}
