#pragma once
// The game-neutral base of the entry: frame rate, debug flag, multi-touch,
// first-launch detection, back-key polling, focus and pause broadcasts, and
// clearing of stored data. Per-game steps are virtual and empty here.
#include <string>

#include "engine/scene/Component.h"

class BaseProjectEntry : public Component {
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
    static constexpr const char* FIRST_ENTRY_KEY = "FIRST_ENTRY_KEY";
    // Language keys of the share text and of the tip after a share.
    static constexpr const char* SHARE_TITLE_KEY = "分享标题";
    static constexpr const char* SHARE_CONTENT_KEY = "分享内容";
    static constexpr const char* SHARE_DONE_KEY = "分享内容已复制";

    bool isOpenDebug = false;
    int32_t targetFrame = 60;
    bool isMultiTouch = false;
    AndroidPlatform platform = AndroidPlatform::Google;
    int32_t tapTapId = 0;
    std::string google_appLink;
    // Host of the TapTap store in its deep links and web pages.
    static inline std::string tapTapHost = "www.taptap.com";

    void describe(Fields& f) override;

    // Creation sequence.
    void awake() override;
    // Before the first frame: survive scene changes.
    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

    // Store links and sharing. The store is the one of `platform`; a link
    // that cannot be opened is logged and the game goes on.
    void GoToAppStore() { RateToShop(); }
    void RateToShop();
    void Share();
    // The store package a market intent of `p` is restricted to; "" for Google,
    // TapTap and values outside the enumeration.
    static const char* MarketPackage(AndroidPlatform p);
    static bool RateToOther(const std::string& appPkg, const std::string& marketPkg);
    static bool RateToTapTap(int32_t id);
    static bool RateToOtherURL(const std::string& url);
    // "taptap://HOST/app?app_id=ID&source=outer|update".
    static std::string TapTapLink(int32_t id);

    // Deletes every stored key, then the persistent data folder.
    void ClearCache();

    virtual void DoInitFirstGame() {}
    virtual void DoInit() {}
    virtual void DoUpdate() {}
    virtual void DoPauseKey() {}
    virtual void ReloadTable() {}
    virtual void ClearPersistentDataPath();

    bool wasFirstLaunch() const { return firstLaunch_; }

private:
    bool firstLaunch_ = false;
};
