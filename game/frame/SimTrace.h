#pragma once
// A diagnostic trace of the simulation, one line per logic frame of a run, for finding where a
// replay leaves the recorded run: GLOMER_SIM_TRACE=FILE in the environment of the game or the
// replayer writes, from each run's reset on, the frame (counted from the reset), the random
// generator's next draw, the clock, the ball, the world offset, the score and a hash of every
// simulated node (names, flags, positions, scales, in tree order, pools included).
// GLOMER_SIM_TRACE_DUMP=N also writes the simulated nodes of run frame N as JSON to FILE.N.json.
#include <cstdint>

namespace SimTrace {
// Installs the trace on the engine when the environment asks for it.
void install();
// A run's reset: frames count from here.
void beginRun();
// The world's state now as one number: the random generator's next draw and every active node
// of the simulation (names, flags, positions, rotations, scales, in tree order). Two machines
// that replayed a run alike end with the same digest.
uint64_t digest();
}  // namespace SimTrace
