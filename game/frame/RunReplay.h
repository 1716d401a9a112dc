#pragma once
// Plays a run log (RunLog) again on the simulation alone, headless, frame by
// frame: the game's scene without its screens, the run's reset from the log's
// seed, level and decks, then the logged steers, starts and revives at their
// frames. The run is confirmed when the replay's last death falls on the
// log's end frame with the log's score. Used by the server's replayer
// (glomer-replay), once per process: the simulation's singletons hold one run.
#include <chrono>
#include <cstdint>
#include <string>

#include "game/frame/RunLog.h"

class RunReplay {
public:
    struct Result {
        bool confirmed = false;
        std::string error;  // why not, when not confirmed
        int64_t framesRun = 0;
        int64_t deathFrame = -1;  // the replay's last death
        int32_t score = 0;        // the score at that death
        double seconds = 0;       // wall time of the frames
        // Where the run stood at that death, exactly (hexadecimal floats: the ball, the
        // world it rolls through, the ball's scale), so that two builds can be compared.
        std::string state;
    };

    // Frames run past `budget` end the replay unconfirmed.
    static Result play(const RunLog& log, std::chrono::milliseconds budget);

private:
    static bool buildWorld(std::string& error);
};
