#pragma once
// Start-up of the promotion list for this app: hands the app number, the
// store platform and the resource server's address to InterpolateNewMgr and
// starts the download.
#include <cstdint>
#include <string>

#include "game/ads/InterpolateNewMgr.h"
#include "game/frame/Single.h"

class InterpolateNewWrap : public Single<InterpolateNewWrap> {
public:
    // The resource server's base address (the entry sets it from its settings).
    std::string serverUrl;
    int32_t appId = 3;

    void Init(int32_t appID, int32_t androidPlatform);
    void Init(int32_t androidPlatform = 0);
};
