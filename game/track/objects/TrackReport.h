#pragma once
// The track's part of the run report: how many nodes the scene holds, how the
// pools stand, and where the coin blocks are (on the ball, in the air).
// Whole-run tests read it to see that a long run neither grows the scene nor
// loses pooled pieces.
#include <nlohmann/json.hpp>

class TrackReport {
public:
    static nlohmann::ordered_json Report();
};
