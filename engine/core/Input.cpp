#include "engine/core/Input.h"

void Input::beginFrame() {
    down_ = up_ = back_ = false;
    events_.clear();
    taps_.clear();
    scriptEvents_.clear();
}

void Input::feedPointer(PointerPhase phase, glm::vec2 pos) {
    pos_ = pos;
    events_.push_back({phase, pos});
    if (recorder_) recorder_({Fed::Kind::Pointer, phase, pos});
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

void Input::reset() {
    beginFrame();
    held_ = false;
    multiTouch_ = false;
    pos_ = {0.f, 0.f};
}
