#pragma once
// One promoted app on a list tile: its title in the player's language, the
// badges for new, hot and advertised apps, its icon downloaded from the
// resource server, and an install button that opens it in the build's store.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/ads/InterpolateNew.h"
#include "game/ads/InterpolateNewMgr.h"
#include "game/ui/widgets/ZelClickComponent.h"

class InterpolateNewComponent : public Component {
    GLOMER_COMPONENT(InterpolateNewComponent)
public:
    using PosType = InterpolateNewMgr::PosType;
    // Icons are at most this many pixels a side.
    static constexpr uint32_t kMaxIconSide = 1024;

    std::function<std::string()> GetTitleTxtNoLanguage;  // not used
    // Replaces the store opening when set; called with the row's web_and.
    std::function<void(const std::string&)> ClickCustomAction;
    std::function<void()> OnLoadedImg;
    Ref<Text> title;
    Ref<RawImage> rawImg;
    Ref<Node> state1, state2, adIcon;
    PosType pos = PosType::All;
    Ref<ZelClickComponent> btnInstall;
    Zel::Extends::InterpolateNew data;
    bool isInit = false;
    int32_t width = 0, height = 0;

    void SetData(const Zel::Extends::InterpolateNew& _data);
    // Opens the row's store page by the manager's platform.
    void OnClickInstall();
    // Whether the icon of the current row is shown.
    bool IconLoaded() const { return iconLoaded_; }

    // Store pages by platform: Google opens the link as a web address (http or
    // https only), TapTap reads it as the app's number, the others take it as
    // a package name for their store app.
    static bool RateToShop(const std::string& appLink_android);
    static bool RateToTapTap(int32_t id);
    static bool RateToOtherURL(const std::string& url);
    static bool RateToOther(const std::string& appPkg, const std::string& marketPkg);

    // The icon's bytes as a picture: empty (with the reason in the log) when
    // they are over the cap or not a picture of a usable size.
    static Bitmap DecodeIcon(const std::string& bytes, const std::string& name);

    void describe(Fields& f) override;
    void onDestroy() override;

private:
    void refreshTitle();
    void onLanguageChange(const std::any&);
    void loadIcon();
    bool subscribed_ = false;
    bool iconLoaded_ = false;
    // Each SetData starts a new icon request; an answer to an older one is dropped.
    int32_t iconRequest_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
