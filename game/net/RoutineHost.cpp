/*
 * Steps each waiting routine once per update and drops it when it finishes or throws.
 */
#include "game/net/RoutineHost.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(RoutineHost)

void RoutineHost::StartRoutine(Routine routine) {
    if (routine) routines_.push_back(std::move(routine));
}

void RoutineHost::update() {
    // Routines started by a step run from the next frame on.
    std::vector<Routine> running;
    // The swap leaves routines_ empty, so a step can call StartRoutine() without disturbing the
    // loop.
    running.swap(routines_);
    std::vector<Routine> kept;
    for (auto& r : running) {
        // Starts as true so that a throwing step is dropped, not retried every frame.
        bool done = true;
        try {
            done = r();
        } catch (const std::exception& e) {
            Log::error("routine failed: {}", e.what());
        }
        if (!done) kept.push_back(std::move(r));
    }
    kept.insert(kept.end(), std::make_move_iterator(routines_.begin()),
                std::make_move_iterator(routines_.end()));
    routines_ = std::move(kept);
}
