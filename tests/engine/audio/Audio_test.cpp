#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/audio/MixerBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

void useAssets(const fs::path& dir) {
    Assets::setRoot(dir);
    Audio::clearClips();
}

// Restores the shipped asset folder and the silent backend after each test.
class AudioTest : public ::testing::Test {
protected:
    void TearDown() override {
        Audio::shutdown();
        useAssets(GLOMER_SOURCE_DIR "/assets");
        Log::clearErrors();
    }
};

// A private copy of one sound, so a test can add and remove files freely.
fs::path scratchRoot(const char* tag) {
    fs::path dir = fs::temp_directory_path() / ("glomer_audio_" + std::string(tag));
    fs::remove_all(dir);
    fs::create_directories(dir / "se");
    return dir;
}

Audio::Options headless() {
    Audio::Options o;
    o.headless = true;
    return o;
}

Audio::Options onDriver(const char* driver) {
    Audio::Options o;
    o.driver = driver;
    return o;
}

}  // namespace

TEST_F(AudioTest, NamesResolveOnlyInsideTheAssetFolder) {
    useAssets(GLOMER_SOURCE_DIR "/assets");
    EXPECT_EQ(Audio::findFile("se/go"), GLOMER_SOURCE_DIR "/assets/se/go.ogg");
    EXPECT_NE(Audio::findFile("se/game over"), "");
    for (const char* bad :
         {"", "/etc/passwd", "../assets/se/go", "se/../../assets/se/go", "se\\go", "se/none"}) {
        EXPECT_EQ(Audio::findFile(bad), "") << bad;
        EXPECT_EQ(Audio::clip(bad), nullptr) << bad;
    }
}

TEST_F(AudioTest, ClipsAreSharedAndMissesAreRemembered) {
    const fs::path root = scratchRoot("cache");
    fs::copy_file(GLOMER_SOURCE_DIR "/assets/se/go.ogg", root / "se/go.ogg");
    useAssets(root);

    const ClipPtr go = Audio::clip("se/go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(Audio::clip("se/go"), go);
    EXPECT_EQ(go->name(), "se/go");

    // A miss is not searched again, even when the file turns up later in the run.
    EXPECT_EQ(Audio::clip("se/late"), nullptr);
    fs::copy_file(root / "se/go.ogg", root / "se/late.ogg");
    EXPECT_EQ(Audio::clip("se/late"), nullptr);
    // A WAV file serves when there is no Ogg one.
    std::ofstream(root / "se/raw.wav") << "RIFF";
    EXPECT_EQ(Audio::findFile("se/raw"), (root / "se/raw.wav").string());
    fs::remove_all(root);
}

TEST_F(AudioTest, HeadlessUsesTheSilentBackend) {
    Audio::init(headless());
    EXPECT_FALSE(Audio::backend().audible());
    EXPECT_EQ(Audio::backend().name(), "null");
    const ClipPtr go = Audio::clip("se/go");
    ASSERT_NE(go, nullptr);
    const Voice v = Audio::backend().play(*go, true, 1.0f);
    EXPECT_TRUE(v.valid());
    EXPECT_FALSE(Audio::backend().isPlaying(v));
    EXPECT_FALSE(Audio::backend().decode(*go).has_value());
}

TEST_F(AudioTest, AMissingDeviceFallsBackToSilence) {
    Audio::init(onDriver("no-such-driver"));
    EXPECT_EQ(Audio::backend().name(), "null");
}

TEST_F(AudioTest, ADeviceOpenedInTheBackgroundStartsWithTheMusicAskedForMeanwhile) {
    Audio::Options o = onDriver("dummy");
    o.inBackground = true;
    Audio::init(o);
    // Until the device is handed over, plays are accepted silently.
    const ClipPtr bgm = Audio::clip("sounds/bgm0");
    ASSERT_TRUE(bgm);
    const Voice first = Audio::backend().playMusic(*bgm, true, 1.0f);
    const Voice music = Audio::backend().playMusic(*bgm, true, 1.0f);  // the last one counts
    EXPECT_TRUE(music.isMusic());
    Audio::waitForDevice();
    ASSERT_TRUE(Audio::backend().audible()) << Audio::backend().name();
    // The music plays under the handle given out before; new plays never match old handles.
    EXPECT_TRUE(Audio::backend().isPlaying(music));
    EXPECT_FALSE(Audio::backend().isPlaying(first));
    const Voice effect = Audio::backend().play(*Audio::clip("se/go"), true, 1.0f);
    EXPECT_GT(effect.serial, music.serial);
}

TEST_F(AudioTest, MusicStoppedWhileTheDeviceOpensStaysStopped) {
    Audio::Options o = onDriver("dummy");
    o.inBackground = true;
    Audio::init(o);
    const Voice music = Audio::backend().playMusic(*Audio::clip("sounds/bgm0"), true, 1.0f);
    Audio::backend().stop(music);
    Audio::waitForDevice();
    ASSERT_TRUE(Audio::backend().audible());
    EXPECT_FALSE(Audio::backend().isPlaying(music));
}

TEST_F(AudioTest, NoDeviceOpenedInTheBackgroundFallsBackToSilence) {
    Audio::Options o = onDriver("no-such-driver");
    o.inBackground = true;
    Audio::init(o);
    Audio::waitForDevice();
    EXPECT_EQ(Audio::backend().name(), "null");
}

// The dummy driver consumes audio in real time without a sound card.
TEST_F(AudioTest, MixerVoicesPlayStopAndGoStaleWhenTheirChannelMovesOn) {
    Audio::init(onDriver("dummy"));
    ASSERT_TRUE(Audio::backend().audible()) << Audio::backend().name();
    AudioBackend& mixer = Audio::backend();
    const ClipPtr go = Audio::clip("se/go");
    const ClipPtr tick = Audio::clip("se/button");
    ASSERT_TRUE(go && tick);

    const Voice loop = mixer.play(*go, true, 1.0f);
    ASSERT_TRUE(loop.valid());
    EXPECT_TRUE(mixer.isPlaying(loop));
    mixer.stop(loop);
    EXPECT_FALSE(mixer.isPlaying(loop));

    // The freed channel is taken by the next play; the old handle must not reach it.
    const Voice next = mixer.play(*go, true, 1.0f);
    ASSERT_TRUE(next.valid());
    EXPECT_EQ(next.channel, loop.channel);
    mixer.stop(loop);
    EXPECT_TRUE(mixer.isPlaying(next));

    // A one-shot finishes by itself.
    const Voice once = mixer.play(*tick, false, 1.0f);
    ASSERT_TRUE(once.valid());
    for (int i = 0; i < 200 && mixer.isPlaying(once); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(mixer.isPlaying(once));

    const Voice music = mixer.playMusic(*Audio::clip("sounds/bgm0"), true, 1.0f);
    EXPECT_TRUE(music.isMusic());
    EXPECT_TRUE(mixer.isPlaying(music));
    const Voice music2 = mixer.playMusic(*Audio::clip("sounds/bgm0"), true, 1.0f);
    EXPECT_FALSE(mixer.isPlaying(music));  // replaced
    mixer.stopAll();
    EXPECT_FALSE(mixer.isPlaying(music2));
    EXPECT_FALSE(mixer.isPlaying(next));
}

TEST_F(AudioTest, ACorruptFileDecodesToNothingWithAnError) {
    const fs::path root = scratchRoot("corrupt");
    std::ofstream(root / "se/bad.ogg") << "OggS but not really";
    useAssets(root);
    Audio::init(onDriver("dummy"));
    const ClipPtr bad = Audio::clip("se/bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(Audio::backend().decode(*bad).has_value());
    EXPECT_FALSE(Audio::backend().play(*bad, false, 1.0f).valid());
    fs::remove_all(root);
}

namespace {

void put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A RIFF WAVE file of `samples` 16-bit frames; the data chunk claims `dataLen`
// bytes (the real length when 0).
std::string wave(uint32_t channels, uint32_t rate, uint32_t samples, uint32_t dataLen = 0) {
    const std::string pcm(size_t(samples) * channels * 2, '\x10');
    std::string s = "RIFF";
    put32(s, uint32_t(36 + pcm.size()));
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, channels);
    put32(s, rate);
    put32(s, rate * channels * 2);
    put16(s, channels * 2);
    put16(s, 16);
    s += "data";
    put32(s, dataLen ? dataLen : uint32_t(pcm.size()));
    return s + pcm;
}

}  // namespace

// A sound bundle may come from outside the build: only well-formed Ogg Vorbis and
// WAVE files with lengths that fit the file and a sound rate and layout reach the
// mixer, which would otherwise allocate what a header claims.
TEST_F(AudioTest, OnlyWellFormedSoundFilesBecomeClips) {
    const fs::path root = scratchRoot("check");
    std::string ogg;
    {
        std::ifstream in(GLOMER_SOURCE_DIR "/assets/se/button.ogg", std::ios::binary);
        ogg.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(ogg.size(), 100u);
    std::string fastOgg = ogg;  // the Vorbis header's rate, at byte 40
    fastOgg[40] = fastOgg[41] = fastOgg[42] = char(0x7F);
    std::string opus = ogg;
    std::memcpy(&opus[29], "opusxx", 6);
    std::string stuffedWave = wave(2, 22050, 100);  // an odd chunk before fmt, padded
    stuffedWave.insert(12, std::string("LIST\x03\x00\x00\x00"
                                       "abc\x00",
                                       12));

    struct Case {
        const char* what;
        std::string bytes;
        bool usable;
    };
    const Case cases[] = {
        {"a built-in Ogg Vorbis sound", ogg, true},
        {"a mono WAVE", wave(1, 8000, 400), true},
        {"a WAVE with a padded chunk before its format", stuffedWave, true},
        {"a WAVE whose data claims 2.7 GB", wave(2, 11025, 50, 0xA58000C8u), false},
        {"a WAVE at two billion Hz", wave(1, 2000000000u, 400), false},
        {"a WAVE with no channels", wave(0, 8000, 10), false},
        {"a WAVE cut inside its format", wave(1, 8000, 10).substr(0, 30), false},
        {"an Ogg Vorbis header at an absurd rate", fastOgg, false},
        {"an Ogg stream that is not Vorbis", opus, false},
        {"an Ogg page cut short", ogg.substr(0, 20), false},
        {"text", "not a sound", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        const fs::path file = root / "se" / "x.ab";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        Log::clearErrors();
        const auto clip = Audio::clipOfFile("se/x", file.string());
        EXPECT_EQ(clip != nullptr, c.usable) << c.what;
        EXPECT_EQ(Log::errors().size(), c.usable ? 0u : 1u) << c.what;
    }
    // Every shipped sound passes.
    for (const auto& e : fs::recursive_directory_iterator(GLOMER_SOURCE_DIR "/assets")) {
        const std::string ext = e.path().extension().string();
        if (ext != ".ogg" && ext != ".wav") continue;
        EXPECT_NE(Audio::clipOfFile("s", e.path().string()), nullptr) << e.path();
    }
    fs::remove_all(root);
}
