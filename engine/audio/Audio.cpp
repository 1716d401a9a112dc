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

// Sounds are Ogg Vorbis or RIFF WAVE. A file that may come from outside the
// build (a bundle in the override folder) is checked before the mixer sees it:
// the mixer allocates what a WAVE data chunk claims before reading it, and
// converts from whatever rate a header gives (a rate of billions overflows its
// buffer size), so lengths must fit the file and rates and layouts be sound.
constexpr uint32_t kMinRate = 4000;
constexpr uint32_t kMaxRate = 192000;
constexpr uint32_t kMaxChannels = 8;

uint32_t littleEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

bool checkLayout(uint32_t channels, uint32_t rate, std::string& why) {
    if (channels == 0 || channels > kMaxChannels) {
        why = std::to_string(channels) + " channels";
        return false;
    }
    if (rate < kMinRate || rate > kMaxRate) {
        why = "a rate of " + std::to_string(rate) + " Hz";
        return false;
    }
    return true;
}

bool checkWave(const uint8_t* p, size_t n, std::string& why) {
    bool format = false;
    size_t at = 12;
    while (n - at >= 8) {
        const uint8_t* id = p + at;
        const uint32_t len = littleEndian(p + at + 4, 4);
        if (len > n - at - 8) {
            why = "a chunk runs past the end of the file";
            return false;
        }
        const uint8_t* body = p + at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (len < 16) {
                why = "its format chunk is too short";
                return false;
            }
            const uint32_t bits = littleEndian(body + 14, 2);
            if (!checkLayout(littleEndian(body + 2, 2), littleEndian(body + 4, 4), why))
                return false;
            if (bits == 0 || bits > 64 || littleEndian(body + 12, 2) == 0) {
                why = "its sample layout is malformed";
                return false;
            }
            format = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!format) why = "its data comes before any format chunk";
            return format;
        }
        at += 8 + size_t(len) + (len & 1);  // chunks are padded to even lengths
        if (at > n) break;
    }
    why = "it has no data chunk";
    return false;
}

bool checkOgg(const uint8_t* p, size_t n, std::string& why) {
    // The first page holds the Vorbis identification header alone.
    if (n < 27 || p[4] != 0) {
        why = "its first page is malformed";
        return false;
    }
    const size_t segments = p[26];
    if (n < 27 + segments) {
        why = "its first page is cut short";
        return false;
    }
    size_t packet = 0;
    for (size_t i = 0; i < segments; ++i) packet += p[27 + i];
    const uint8_t* head = p + 27 + segments;
    if (packet < 30 || n - 27 - segments < packet || head[0] != 1 ||
        std::memcmp(head + 1, "vorbis", 6) != 0) {
        why = "it does not start with a Vorbis header";
        return false;
    }
    return checkLayout(head[11], littleEndian(head + 12, 4), why);
}

bool checkSound(const uint8_t* p, size_t n, std::string& why) {
    if (n >= 4 && std::memcmp(p, "OggS", 4) == 0) return checkOgg(p, n, why);
    if (n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0)
        return checkWave(p, n, why);
    why = "it is neither Ogg Vorbis nor WAVE";
    return false;
}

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

namespace {
bool& pausedRef() {
    static bool paused = false;
    return paused;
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
        o->worker = std::thread([raw, spec = specOf(options), wait = options.beforeOpening] {
            if (wait) wait();
            raw->mixer = openDevice(spec, &raw->why);
            // The platform may keep data for each thread it did not start;
            // the worker gives it back before it ends.
            if (Backends::get().endThread) Backends::get().endThread();
            raw->done = true;
        });
        opening() = std::move(o);
        return;
    }
    std::string why;
    if (options.beforeOpening) options.beforeOpening();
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
    if (pausedRef()) current()->setPaused(true);
}

void Audio::setPaused(bool paused) {
    if (pausedRef() == paused) return;
    pausedRef() = paused;
    current()->setPaused(paused);
}

bool Audio::paused() {
    return pausedRef();
}

void Audio::waitForDevice() {
    if (opening() && opening()->worker.joinable()) {
        while (!opening()->done) std::this_thread::yield();
    }
    poll();
}

void Audio::shutdown() {
    pausedRef() = false;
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
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    std::string why;
    if (size < 0 || size > kMaxSoundFile) {
        why = "it is larger than " + std::to_string(kMaxSoundFile >> 20) + " MiB";
    } else {
        std::string bytes(size_t(size), '\0');
        in.seekg(0);
        in.read(bytes.data(), size);
        if (in.gcount() != size) {
            why = "it cannot be read";
        } else if (checkSound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why)) {
            return std::make_shared<AudioClip>(name, file);
        }
    }
    Log::error("audio: '{}' is not a usable sound: {}", file, why);
    return nullptr;
}

std::unordered_map<std::string, ClipPtr>& Audio::clips() {
    static std::unordered_map<std::string, ClipPtr> cache;
    return cache;
}
