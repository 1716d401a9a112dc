#include "server/Protocol.h"

#include <limits>
#include <type_traits>

namespace Protocol {
namespace {

using Json = nlohmann::ordered_json;

// Reads one member into `out` when present; false when it has the wrong type
// or does not fit.
template <class T>
bool member(const Json& obj, const char* name, T& out) {
    const auto it = obj.find(name);
    if (it == obj.end()) return true;
    const Json& v = *it;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
    } else {
        static_assert(std::is_integral_v<T>);
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(u);
        } else if (v.is_number_integer()) {
            const int64_t s = v.get<int64_t>();
            if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max())
                return false;
            out = static_cast<T>(s);
        } else {
            return false;
        }
    }
    return true;
}

std::optional<Json> parseObject(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::string dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool readRankData(const Json& j, SVRankData& r) {
    return j.is_object() && member(j, "pid", r.pid) && member(j, "rank", r.rank) &&
           member(j, "name", r.name) && member(j, "value", r.value) && member(j, "head", r.head) &&
           member(j, "extends", r.extends);
}

Json rankDataJson(const SVRankData& r) {
    Json j = Json::object();
    j["pid"] = r.pid;
    j["rank"] = r.rank;
    j["name"] = r.name;
    j["value"] = r.value;
    j["head"] = r.head;
    j["extends"] = r.extends;
    return j;
}

}  // namespace

std::optional<MsgData> readMsgData(const std::string& text) {
    const auto j = parseObject(text);
    MsgData m;
    if (!j || !member(*j, "cmd", m.cmd) || !member(*j, "cc", m.cc) ||
        !member(*j, "content", m.content))
        return std::nullopt;
    return m;
}

std::optional<SVLogin> readLogin(const std::string& text) {
    const auto j = parseObject(text);
    SVLogin r;
    if (!j || !member(*j, "uuid", r.uuid) || !member(*j, "name", r.name) ||
        !member(*j, "headIcon", r.headIcon))
        return std::nullopt;
    return r;
}

std::optional<SVRank> readRank(const std::string& text) {
    const auto j = parseObject(text);
    SVRank r;
    if (!j || !member(*j, "needSelfInfo", r.needSelfInfo) || !member(*j, "page", r.page) ||
        !member(*j, "type", r.type))
        return std::nullopt;
    return r;
}

std::optional<SVCommonInt> readCommonInt(const std::string& text) {
    const auto j = parseObject(text);
    SVCommonInt r;
    if (!j || !member(*j, "content", r.content)) return std::nullopt;
    return r;
}

std::optional<SVErrorCode> readErrorCode(const std::string& text) {
    const auto j = parseObject(text);
    SVErrorCode r;
    if (!j || !member(*j, "hpCode", r.hpCode) || !member(*j, "errCode", r.errCode) ||
        !member(*j, "errMsg", r.errMsg))
        return std::nullopt;
    return r;
}

std::optional<SVLoginRet> readLoginRet(const std::string& text) {
    const auto j = parseObject(text);
    SVLoginRet r;
    if (!j || !member(*j, "playerId", r.playerId) || !member(*j, "timeStamp", r.timeStamp) ||
        !member(*j, "isActivaty", r.isActivaty) || !member(*j, "token", r.token) ||
        !member(*j, "extends", r.extends))
        return std::nullopt;
    return r;
}

std::optional<SVRankRet> readRankRet(const std::string& text) {
    const auto j = parseObject(text);
    SVRankRet r;
    if (!j || !member(*j, "page", r.page) || !member(*j, "type", r.type)) return std::nullopt;
    if (const auto it = j->find("selfInfo"); it != j->end() && !readRankData(*it, r.selfInfo))
        return std::nullopt;
    if (const auto it = j->find("rankInfos"); it != j->end()) {
        if (!it->is_array()) return std::nullopt;
        for (const Json& e : *it) {
            SVRankData d;
            if (!readRankData(e, d)) return std::nullopt;
            r.rankInfos.push_back(std::move(d));
        }
    }
    return r;
}

std::string toText(const MsgData& m) {
    Json j = Json::object();
    j["cmd"] = m.cmd;
    j["cc"] = m.cc;
    j["content"] = m.content;
    return dump(j);
}

std::string toText(const SVErrorCode& r) {
    Json j = Json::object();
    j["hpCode"] = r.hpCode;
    j["errCode"] = r.errCode;
    j["errMsg"] = r.errMsg;
    return dump(j);
}

std::string toText(const SVLogin& r) {
    Json j = Json::object();
    j["uuid"] = r.uuid;
    j["name"] = r.name;
    j["headIcon"] = r.headIcon;
    return dump(j);
}

std::string toText(const SVLoginRet& r) {
    Json j = Json::object();
    j["playerId"] = r.playerId;
    j["timeStamp"] = r.timeStamp;
    j["isActivaty"] = r.isActivaty;
    j["token"] = r.token;
    j["extends"] = r.extends;
    return dump(j);
}

std::string toText(const SVRank& r) {
    Json j = Json::object();
    j["needSelfInfo"] = r.needSelfInfo;
    j["page"] = r.page;
    j["type"] = r.type;
    return dump(j);
}

std::string toText(const SVRankRet& r) {
    Json j = Json::object();
    j["selfInfo"] = rankDataJson(r.selfInfo);
    Json list = Json::array();
    for (const auto& e : r.rankInfos) list.push_back(rankDataJson(e));
    j["rankInfos"] = std::move(list);
    j["page"] = r.page;
    j["type"] = r.type;
    return dump(j);
}

std::string toText(const SVCommonInt& r) {
    Json j = Json::object();
    j["content"] = r.content;
    return dump(j);
}

}  // namespace Protocol
