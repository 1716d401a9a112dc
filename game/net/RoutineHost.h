#pragma once
// Hosts waiting routines on a node that survives scene changes. A routine is
// a step that runs once a frame, on the main thread, until it reports that it
// has finished.
#include <functional>
#include <vector>

#include "game/frame/GoSingle.h"

class RoutineHost : public GoSingle<RoutineHost> {
    GLOMER_COMPONENT(RoutineHost)
public:
    // Returns true when the routine is done.
    using Routine = std::function<bool()>;

    void StartRoutine(Routine routine);
    size_t RunningCount() const { return routines_.size(); }

    void update() override;

private:
    std::vector<Routine> routines_;
};
