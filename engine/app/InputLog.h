#pragma once
// A run's input log (--record FILE, --replay FILE): what the run started from and every input it
// was fed, frame by frame, so that it can be played again to the same end. Plain text, one item a
// line, "#" starts a comment:
//
//   # glomer input log 1
//   seed 11                              the random seed of the run
//   store ["PREV_LVL",3]                 a stored value the run started from, as JSON: an
//   store ["PREV_LVLINTS0","4|2|"]       int32, a float (written with a point) or a string,
//                                        for the keys the game names as its run state
//   10 down 270 800                      the inputs in input-script form: frame, event, arguments
//   14 move 301.5 800                    (pointer positions in pixels of the 540 x 960
//   20 up 301.5 800                      reference window, written to round-trip exactly)
//   30 finger 7 down 100 700             a touch, finger by finger (every finger, also
//                                        those the first-finger rule ignores)
//   120 app background                   what the system told the app (also foreground,
//                                        lowmemory): a minimised window logs as background
//   300 back
//   400 tap GameUI/home/btnSkin
//   500 event TEST_REVIVE
//   900 quit
//   end 3600                             the frames the run lasted
//
// Every input reaches the game through Input, so the log holds a finger's drags, an input
// script's events and the autoplay bot's drags alike. Inputs are stamped with the frame of the
// loop they came in (the engine's clock: frames spent in the background count, though no play
// runs then), which is the frame an input script names.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/InputScript.h"
#include "engine/core/Settings.h"

class InputLog {
public:
    // A stored key (or, with `prefix`, every key that starts so) that belongs to the state a
    // run starts from. Keys outside these (the guest identity, tokens) never go into a log.
    static void addStateKey(const std::string& key, bool prefix = false);
    static bool isStateKey(const std::string& key);

    struct Stored {
        std::string key;
        Settings::Value value;
    };

    // ---- recording ----
    // Opens `file` and writes the header: the seed and the stored run state as it is now.
    // From then on every input fed to Input is appended. False (and an error logged) when the
    // file cannot be written.
    // `frame` stamps each input (Time::frameCount without one).
    static bool startRecording(const std::string& file, uint64_t seed,
                               int64_t (*frame)() = nullptr);
    static void recordQuit(int64_t frame);
    // An app event that took effect: "background", "foreground" or "lowmemory".
    static void recordApp(int64_t frame, const std::string& event);
    // Writes the run's length and closes the log.
    static void finishRecording(int64_t frames);
    static bool recording();

    // ---- replay ----
    // Reads a log; nothing, with `error` naming the line, when it is unreadable.
    static std::optional<InputLog> parse(const std::string& text, std::string& error);
    static std::optional<InputLog> load(const std::string& file, std::string& error);
    // Puts the stored run state back: every state key the log does not hold is removed.
    void restoreStore() const;

    uint64_t seed = 0;
    int64_t frames = -1;  // -1: the log has no end line
    std::vector<Stored> store;
    InputScript script;
};
