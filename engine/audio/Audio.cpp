#include "engine/audio/Audio.h"

#include "engine/audio/MixerBackend.h"
#include "engine/audio/NullBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace {

std::unique_ptr<AudioBackend>& current() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<NullBackend>();
    return backend;
}

}  // namespace

void Audio::init(const Options& options) {
    shutdown();
    if (options.headless) {
        Log::info("audio: headless, sound is off");
        return;
    }
    std::string why;
    MixerBackend::Spec spec;
    spec.driver = options.driver;
    spec.frequency = options.frequency;
    spec.channels = options.channels;
    if (auto mixer = MixerBackend::open(spec, &why)) {
        current() = std::move(mixer);
    } else {
        Log::warn("audio: no audio device ({}), sound is off", why);
    }
}

void Audio::shutdown() {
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

std::unordered_map<std::string, ClipPtr>& Audio::clips() {
    static std::unordered_map<std::string, ClipPtr> cache;
    return cache;
}
