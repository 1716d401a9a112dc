#pragma once
// The log of one run as the game server replays it: where the run started
// from and what reached the simulation, frame by frame, until the ball's
// death. Frames count from the run's reset (frame 0). Plain text, one item a
// line:
//
//   # glomer run log 1
//   content 3f2a9c0d11e4b702      the content version (level data, tables, scenes)
//   mode 0                        0 endless, 1 level (only endless runs are ranked)
//   seed 1234567                  the generator's seed at the reset
//   lvl 3                         the player's level (the run's track builder reads it)
//   deck fresh                    the sequencer's decks before the reset shuffles them:
//   deck 1 4 2 3                  "fresh" (dealt anew from the level file) or one line
//   deck 2 9 7                    per difficulty class, its number and its modules
//   12 x 3.5                      a sideways steer (the finger's move, doubled)
//   12 play                       the run starts rolling
//   900 revive                    the ball comes back after a death (before the frame's
//                                 components run; "900 revive update": from the first of them)
//   1400 end 380                  the death that ends the log, with the score then
//
// Everything else a run does follows from these, the content and the code.
//
// The compact form (toCompact) is what a score submission carries: a steer on
// nearly every frame makes the text long, and its digits do not compress. It
// keeps the same start lines under "# glomer run log 2", then the end as
// "end FRAME SCORE", then "events N S" and, after that line's newline, the
// events in binary:
//   N varints (7 bits a byte, low first), each (frames since the last event << 2) | kind,
//       kind 0 steer, 1 play, 2 revive, 3 revive update;
//   then the S steers' IEEE single bits in four planes: the highest byte of every
//       steer, then the next byte of every steer, and so on (signs and exponents
//       repeat, so the planes compress where the whole numbers would not).
// parse reads both forms; a text log stays readable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunLog {
    static constexpr int32_t kModeEndless = 0;

    struct Event {
        // A revive comes before the frame's components run (a watched video), or from the
        // first of them (the entry, on a script's TEST_REVIVE): "revive" and "revive update".
        enum class Kind { Steer, Play, Revive, ReviveInUpdate };
        int64_t frame = 0;
        Kind kind = Kind::Steer;
        float x = 0;
    };

    std::string content;
    int32_t mode = kModeEndless;
    uint64_t seed = 0;
    int32_t lvl = 1;
    // Empty: the decks were fresh. Otherwise entry c is class c's deck.
    std::vector<std::vector<int32_t>> decks;
    std::vector<Event> events;  // in frame order
    int64_t endFrame = -1;      // -1: the run has not ended
    int32_t score = 0;

    std::string toText() const;
    std::string toCompact() const;
    // Nothing, with `error` saying why, for a text or compact log that is not a whole run
    // log: a line that cannot be read, events out of order, no end, or an end past
    // `maxFrames`.
    static std::optional<RunLog> parse(const std::string& text, int64_t maxFrames,
                                       std::string& error);

private:
    static std::optional<RunLog> parseCompact(const std::string& data, int64_t maxFrames,
                                              std::string& error);
};
