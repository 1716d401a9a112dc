#pragma once
// The silent device: used headless and when no audio device can be opened.
// Plays are accepted and finish at once, so nothing waits on them.
#include "engine/audio/AudioBackend.h"

class NullBackend : public AudioBackend {
public:
    std::string name() const override { return "null"; }
    bool audible() const override { return false; }

    Voice play(const AudioClip&, bool, float) override { return {0, ++serial_}; }
    Voice playMusic(const AudioClip&, bool, float) override { return {Voice::kMusic, ++serial_}; }
    void stop(const Voice&) override {}
    bool isPlaying(const Voice&) const override { return false; }
    void stopAll() override {}
    std::optional<Pcm> decode(const AudioClip&) override { return std::nullopt; }

private:
    uint32_t serial_ = 0;
};
