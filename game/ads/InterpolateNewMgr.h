#pragma once
// The promotion list of the publisher's other apps: downloaded from the
// resource server (retried at once, up to maxLoadTimes more times), sorted by
// weight (equal weights keep the table's order), without the rows that
// exclude this app, and asked for by page position.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/InterpolateNew.h"
#include "game/frame/Single.h"

class InterpolateNewMgr : public Single<InterpolateNewMgr> {
public:
    enum class AndroidPlatform : int32_t {
        Google = 0,
        HuaWei = 1,
        Vivo = 2,
        TapTap = 3,
        C360 = 4,
        XiaoMi = 5,
        SamSung = 6,
        MeiZu = 7
    };
    enum class PosType : int32_t { All = 0, Parent = 1, MainPage = 2 };
    enum class State : int32_t { None = 0, New = 1, Hot = 2 };

    // Icons bigger than this are not shown.
    static constexpr size_t kMaxIconBytes = 1024 * 1024;

    std::function<void()> onInit;
    std::string serverUrl;  // ends with "/"
    int32_t maxLoadTimes = 5;
    int32_t curLoadTimes = 0;
    int32_t appId = 0;
    AndroidPlatform platformAndroid = AndroidPlatform::Google;
    std::vector<Zel::Extends::InterpolateNew> appList;
    Zel::Extends::InterpolateNewList ilist;

    void Init(int32_t _appId, std::function<void()> _onInit, const std::string& _serverUrl,
              AndroidPlatform _platformAndroid = AndroidPlatform::Google);
    void loadNetTable(const std::string& resServer, bool isAutoCall = false);
    std::vector<Zel::Extends::InterpolateNew> GetAppList(PosType _pos) const;
    // Whether the list is ready (possibly empty), and how many requests this load made.
    bool IsReady() const { return ready_; }
    int32_t RequestsMade() const { return requests_; }

    // The platform's name in the table's address ("Google", ...); "" outside the enumeration.
    static const char* PlatformName(AndroidPlatform p);
    // The address as given, with a "/" added when it lacks one; "" stays "".
    static std::string WithSlash(const std::string& url);
    // The table's text as rows; an unreadable table is empty, an unreadable
    // list text of a row an empty list.
    static Zel::Extends::InterpolateNewList ParseTable(const std::string& text);
    // Sorted by weight (stable) and without the rows that list `appId` in filterApp.
    static std::vector<Zel::Extends::InterpolateNew> Prepare(
        std::vector<Zel::Extends::InterpolateNew> rows, int32_t appId);

private:
    void finish(Zel::Extends::InterpolateNewList table);
    bool ready_ = false;
    int32_t requests_ = 0;
    // Bumped by every fresh load, so a reply to an older one is dropped.
    int32_t generation_ = 0;
    // Replies still on their way hold this weakly: none reaches a manager that is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
