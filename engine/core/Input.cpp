/*
 * Collects the input of one frame. Edge flags and event lists last until beginFrame(), while the
 * held state, position and driving finger carry over. Touches pass the finger filter and then
 * share pointer() with direct pointer input.
 */
#include "engine/core/Input.h"

void Input::beginFrame() {
    down_ = up_ = back_ = false;
    events_.clear();
    taps_.clear();
    scriptEvents_.clear();
}

void Input::feedPointer(PointerPhase phase, glm::vec2 pos) {
    if (recorder_) recorder_({Fed::Kind::Pointer, phase, pos});
    pointer(phase, pos);
}

void Input::pointer(PointerPhase phase, glm::vec2 pos) {
    pos_ = pos;
    events_.push_back({phase, pos});
    switch (phase) {
        case PointerPhase::Down:
            down_ = true;
            held_ = true;
            break;
        case PointerPhase::Up:
            up_ = true;
            held_ = false;
            break;
        case PointerPhase::Move:
            break;
    }
}

void Input::feedFinger(int64_t finger, PointerPhase phase, glm::vec2 pos) {
    if (recorder_) recorder_({Fed::Kind::Finger, phase, pos, nullptr, nullptr, finger});
    if (phase == PointerPhase::Down) {
        // If finger 7 is down, a Down from 8 stops here and its Move or Up fails the comparison
        // below; only 7 lifting frees the slot.
        if (finger_ >= 0) return;
        finger_ = finger;
    } else if (finger != finger_) {
        return;
    }
    if (phase == PointerPhase::Up) finger_ = -1;
    pointer(phase, pos);
}

void Input::reset() {
    beginFrame();
    finger_ = -1;
    held_ = false;
    multiTouch_ = false;
    pos_ = {0.f, 0.f};
}
