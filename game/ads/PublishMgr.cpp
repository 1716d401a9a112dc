/*
 * Writes event keys to the debug log; TrackEvent works without a prior Init.
 */
#include "game/ads/PublishMgr.h"

#include "engine/core/Log.h"

void PublishMgr::Init(bool islog) {
    islog_ = islog;
    Log::debug("publish: hook ready");
}

void PublishMgr::TrackEvent(const std::string& eventKey) {
    Log::debug("publish: event {}", eventKey);
}
