/*
 * Downloads the promotion table, turns its JSON into rows and keeps the sorted, filtered list that
 * pages query by position. Init stores the app number, platform and base address that loadNetTable
 * and finish read, so it goes first. loadNetTable sends the request, and its callback either
 * parses the reply or calls loadNetTable again for a retry. Success, giving up and running offline
 * all end in finish, which fills ilist and appList, marks the list ready and calls onInit.
 */
#include "game/ads/InterpolateNewMgr.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "game/net/UtilsWebRequest.h"

using Zel::Extends::InterpolateNew;
using Zel::Extends::InterpolateNewList;
using Zel::Extends::InterpolateNewTemp;

namespace {

// A row's list is published as JSON text ("{\"listInt\":[...]}").
InterpolateNewTemp readTemp(const std::string& text, int32_t rowId, const char* what) {
    InterpolateNewTemp t;
    // An empty text is a row without that list and is not logged as an error.
    if (text.empty()) return t;
    // With exceptions turned off by the last argument, bad JSON comes back as a discarded value,
    // which the next test catches.
    const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() ||
        !JsonRecord::fromJson(j, t, std::string("promotion row ") + what)) {
        Log::error("promo: row {} has an unreadable {} list", rowId, what);
        // A fresh value is returned rather than t, so nothing a failed read left in t gets out.
        return {};
    }
    return t;
}

}  // namespace

// The result is a folder in the table's address, so changing a spelling changes which file is
// requested.
const char* InterpolateNewMgr::PlatformName(AndroidPlatform p) {
    switch (p) {
        case AndroidPlatform::Google:
            return "Google";
        case AndroidPlatform::HuaWei:
            return "HuaWei";
        case AndroidPlatform::Vivo:
            return "Vivo";
        case AndroidPlatform::TapTap:
            return "TapTap";
        case AndroidPlatform::C360:
            return "C360";
        case AndroidPlatform::XiaoMi:
            return "XiaoMi";
        case AndroidPlatform::SamSung:
            return "SamSung";
        case AndroidPlatform::MeiZu:
            return "MeiZu";
    }
    // Reached by a number cast to the enumeration that matches no case; InterpolateNewWrap casts a
    // plain int.
    return "";
}

std::string InterpolateNewMgr::WithSlash(const std::string& url) {
    // The empty test comes first because back() on an empty string is undefined.
    if (url.empty() || url.back() == '/') return url;
    return url + "/";
}

// Stores the settings without starting a download. An offline load calls onInit before
// loadNetTable returns, so the callback must be ready for that.
void InterpolateNewMgr::Init(int32_t _appId, std::function<void()> _onInit,
                             const std::string& _serverUrl, AndroidPlatform _platformAndroid) {
    appId = _appId;
    onInit = std::move(_onInit);
    serverUrl = WithSlash(_serverUrl);
    platformAndroid = _platformAndroid;
}

// Returns the rows in the table's order; sorting and filtering are left to Prepare.
InterpolateNewList InterpolateNewMgr::ParseTable(const std::string& text) {
    InterpolateNewList out;
    const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    // The order of the tests matters: [] on a const object needs the key to exist, so contains is
    // asked first.
    if (j.is_discarded() || !j.is_object() || !j.contains("list") || !j["list"].is_array()) {
        Log::error("promo: the promotion table is not a list of apps; nothing is promoted");
        return out;
    }
    for (const auto& rowJson : j["list"]) {
        if (!rowJson.is_object()) {
            Log::error("promo: a promotion row is not an object; skipped");
            continue;
        }
        // The published rows carry their two lists as text under the keys of the
        // parsed lists: those members are read as the text fields.
        auto row = rowJson;
        // A "pos" holding the text {"listInt":[1,2]} moves to "pos_str", which readTemp parses
        // below. A value that is not text is erased without being copied.
        for (const char* key : {"filterApp", "pos"}) {
            auto it = row.find(key);
            if (it == row.end()) continue;
            const std::string textKey = std::string(key) + "_str";
            if (it->is_string()) row[textKey] = *it;
            // Erased by key because adding a member to an ordered object can move the others and
            // leave the iterator dangling.
            row.erase(key);
        }
        InterpolateNew r;
        JsonRecord::fromJson(row, r, "promotion row");
        r.filterApp = readTemp(r.filterApp_str, r.id, "filterApp");
        r.pos = readTemp(r.pos_str, r.id, "pos");
        out.list.push_back(std::move(r));
    }
    return out;
}

// Works on its own copy, so ilist keeps the full table in its original order. Lower weights come
// first: 5, 1, 5 becomes 1, 5, 5.
std::vector<InterpolateNew> InterpolateNewMgr::Prepare(std::vector<InterpolateNew> rows,
                                                       int32_t appId) {
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const InterpolateNew& a, const InterpolateNew& b) { return a.weight < b.weight; });
    std::erase_if(rows, [appId](const InterpolateNew& r) { return r.filterApp.Contains(appId); });
    return rows;
}

// isAutoCall marks a retry from the callback below. A retry keeps the generation and request count
// of the load in progress, while a fresh call resets them.
void InterpolateNewMgr::loadNetTable(const std::string& resServer, bool isAutoCall) {
    if (isAutoCall) {
        ++curLoadTimes;
    } else {
        curLoadTimes = 0;
        requests_ = 0;
        ready_ = false;
        // GetAppList gives nothing until finish fills this again; ilist keeps the previous table
        // meanwhile.
        appList.clear();
        ++generation_;
    }
    const std::string base = WithSlash(resServer.empty() ? serverUrl : resServer);
    // A base of "off" has gained its slash in WithSlash by now, hence "off/". finish still runs,
    // so onInit is called without a server too.
    if (base.empty() || base == "off/") {
        Log::info("promo: no resource server (offline); nothing is promoted");
        finish({});
        return;
    }
    const std::string url =
        base + "table/Android/" + PlatformName(platformAndroid) + "/InterpolateNew.txt";
    ++requests_;
    const int32_t gen = generation_;
    std::weak_ptr<int> alive = alive_;
    UtilsWebRequest::Get(
        url, [this, alive, resServer, gen](bool ok, const std::optional<std::string>& error,
                                           const WebBody* body) {
            // The token is tested first because generation_ is a member and can be read only while
            // the manager exists.
            if (alive.expired() || gen != generation_) return;  // gone, or a newer load has started
            if (ok && body) {
                finish(ParseTable(body->text()));
                return;
            }
            // With maxLoadTimes at 5, the first request sees 0 and the retries raise the count to
            // 5, so at most six requests go out.
            if (curLoadTimes < maxLoadTimes) {
                Log::info("promo: the promotion table did not load ({}); trying again",
                          error.value_or("no reply"));
                loadNetTable(resServer, true);
                return;
            }
            Log::error(
                "promo: the promotion table did not load after {} tries ({}); nothing is "
                "promoted",
                requests_, error.value_or("no reply"));
            finish({});
        });
}

// ready_ is set before onInit runs, so the callback can query the list at once.
void InterpolateNewMgr::finish(InterpolateNewList table) {
    ilist = std::move(table);
    appList = Prepare(ilist.list, appId);
    ready_ = true;
    Log::info("promo: {} apps to promote", appList.size());
    if (onInit) onInit();
}

// Returns copies in appList order. All is looked up as the number 0, with no special case here.
std::vector<InterpolateNew> InterpolateNewMgr::GetAppList(PosType _pos) const {
    std::vector<InterpolateNew> out;
    for (const InterpolateNew& r : appList)
        if (r.pos.Contains(static_cast<int32_t>(_pos))) out.push_back(r);
    return out;
}
