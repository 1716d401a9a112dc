#pragma once
// Payload of ActorData::ON_SPEED_CHANGE.
struct SpeedData {
    float speed = 0;  // the new moveSpeed
};
