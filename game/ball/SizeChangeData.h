#pragma once
// Payload of ActorData::ON_SIZE_CHANGE.
struct SizeChangeData {
    bool isSub = false;  // the change is a shrink
    float size = 1.0f;   // the new ballSize
};
