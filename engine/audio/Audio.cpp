#include "engine/audio/Audio.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "engine/audio/NullBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Backends.h"

namespace {

std::unique_ptr<AudioBackend>& current() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<NullBackend>();
    return backend;
}

// Silent while the device opens; remembers what the device should start with.
class OpeningBackend : public NullBackend {
public:
    struct Play {
        AudioClip clip;
        bool loop;
        float volume;
        Voice voice;
    };
    std::string name() const override { return "opening"; }
    Voice play(const AudioClip& clip, bool loop, float volume) override {
        const Voice v = NullBackend::play(clip, loop, volume);
        lastSerial = v.serial;
        if (effects.size() < kEffects) effects.push_back({clip, loop, volume, v});
        return v;
    }
    Voice playMusic(const AudioClip& clip, bool loop, float volume) override {
        const Voice v = NullBackend::playMusic(clip, loop, volume);
        lastSerial = v.serial;
        music = Play{clip, loop, volume, v};
        return v;
    }
    void stop(const Voice& voice) override {
        if (music && voice.isMusic() && voice.serial == music->voice.serial) music.reset();
    }
    void stopAll() override {
        music.reset();
        effects.clear();
    }
    // A stopped voice reads as finished at once, as on the null backend; a
    // playing one too, so nothing waits on sound before the device is there.
    static constexpr size_t kEffects = 8;
    std::optional<Play> music;
    std::vector<Play> effects;
    uint32_t lastSerial = 0;
};

struct Opening {
    std::thread worker;
    std::atomic<bool> done{false};
    std::unique_ptr<AudioBackend> mixer;
    std::string why;
};
std::unique_ptr<Opening>& opening() {
    static std::unique_ptr<Opening> o;
    return o;
}

AudioDeviceSpec specOf(const Audio::Options& options) {
    AudioDeviceSpec spec;
    spec.driver = options.driver;
    spec.frequency = options.frequency;
    spec.channels = options.channels;
    return spec;
}

// The device, or null with the reason in *why.
std::unique_ptr<AudioBackend> openDevice(const AudioDeviceSpec& spec, std::string* why) {
    if (!Backends::get().openAudio) {
        *why = "this build has no sound backend";
        return nullptr;
    }
    return Backends::get().openAudio(spec, why);
}

}  // namespace

void Audio::init(const Options& options) {
    shutdown();
    if (options.headless) {
        Log::info("audio: headless, sound is off");
        return;
    }
    if (options.inBackground) {
        auto o = std::make_unique<Opening>();
        Opening* raw = o.get();
        // Clips are only named while the device opens; the device is touched
        // by the worker alone until poll() hands the device over.
        current() = std::make_unique<OpeningBackend>();
        o->worker = std::thread([raw, spec = specOf(options)] {
            raw->mixer = openDevice(spec, &raw->why);
            // The platform may keep data for each thread it did not start;
            // the worker gives it back before it ends.
            if (Backends::get().endAudioThread) Backends::get().endAudioThread();
            raw->done = true;
        });
        opening() = std::move(o);
        return;
    }
    std::string why;
    if (auto mixer = openDevice(specOf(options), &why)) {
        current() = std::move(mixer);
    } else {
        Log::warn("audio: no audio device ({}), sound is off", why);
    }
}

void Audio::poll() {
    std::unique_ptr<Opening>& o = opening();
    if (!o || !o->done) return;
    o->worker.join();
    std::unique_ptr<Opening> finished = std::move(o);
    auto* stand = dynamic_cast<OpeningBackend*>(current().get());
    if (!finished->mixer) {
        Log::warn("audio: no audio device ({}), sound is off", finished->why);
        current() = std::make_unique<NullBackend>();
        return;
    }
    AudioBackend& mixer = *finished->mixer;
    if (stand) {
        // Serials go on from the stand-in's, so its handles never match a new play.
        mixer.continueFrom(stand->lastSerial);
        if (stand->music) {
            const auto& m = *stand->music;
            mixer.playMusic(m.clip, m.loop, m.volume);
            mixer.adoptMusicHandle(m.voice);
        }
        for (const auto& e : stand->effects) mixer.play(e.clip, e.loop, e.volume);
    }
    current() = std::move(finished->mixer);
}

void Audio::waitForDevice() {
    if (opening() && opening()->worker.joinable()) {
        while (!opening()->done) std::this_thread::yield();
    }
    poll();
}

void Audio::shutdown() {
    if (std::unique_ptr<Opening>& o = opening()) {
        if (o->worker.joinable()) o->worker.join();
        o.reset();
    }
    current() = std::make_unique<NullBackend>();
}

AudioBackend& Audio::backend() {
    return *current();
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    current() = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

std::string Audio::findFile(const std::string& name) {
    const auto file = Assets::resolve(name, {".ogg", ".wav"});
    return file ? file->string() : "";
}

ClipPtr Audio::clip(const std::string& name) {
    if (Lookup find = lookup()) return find(name);
    auto& cache = clips();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    const std::string file = findFile(name);
    ClipPtr found = file.empty() ? nullptr : std::make_shared<const AudioClip>(name, file);
    cache.emplace(name, found);
    return found;
}

void Audio::clearClips() {
    clips().clear();
}

void Audio::setLookup(Lookup find) {
    lookup() = find;
    clips().clear();
}

Audio::Lookup& Audio::lookup() {
    static Lookup find = nullptr;
    return find;
}

std::shared_ptr<AudioClip> Audio::clipOfFile(const std::string& name, const std::string& file) {
    // Ogg and RIFF WAVE, the formats of the built-in sounds, by their first bytes.
    std::ifstream in(file, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    const bool ogg = in.gcount() >= 4 && std::memcmp(head, "OggS", 4) == 0;
    const bool wav = in.gcount() == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
                     std::memcmp(head + 8, "WAVE", 4) == 0;
    if (!ogg && !wav) return nullptr;
    return std::make_shared<AudioClip>(name, file);
}

std::unordered_map<std::string, ClipPtr>& Audio::clips() {
    static std::unordered_map<std::string, ClipPtr> cache;
    return cache;
}
