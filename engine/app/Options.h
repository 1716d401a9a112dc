#pragma once
// Command-line flags of the game executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool gles = false;    // render on an OpenGL ES 3.0 context
    int64_t frames = -1;  // -1: until quit
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string scriptFile;
    std::string recordFile;  // --record: the run's input log is written here
    std::string replayFile;  // --replay: a recorded run is played again from here
    std::string runLogFile;  // --run-log: the log of each run, as the server replays it
    std::string dumpScene;
    std::string report;
    std::string screenshot;
    std::string scene = "scenes/main.json";
    std::string server;
    std::string promo;  // base address of the cross-promotion files; default: the server's
    std::string logFile;
    std::string ads;  // settings of the ad network simulator ("fill=0.8,latency=500,...")
    bool autoplay = false;
    bool autoplayLoop = false;  // --autoplay-loop: run after run, home through the result screen
    bool uncapped = false;      // --uncapped: a window runs its frames back to back
    int64_t statsEvery = 0;     // --stats N: figures of memory and frame time every N frames
    // --window WxH: the window (headless: the screen the UI lays out for).
    int windowWidth = 540;
    int windowHeight = 960;

    // Returns nothing and sets `error` on an unknown flag or a bad value.
    static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
