#include "server/Protocol.h"

#include "engine/core/JsonRecord.h"

namespace Protocol {
namespace {

template <class T>
std::optional<T> read(const std::string& text) {
    T r;
    if (!JsonRecord::readExact(text, r)) return std::nullopt;
    return r;
}

}  // namespace

std::optional<MsgData> readMsgData(const std::string& text) {
    return read<MsgData>(text);
}
std::optional<SVLogin> readLogin(const std::string& text) {
    return read<SVLogin>(text);
}
std::optional<SVRank> readRank(const std::string& text) {
    return read<SVRank>(text);
}
std::optional<SVCommonInt> readCommonInt(const std::string& text) {
    return read<SVCommonInt>(text);
}

std::optional<SVScoreRun> readScoreRun(const std::string& text) {
    return read<SVScoreRun>(text);
}
std::optional<SVErrorCode> readErrorCode(const std::string& text) {
    return read<SVErrorCode>(text);
}
std::optional<SVLoginRet> readLoginRet(const std::string& text) {
    return read<SVLoginRet>(text);
}
std::optional<SVRankRet> readRankRet(const std::string& text) {
    return read<SVRankRet>(text);
}

std::string toText(const MsgData& m) {
    return JsonRecord::toText(m);
}
std::string toText(const SVErrorCode& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVLogin& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVLoginRet& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVRank& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVRankRet& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVCommonInt& r) {
    return JsonRecord::toText(r);
}

std::string toText(const SVScoreRun& r) {
    return JsonRecord::toText(r);
}

}  // namespace Protocol
