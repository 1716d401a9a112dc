/*
 * Fills one promotion row from a table record and opens a store when its button is pressed.
 * SetData filters by page position, wires the button and the language event on first use, then
 * sets the badges, title and icon. The icon arrives later through a callback, which alive_ and
 * iconRequest_ guard against a destroyed component or a newer row. The title and the button read
 * the stored data at the time they run, so a new record needs no new wiring.
 */
#include "game/ads/InterpolateNewComponent.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/BaseProjectEntry.h"
#include "game/frame/EventBroader.h"
#include "game/net/UtilsWebRequest.h"
#include "game/ui/lang/LanguageManager.h"

GLOMER_REGISTER_COMPONENT(InterpolateNewComponent)

using Zel::Extends::InterpolateNew;

void InterpolateNewComponent::describe(Fields& f) {
    f.field("title", title);
    f.field("rawImg", rawImg);
    f.field("state1", state1);
    f.field("state2", state2);
    f.field("adIcon", adIcon);
    f.enumField("pos", pos);
    f.field("btnInstall", btnInstall);
    f.field("isInit", isInit);
    f.field("width", width);
    f.field("height", height);
}

void InterpolateNewComponent::onDestroy() {
    // subscribed_ records the subscription that SetData made; a component that never accepted a
    // row has nothing to remove. The Listener is rebuilt from the same object and method to match
    // it.
    if (subscribed_ && EventBroader::exists()) {
        EventBroader::inst().RemoveEvent(
            LanguageManager::OnLanguageChangeKey,
            EventBroader::Listener(this, &InterpolateNewComponent::onLanguageChange));
    }
    subscribed_ = false;
}

void InterpolateNewComponent::SetData(const InterpolateNew& _data) {
    // A component at position 2, for example, rejects a record whose list holds 1 and 3. It
    // returns before data is stored, so the previous record stays, and a later accepted record
    // does not switch the node on here.
    if (pos != PosType::All && !_data.pos.Contains(static_cast<int32_t>(pos))) {
        node().setActive(false);
        return;
    }
    data = _data;
    if (!isInit) {
        isInit = true;
        EventBroader::inst().AddEvent(
            LanguageManager::OnLanguageChangeKey,
            EventBroader::Listener(this, &InterpolateNewComponent::onLanguageChange));
        subscribed_ = true;
        if (ZelClickComponent* b = btnInstall.get())
            b->OnClick = [this](Node*) { OnClickInstall(); };
        if (RawImage* img = rawImg.get()) {
            const glm::vec2 size = img->node().getComponent<RectTransform>()
                                       ? img->node().getComponent<RectTransform>()->sizeDelta
                                       : glm::vec2(0.f);
            width = static_cast<int32_t>(size.x);
            height = static_cast<int32_t>(size.y);
        }
    }
    // A state other than New or Hot hides both marks.
    if (Node* n = state1.get())
        n->setActive(data.state == static_cast<int32_t>(InterpolateNewMgr::State::New));
    if (Node* n = state2.get())
        n->setActive(data.state == static_cast<int32_t>(InterpolateNewMgr::State::Hot));
    if (Node* n = adIcon.get()) n->setActive(data.adIcon == 1);
    refreshTitle();
    loadIcon();
}

void InterpolateNewComponent::onLanguageChange(const std::any&) {
    refreshTitle();
}

void InterpolateNewComponent::refreshTitle() {
    const LanguageType t = LanguageManager::inst().languageType();
    const bool chinese = t == LanguageType::CN || t == LanguageType::HANT;
    if (Text* txt = title.get()) txt->setText(chinese ? data.cn : data.en);
}

Bitmap InterpolateNewComponent::DecodeIcon(const std::string& bytes, const std::string& name) {
    // Checked before decoding, so a reply over the cap is never unpacked; one exactly at the cap
    // still passes. The empty bitmap tells loadIcon to leave the image as it is.
    if (bytes.size() > InterpolateNewMgr::kMaxIconBytes) {
        Log::error("promo: icon {} is {} bytes, over the cap of {}; not shown", name, bytes.size(),
                   InterpolateNewMgr::kMaxIconBytes);
        return {};
    }
    return Bitmap::decode(bytes.data(), bytes.size(), name, kMaxIconSide);
}

void InterpolateNewComponent::loadIcon() {
    iconLoaded_ = false;
    // Raised before the offline return too, so each call outdates the requests still under way.
    const int32_t request = ++iconRequest_;
    const std::string base = InterpolateNewMgr::inst().serverUrl;
    if (base.empty()) return;  // offline: the placeholder stays
    // No slash is added, so serverUrl has to end with one; record 12 asks for
    // InterpolateIcon/12.jpg under it.
    const std::string url = base + "InterpolateIcon/" + std::to_string(data.id) + ".jpg";
    std::weak_ptr<int> alive = alive_;
    UtilsWebRequest::Get(
        url, [this, alive, request, url](bool ok, const std::optional<std::string>& error,
                                         const WebBody* body) {
            // alive is tested first because iconRequest_ is a member of this. If one row sent
            // request 1 and the next row request 2, the late first reply finds 2 and is dropped.
            if (alive.expired() || request != iconRequest_) return;
            if (!ok || !body) {
                Log::info("promo: icon {} did not load ({}); the placeholder stays", url,
                          error.value_or("no reply"));
                return;
            }
            Bitmap icon = DecodeIcon(body->data, url);
            if (icon.empty()) return;
            if (RawImage* img = rawImg.get()) {
                img->setTexture(Texture::fromImage(std::move(icon), url));
                img->setColor(glm::vec4(1.f));
            }
            iconLoaded_ = true;
            if (OnLoadedImg) OnLoadedImg();
        });
}

void InterpolateNewComponent::OnClickInstall() {
    if (ClickCustomAction) {
        ClickCustomAction(data.web_and);
        return;
    }
    // The field chosen must suit RateToShop, which branches on the same platform and takes the
    // text as an app number, a link or a package name.
    switch (InterpolateNewMgr::inst().platformAndroid) {
        case InterpolateNewMgr::AndroidPlatform::TapTap:
            RateToShop(data.tapId);
            break;
        case InterpolateNewMgr::AndroidPlatform::Google:
            RateToShop(data.web_and);
            break;
        default:
            RateToShop(data.andID);
            break;
    }
}

bool InterpolateNewComponent::RateToShop(const std::string& appLink_android) {
    const auto platform = InterpolateNewMgr::inst().platformAndroid;
    switch (platform) {
        case InterpolateNewMgr::AndroidPlatform::Google:
            return RateToOtherURL(appLink_android);
        case InterpolateNewMgr::AndroidPlatform::TapTap: {
            int32_t id = 0;
            const char* b = appLink_android.data();
            const char* e = b + appLink_android.size();
            const auto r = std::from_chars(b, e, id);
            // from_chars stops at the first character that does not fit, so the end is checked
            // too: "12a" would give 12 but becomes 0. Leading spaces and overflow also give 0.
            if (r.ec != std::errc() || r.ptr != e) id = 0;
            return RateToTapTap(id);
        }
        default:
            break;
    }
    // The cast carries only the number over, so the two AndroidPlatform enums must agree in their
    // values. An empty name means there is no market to open.
    const std::string market =
        BaseProjectEntry::MarketPackage(static_cast<BaseProjectEntry::AndroidPlatform>(platform));
    if (market.empty()) return false;
    return RateToOther(appLink_android, market);
}

bool InterpolateNewComponent::RateToTapTap(int32_t id) {
    return BaseProjectEntry::RateToTapTap(id);
}

bool InterpolateNewComponent::RateToOtherURL(const std::string& url) {
    return BaseProjectEntry::RateToOtherURL(url);
}

bool InterpolateNewComponent::RateToOther(const std::string& appPkg, const std::string& marketPkg) {
    return BaseProjectEntry::RateToOther(appPkg, marketPkg);
}
