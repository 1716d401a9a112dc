#pragma once
// The hook for a publisher's analytics. Nothing is recorded in this game; the
// events are traced in the debug log.
#include <string>

#include "game/frame/Single.h"

class PublishMgr : public Single<PublishMgr> {
public:
    void Init(bool islog = false);
    void TrackEvent(const std::string& eventKey);

private:
    bool islog_ = false;
};
