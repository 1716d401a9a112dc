/*
 * Passes the stored app number and server address to InterpolateNewMgr and starts a fresh load
 * without a completion callback.
 */
#include "game/ads/InterpolateNewWrap.h"

void InterpolateNewWrap::Init(int32_t appID, int32_t androidPlatform) {
    appId = appID;
    Init(androidPlatform);
}

void InterpolateNewWrap::Init(int32_t androidPlatform) {
    InterpolateNewMgr& m = InterpolateNewMgr::inst();
    m.Init(appId, nullptr, serverUrl,
           static_cast<InterpolateNewMgr::AndroidPlatform>(androidPlatform));
    m.loadNetTable(m.serverUrl, false);
}
