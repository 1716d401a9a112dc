/*
 * Drives one SDL_mixer device. open() starts SDL audio, the device and the Ogg decoder in that
 * order; the destructor halts playback, frees the loaded sounds and then shuts the layers down.
 * Playing fetches its data through chunk() or music(), which keep results by file path. Each play
 * that starts takes a new serial, and stop() and isPlaying() compare it, so an old handle cannot
 * act on a later sound.
 */
#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace {

int mixVolume(float volume) {
    // Adding 0.5 rounds to the nearest step where the cast alone would round down: with
    // MIX_MAX_VOLUME at 128, 0.6 gives 76.8 + 0.5, which is cut to 77.
    return int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::open(const Spec& spec, std::string* why) {
    auto fail = [&](const char* step) {
        if (why) *why = std::string(step) + ": " + SDL_GetError();
        return nullptr;
    };
    if (!spec.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, spec.driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("audio init");
    if (Mix_OpenAudioDevice(spec.frequency, AUDIO_S16SYS, spec.channels, spec.bufferFrames, nullptr,
                            0) != 0) {
        // The reason is copied before the subsystem closes, since later SDL calls may overwrite
        // the error text. The quit balances the init that succeeded above.
        auto none = fail("audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return none;
    }
    // Ogg is the format of our sounds; WAV needs no decoder library.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Log::warn("audio: no Ogg Vorbis decoder ({}), only WAV sounds will play", Mix_GetError());
    }
    std::unique_ptr<MixerBackend> backend(new MixerBackend());
    Uint16 format = 0;
    // decode() hands these values out as the format of its samples.
    Mix_QuerySpec(&backend->frequency_, &format, &backend->channels_);
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->driver_ = driver ? driver : "?";
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(mixVolume(kMusicLevel));
    Log::info("audio: {} at {} Hz, {} channel(s)", backend->driver_, backend->frequency_,
              backend->channels_);
    return backend;
}

MixerBackend::~MixerBackend() {
    // Playback ends before the sounds are freed, because the mixer reads their buffers while they
    // play.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, c] : chunks_) {
        if (c) Mix_FreeChunk(c);
    }
    for (auto& [file, m] : musics_) {
        if (m) Mix_FreeMusic(m);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerBackend::name() const {
    return "mixer/" + driver_;
}

Mix_Chunk* MixerBackend::chunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.file());
    if (it != chunks_.end()) return it->second;
    // The file is opened and closed here, not by the mixer: on some files that
    // start like Ogg but are cut short, SDL_mixer 2.6 fails without closing a
    // stream it was told to close.
    Mix_Chunk* c = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(clip.file().c_str(), "rb")) {
        c = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!c)
        Log::error("audio: cannot decode {} ({}): {}", clip.name(), clip.file(), Mix_GetError());
    chunks_.emplace(clip.file(), c);
    return c;
}

_Mix_Music* MixerBackend::music(const AudioClip& clip) {
    auto it = musics_.find(clip.file());
    if (it != musics_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(clip.file().c_str());
    if (!m)
        Log::error("audio: cannot open music {} ({}): {}", clip.name(), clip.file(),
                   Mix_GetError());
    musics_.emplace(clip.file(), m);
    return m;
}

Voice MixerBackend::play(const AudioClip& clip, bool loop, float volume) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return {};
    // Channel -1 asks for any free one and fails when all are busy. The last argument counts
    // repeats after the first play, so 0 plays once and -1 goes on without end.
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        Log::debug("audio: no free channel for {}", clip.name());
        return {};
    }
    Mix_Volume(channel, mixVolume(volume));
    // Raised before use, so the first play gets 1 and a channel's initial 0 matches no started
    // voice.
    channelSerial_[size_t(channel)] = ++nextSerial_;
    return {channel, nextSerial_};
}

Voice MixerBackend::playMusic(const AudioClip& clip, bool loop, float volume) {
    Mix_Music* m = music(clip);
    if (!m) return {};
    // Unlike Mix_PlayChannel, this counts whole plays and not repeats, so a single play is 1.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        Log::error("audio: cannot play music {}: {}", clip.name(), Mix_GetError());
        return {};
    }
    Mix_VolumeMusic(mixVolume(kMusicLevel * volume));
    musicSerial_ = ++nextSerial_;
    return {Voice::kMusic, musicSerial_};
}

void MixerBackend::stop(const Voice& voice) {
    // Without this check a stale handle would halt whatever now sounds on its channel.
    if (!isPlaying(voice)) return;
    if (voice.isMusic()) {
        Mix_HaltMusic();
    } else {
        Mix_HaltChannel(voice.channel);
    }
}

bool MixerBackend::isPlaying(const Voice& voice) const {
    if (voice.isMusic()) return voice.serial == musicSerial_ && Mix_PlayingMusic() != 0;
    if (voice.channel < 0 || voice.channel >= kChannels) return false;
    // A handle {3, 7} reads as finished once channel 3 has been given serial 9, even while the
    // newer effect plays. Mix_Playing counts paused channels too, so a held voice still reads as
    // playing.
    return channelSerial_[size_t(voice.channel)] == voice.serial && Mix_Playing(voice.channel) != 0;
}

void MixerBackend::setPaused(bool paused) {
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void MixerBackend::stopAll() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

std::optional<Pcm> MixerBackend::decode(const AudioClip& clip) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return std::nullopt;
    Pcm pcm;
    pcm.frequency = frequency_;
    pcm.channels = channels_;
    // alen is in bytes and the device was opened for 16-bit samples: 4000 bytes in stereo make
    // 2000 samples, 1000 for each channel.
    pcm.samples.resize(c->alen / sizeof(int16_t));
    // A file can decode to no samples at all (and no buffer).
    if (!pcm.samples.empty())
        std::memcpy(pcm.samples.data(), c->abuf, pcm.samples.size() * sizeof(int16_t));
    return pcm;
}
