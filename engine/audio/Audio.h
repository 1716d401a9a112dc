#pragma once
// The engine's sound service: owns the backend and finds sound files by name.
// Game code plays sounds through AudioSource components; only this folder
// talks to SDL_mixer.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

class Audio {
public:
    struct Options {
        bool headless = false;  // never open a device
        std::string driver;     // SDL audio driver to ask for; empty = SDL's choice
        int frequency = 44100;
        int channels = 2;
        // Open the device on a worker thread (opening can take a tenth of a
        // second, more where there is no sound device): until it is open a
        // stand-in keeps the music asked for and the first effects, and
        // poll() hands them to the device once it is there.
        bool inBackground = false;
        // Run by that worker before it opens the device: it waits there while
        // the platform's other subsystems start, since their start-up and the
        // sound device's may not run at the same time.
        std::function<void()> beforeOpening;
    };

    // Opens the device, or falls back to the null backend (said once in the log).
    static void init(const Options& options);
    // Once per frame: puts the device opened in the background in place.
    static void poll();
    // Waits for a device being opened in the background, then polls.
    static void waitForDevice();
    // Stops everything and closes the device; the null backend stays in place.
    static void shutdown();
    // Holds all sound, music included, while the app is in the background
    // (a device that finishes opening meanwhile starts held too).
    static void setPaused(bool paused);
    static bool paused();

    // The backend in use; the null backend before init and after shutdown.
    static AudioBackend& backend();
    // Puts a backend in place of the current one (tests use a scripted one).
    static void setBackend(std::unique_ptr<AudioBackend> backend);

    // The file for a sound name in the asset folder ("se/go" -> assets/se/go.ogg,
    // or .wav), or "" when there is none or the name leaves the folder.
    static std::string findFile(const std::string& name);

    // The clip for a sound name, the same object for every request; nullptr
    // when there is no such sound. With a lookup installed (the game's asset
    // manager, which also knows the override folder) the name goes there;
    // otherwise it is found in the asset folder, and misses are remembered too,
    // so a missing sound costs one file-system look-up per run. Nothing is
    // logged here: the caller decides whether a miss is an error.
    static ClipPtr clip(const std::string& name);
    // Forgets every clip (after the asset folder changes).
    static void clearClips();

    // Where clips are looked up by name; null puts the asset folder back. Either way
    // the clips found so far are forgotten.
    using Lookup = ClipPtr (*)(const std::string& name);
    static void setLookup(Lookup lookup);
    // A clip of the sound file `file` named `name`, or null (with the reason in
    // the log) when the file is no well-formed Ogg Vorbis or WAVE sound of at
    // most kMaxSoundFile bytes (for lookups that find files elsewhere). Decoding
    // still happens once per file, on first play.
    static constexpr int64_t kMaxSoundFile = 64 << 20;
    static std::shared_ptr<AudioClip> clipOfFile(const std::string& name, const std::string& file);

private:
    static std::unordered_map<std::string, ClipPtr>& clips();
    static Lookup& lookup();
};
