#pragma once
// Sound through SDL_mixer: music streamed from its file, effects decoded once
// into memory and mixed on a fixed set of channels.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/Backends.h"

struct Mix_Chunk;
struct _Mix_Music;

class MixerBackend : public AudioBackend {
public:
    // An empty driver is SDL's choice (or SDL_AUDIODRIVER).
    using Spec = AudioDeviceSpec;

    // Opens the device; nullptr (with the reason in *why) when there is none.
    static std::unique_ptr<MixerBackend> open(const Spec& spec, std::string* why);
    ~MixerBackend() override;

    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    std::string name() const override;
    bool audible() const override { return true; }

    Voice play(const AudioClip& clip, bool loop, float volume) override;
    Voice playMusic(const AudioClip& clip, bool loop, float volume) override;
    void stop(const Voice& voice) override;
    bool isPlaying(const Voice& voice) const override;
    void stopAll() override;
    void setPaused(bool paused) override;
    std::optional<Pcm> decode(const AudioClip& clip) override;

    void continueFrom(uint32_t lastSerial) override {
        nextSerial_ = std::max(nextSerial_, lastSerial);
    }
    void adoptMusicHandle(const Voice& voice) override {
        if (voice.isMusic() && musicSerial_ != 0) musicSerial_ = voice.serial;
    }

    // Effect channels of the device. Callers keep fewer voices than this.
    static constexpr int kChannels = 32;
    // Music sits under the effects so that feedback sounds stay clear.
    static constexpr float kMusicLevel = 0.6f;

private:
    MixerBackend() = default;
    Mix_Chunk* chunk(const AudioClip& clip);
    _Mix_Music* music(const AudioClip& clip);

    int frequency_ = 0;
    int channels_ = 0;
    std::string driver_;
    // Files that failed to load stay here as null, so each is reported once.
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, _Mix_Music*> musics_;
    std::vector<uint32_t> channelSerial_ = std::vector<uint32_t>(kChannels, 0);
    uint32_t musicSerial_ = 0;
    uint32_t nextSerial_ = 0;
};
