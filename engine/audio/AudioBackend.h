#pragma once
// What the engine needs from a sound device: one streamed music track and a set
// of effect voices. The mixer backend plays through SDL_mixer; the null backend
// accepts everything and plays nothing (headless runs, machines without sound).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

// A handle to one play of a clip. Device channels are reused, so a handle also
// carries the serial of the play it started: once its channel has moved on to
// another clip, the old handle reads as finished and stopping it does nothing.
struct Voice {
    static constexpr int kNone = -1;
    static constexpr int kMusic = -2;

    int channel = kNone;
    uint32_t serial = 0;

    bool valid() const { return channel != kNone; }
    bool isMusic() const { return channel == kMusic; }
};

// Decoded samples, interleaved, in the device's format.
struct Pcm {
    int frequency = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    double seconds() const {
        return frequency > 0 && channels > 0 ? double(samples.size()) / channels / frequency : 0.0;
    }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string name() const = 0;
    // False for the null backend: nothing is ever heard.
    virtual bool audible() const = 0;

    // Effects. volume is 0..1. An invalid voice means nothing was started.
    virtual Voice play(const AudioClip& clip, bool loop, float volume) = 0;
    // Music: one track at a time; starting one replaces the last, from its beginning.
    virtual Voice playMusic(const AudioClip& clip, bool loop, float volume) = 0;

    virtual void stop(const Voice& voice) = 0;
    virtual bool isPlaying(const Voice& voice) const = 0;
    virtual void stopAll() = 0;
    // Holds every voice and the music where they are (the app in the
    // background), or lets them go on.
    virtual void setPaused(bool) {}

    // The clip decoded to the device's format, or nothing when it cannot be read.
    virtual std::optional<Pcm> decode(const AudioClip& clip) = 0;

    // Taking over from the stand-in used while the device was opening: new
    // serials follow its last one, and the music it was asked for plays under
    // the handle it gave out. Nothing to do for a backend that never waits on
    // a device.
    virtual void continueFrom(uint32_t /*lastSerial*/) {}
    virtual void adoptMusicHandle(const Voice& /*voice*/) {}
};
