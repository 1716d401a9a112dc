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

    bool isOpenDebug = false;
    int32_t targetFrame = 60;
    bool isMultiTouch = false;
    AndroidPlatform platform = AndroidPlatform::Google;
    int32_t tapTapId = 0;
    std::string google_appLink;

    void describe(Fields& f) override;

    // Creation sequence.
    void awake() override;
    // Before the first frame: survive scene changes.
    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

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
