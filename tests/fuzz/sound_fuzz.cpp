// Sounds as the game reads them (a bundle in the override folder may replace a
// built-in one): the file's format check, then the bytes decoded as an effect
// (target sound) or opened and played as music (target sound_music, built with
// GLOMER_FUZZ_MUSIC: a music stream costs far more per input), on SDL's silent
// audio driver.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/MixerBackend.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string gFolder;
std::unique_ptr<MixerBackend> gBackend;
int gInputs = 0;
int gUses = 0;

// Opening a device costs more than decoding a small file, so one backend serves
// many inputs, each under a file name of its own (the backend keeps what it
// decoded by file name); a fresh one now and then keeps memory flat.
MixerBackend* backend() {
    if (gBackend && ++gUses % 200 == 0) gBackend.reset();
    if (!gBackend) {
        MixerBackend::Spec spec;
        spec.driver = "dummy";
        spec.bufferFrames = 256;
        gBackend = MixerBackend::open(spec, nullptr);
    }
    return gBackend.get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    gFolder = "/tmp/glomer-sound-fuzz-" + std::to_string(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = gFolder + "-" + std::to_string(++gInputs) + ".ab";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    if (const auto clip = Audio::clipOfFile("se/fuzz", file)) {
        if (MixerBackend* b = backend()) {
#ifdef GLOMER_FUZZ_MUSIC
            const Voice music = b->playMusic(*clip, false, 1.0f);
            b->isPlaying(music);
            b->stopAll();
#else
            if (const auto pcm = b->decode(*clip)) {
                if (pcm->channels <= 0 || pcm->samples.size() % size_t(pcm->channels) != 0)
                    __builtin_trap();  // whole frames only
            }
#endif
        }
    }
    std::remove(file.c_str());
    fuzzTidy();
    return 0;
}
