// Whole runs in a window with SDL's disk audio driver: what the game mixes is
// written to a file, and the test looks for the start sound in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/Audio.h"
#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;  // the game opens its device at 44.1 kHz, 16-bit stereo

struct WindowRun {
    int exitCode = -1;
    std::string log;
    std::vector<int16_t> left;  // left channel of everything the mixer wrote
};

WindowRun runWithDiskAudio(const fs::path& work, const std::string& args) {
    const fs::path raw = work / "audio.raw";
    const fs::path log = work / "log.txt";
    fs::remove(raw);
    const std::string cmd =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() + " " +
        GLOMER_BINARY + " " + args + " > " + log.string() + " 2>&1";
    WindowRun r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = readAll(log);
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> both(bytes.size() / sizeof(int16_t));
    std::memcpy(both.data(), bytes.data(), both.size() * sizeof(int16_t));
    for (size_t i = 0; i + 1 < both.size(); i += 2) r.left.push_back(both[i]);
    return r;
}

// A built-in sound as the game's mixer holds it: decoded and converted to the
// same device format by the same library.
std::vector<double> soundLeft(const std::string& name) {
    Audio::Options o;
    o.driver = "dummy";
    o.frequency = kRate;
    o.channels = 2;
    Audio::init(o);
    std::vector<double> left;
    if (const ClipPtr go = Audio::clip(name)) {
        if (auto pcm = Audio::backend().decode(*go)) {
            for (size_t i = 0; i + 1 < pcm->samples.size(); i += 2) left.push_back(pcm->samples[i]);
        }
    }
    Audio::shutdown();
    return left;
}

using Complex = std::complex<double>;

void fft(std::vector<Complex>& a, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * M_PI / double(len) * (inverse ? 1 : -1);
        const Complex step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            Complex w(1);
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                const Complex u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    if (inverse) {
        for (auto& x : a) x /= double(n);
    }
}

struct Match {
    size_t at = 0;
    double gain = 0;         // how loud the best match is, 1 = as decoded
    double correlation = 0;  // how alike the recording and the sound are there, 0..1
};

// Where `ref` sits in `rec` (cross-correlation through the FFT).
Match find(const std::vector<int16_t>& rec, const std::vector<double>& ref) {
    size_t n = 1;
    while (n < rec.size() + ref.size()) n <<= 1;
    std::vector<Complex> a(n), b(n);
    for (size_t i = 0; i < rec.size(); ++i) a[i] = rec[i];
    for (size_t i = 0; i < ref.size(); ++i) b[i] = ref[i];
    fft(a, false);
    fft(b, false);
    for (size_t i = 0; i < n; ++i) a[i] *= std::conj(b[i]);
    fft(a, true);
    Match m;
    double best = -1;
    for (size_t lag = 0; lag + ref.size() <= rec.size(); ++lag) {
        if (a[lag].real() > best) {
            best = a[lag].real();
            m.at = lag;
        }
    }
    double rr = 0, ss = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        rr += ref[i] * ref[i];
        ss += double(rec[m.at + i]) * rec[m.at + i];
    }
    m.gain = rr > 0 ? best / rr : 0;
    m.correlation = rr > 0 && ss > 0 ? best / std::sqrt(rr * ss) : 0;
    return m;
}

size_t lastSound(const std::vector<int16_t>& x) {
    for (size_t i = x.size(); i > 0; --i) {
        if (x[i - 1] != 0) return i;
    }
    return 0;
}

}  // namespace

TEST(SoundOnDisk, TheStartSoundIsHeardAndTheEffectsSwitchSilencesEverything) {
    const fs::path work = freshDir("sound-disk");
    std::ofstream(work / "input.txt") << "30 event TEST_PLAY_SE se/go\n"
                                         "120 event TEST_SE_SWITCH 0\n"
                                         "200 quit\n";
    const std::string args = "--frames 400 --data-dir " + (work / "data").string() + " --script " +
                             (work / "input.txt").string();
    WindowRun first = runWithDiskAudio(work, args);
    if (first.exitCode != 0 && first.log.find("window") != std::string::npos &&
        first.left.empty()) {
        GTEST_SKIP() << "no offscreen window here: " << first.log;
    }
    ASSERT_EQ(first.exitCode, 0) << first.log;
    ASSERT_GT(first.left.size(), size_t(kRate)) << first.log;

    const std::vector<double> go = soundLeft("se/go");
    ASSERT_GT(go.size(), size_t(kRate / 4));
    const Match m = find(first.left, go);
    // The music plays under it, so the match is close but not exact (another
    // effect in its place scores below 0.2).
    EXPECT_GT(m.correlation, 0.6);
    EXPECT_NEAR(m.gain, 1.0, 0.15);
    // Music was already playing before the start sound.
    const size_t firstSound =
        std::find_if(first.left.begin(), first.left.end(), [](int16_t v) { return v != 0; }) -
        first.left.begin();
    EXPECT_LT(firstSound, m.at);

    // After the switch: nothing but silence up to the end of the run (80 frames, 1.3 s).
    const size_t end = lastSound(first.left);
    EXPECT_GT(end, m.at + go.size());
    EXPECT_GT(first.left.size() - end, size_t(kRate / 2)) << "sound went on after the switch";

    // The switch is stored: the next run is silent from the start, start sound included.
    WindowRun second = runWithDiskAudio(work, args);
    ASSERT_EQ(second.exitCode, 0) << second.log;
    ASSERT_GT(second.left.size(), size_t(kRate)) << second.log;
    EXPECT_EQ(lastSound(second.left), 0u);
    fs::remove_all(work);
}

TEST(SoundOnDisk, ABundleInTheOverrideFolderReplacesABuiltInSoundAndABadOneFallsBack) {
    const fs::path work = freshDir("sound-override");
    std::ofstream(work / "input.txt") << "30 event TEST_PLAY_SE se/go\n"
                                         "150 quit\n";
    const fs::path data = work / "data";
    const fs::path bundle = data / "Resources" / "se" / "go.ab";
    const std::string args =
        "--frames 200 --data-dir " + data.string() + " --script " + (work / "input.txt").string();
    const std::vector<double> go = soundLeft("se/go");
    const std::vector<double> button = soundLeft("se/button");
    ASSERT_FALSE(go.empty());
    ASSERT_FALSE(button.empty());

    // The bundle holds the button sound in the built-in format: it plays in place of go.
    fs::create_directories(bundle.parent_path());
    fs::copy_file(fs::path(GLOMER_ASSET_DIR) / "se" / "button.ogg", bundle);
    WindowRun replaced = runWithDiskAudio(work, args);
    if (replaced.exitCode != 0 && replaced.log.find("window") != std::string::npos &&
        replaced.left.empty()) {
        GTEST_SKIP() << "no offscreen window here: " << replaced.log;
    }
    ASSERT_EQ(replaced.exitCode, 0) << replaced.log;
    EXPECT_GT(find(replaced.left, button).correlation, 0.6);
    EXPECT_LT(find(replaced.left, go).correlation, 0.3);

    // A bundle that holds no sound: the built-in one plays, and the log says why.
    std::ofstream(bundle, std::ios::binary | std::ios::trunc) << "not a sound";
    WindowRun fallback = runWithDiskAudio(work, args);
    ASSERT_EQ(fallback.exitCode, 0) << fallback.log;
    EXPECT_GT(find(fallback.left, go).correlation, 0.6);
    EXPECT_NE(fallback.log.find("holds no usable asset"), std::string::npos) << fallback.log;
    fs::remove_all(work);
}
