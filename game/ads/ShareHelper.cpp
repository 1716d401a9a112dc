/*
 * Joins title, content and link into one text and hands it to a share function fetched on first
 * use. Share leads to ShareAndroid, which keeps that function in static state until Reset, so
 * sharing needs no component in the scene.
 */
#include "game/ads/ShareHelper.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

GLOMER_REGISTER_COMPONENT(ShareHelper)

ShareHelper* ShareHelper::Instance() {
    // The scene is searched on each call and no pointer is kept, so a new scene gets its own
    // helper.
    if (ShareHelper* s = Scene::get().findComponent<ShareHelper>()) return s;
    Node* n = Scene::get().createNode(kTypeName);
    return n->addComponent<ShareHelper>();
}

std::string ShareHelper::ShareTextOf(const std::string& title, const std::string& content,
                                     const std::string& url) {
    return title + "\n" + content + "\n" + url;
}

bool ShareHelper::Share(const std::string& title, const std::string& content,
                        const std::string& url, const std::string&) {
    return ShareAndroid(title, content, url);
}

bool ShareHelper::ShareAndroid(const std::string& title, const std::string& content,
                               const std::string& url) {
    try {
        if (!activity) {
            shareObj = FetchShareObj ? FetchShareObj() : ShareFn(&Platform::shareText);
            // Set after the fetch, so a fetch that throws is tried again at the next share, while
            // one that returns an empty function is not.
            activity = true;
        }
        if (!shareObj) {
            // Said once: every later share would only repeat it.
            if (!missingLogged_) Log::error("shareObj == null");
            missingLogged_ = true;
            return false;
        }
        return shareObj(ShareTextOf(title, content, url));
    } catch (const std::exception& e) {
        Log::error("share: {}", e.what());
    }
    return false;
}

void ShareHelper::ShareImgIOS(const std::string&, const std::string&, const std::string&) {
    Log::error("没有适用于安卓平台的方法");
}

void ShareHelper::Reset() {
    activity = false;
    shareObj = nullptr;
    missingLogged_ = false;
}
