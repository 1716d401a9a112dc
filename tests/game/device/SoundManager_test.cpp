/*
 * Checks SoundManager against a backend that makes no sound but records each start and keeps a set
 * of live voices. A test asks the manager for a sound, the manager plays it through one of its
 * sources, and the result shows in the backend's history and in the sources' own state. Voices end
 * when a test finishes them or something stops or replaces them, so source reuse and cutting do
 * not depend on timing. The switches live in Settings, so a test that needs a stored value writes
 * it before Init.
 */
#include "game/device/SoundManager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/Audio.h"
#include "engine/core/Settings.h"
#include "game/device/SoundType.h"
#include "game/device/ZelSoundPlayer.h"
#include "support/Fixture.h"

namespace {

// A device whose voices play until the test lets them finish.
class ScriptedBackend : public AudioBackend {
public:
    struct Play {
        std::string name;
        bool loop;
        bool music;
        uint32_t serial;
    };
    // Starts in order, kept after a voice has ended, so a test can tell a sound started again from
    // one that went on.
    std::vector<Play> plays;

    std::string name() const override { return "scripted"; }
    bool audible() const override { return true; }
    Voice play(const AudioClip& c, bool loop, float) override { return start(c, loop, false, 0); }
    // One music voice at a time: the old one leaves live_ before the new one enters. Before the
    // first music, music_ is 0, a serial no voice has, so the erase finds nothing.
    Voice playMusic(const AudioClip& c, bool loop, float) override {
        live_.erase(music_);
        const Voice v = start(c, loop, true, Voice::kMusic);
        music_ = v.serial;
        return v;
    }
    void stop(const Voice& v) override { live_.erase(v.serial); }
    bool isPlaying(const Voice& v) const override { return live_.count(v.serial) != 0; }
    void stopAll() override { live_.clear(); }
    std::optional<Pcm> decode(const AudioClip&) override { return std::nullopt; }

    // Every effect that does not loop reaches its end.
    void finishOneShots() {
        for (const Play& p : plays) {
            // Voices already stopped are still in plays; erasing a serial that is not live does
            // nothing.
            if (!p.loop && !p.music) live_.erase(p.serial);
        }
    }
    bool musicPlaying() const { return live_.count(music_) != 0; }
    size_t count(const std::string& name) const {
        size_t n = 0;
        for (const Play& p : plays) n += p.name == name;
        return n;
    }

private:
    Voice start(const AudioClip& c, bool loop, bool music, int channel) {
        // Incremented before use, so the first serial is 1 and 0 stays free to mean no music yet.
        plays.push_back({c.name(), loop, music, ++serial_});
        live_.insert(serial_);
        return {channel, serial_};
    }
    std::set<uint32_t> live_;
    uint32_t serial_ = 0;
    uint32_t music_ = 0;
};

}  // namespace

class SoundManagerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto fake = std::make_unique<ScriptedBackend>();
        // The raw pointer is taken before the move, which empties fake; from then on Audio owns
        // the backend and dev only borrows it.
        dev = fake.get();
        Audio::setBackend(std::move(fake));
    }
    void TearDown() override {
        WorldTest::TearDown();
        Audio::shutdown();
    }
    // Init picks up the stored switches on the one shared instance. With oneToggle the effects
    // switch rules the music too; with false each has its own.
    SoundManager& fresh(bool oneToggle = true) {
        SoundManager& sm = SoundManager::inst();
        sm.Init(nullptr, oneToggle);
        return sm;
    }
    size_t playing(const SoundManager& sm) const {
        size_t n = 0;
        for (const auto& s : sm.ses) n += s->isPlaying();
        return n;
    }
    ScriptedBackend* dev = nullptr;
};

TEST_F(SoundManagerTest, SwitchesAreStoredUnderTheProductName) {
    EXPECT_EQ(SoundManager::SeKey(), "Glomer_IsOpenSe");
    EXPECT_EQ(SoundManager::BgmKey(), "Glomer_IsOpenBGM");
    SoundManager& sm = fresh(false);
    EXPECT_TRUE(sm.IsOpenSe());  // nothing stored: on
    EXPECT_TRUE(sm.IsOpenBGM());
    sm.IsOpenSe(false);
    sm.IsOpenBGM(false);
    EXPECT_EQ(Settings::get().getInt("Glomer_IsOpenSe", -1), 0);
    EXPECT_EQ(Settings::get().getInt("Glomer_IsOpenBGM", -1), 0);
    EXPECT_FALSE(Settings::get().has("_IsOpenSe"));

    // A later launch reads them back.
    Scene::get().clear();
    SoundManager& again = fresh(false);
    EXPECT_FALSE(again.IsOpenSe());
    EXPECT_FALSE(again.IsOpenBGM());
}

TEST_F(SoundManagerTest, WithEffectsOffNothingPlaysAndSwitchingOnReplaysOnlyTheMusic) {
    Settings::get().setInt(SoundManager::SeKey(), 0);
    SoundManager& sm = fresh();
    sm.PlayBgm(0);
    sm.PlaySe(SoundType::Start);
    sm.PlaySe(int32_t{0});
    EXPECT_TRUE(dev->plays.empty());
    EXPECT_TRUE(sm.ses.empty());
    EXPECT_EQ(sm.type(), 0);

    // The effects asked for while off are lost, but type() kept the music number, so exactly one
    // start follows.
    sm.IsOpenSe(true);
    ASSERT_EQ(dev->plays.size(), 1u);
    EXPECT_EQ(dev->plays[0].name, "sounds/bgm0");
    EXPECT_TRUE(dev->plays[0].music);
    EXPECT_TRUE(dev->plays[0].loop);
    EXPECT_EQ(Settings::get().getInt(SoundManager::SeKey(), -1), 1);
}

TEST_F(SoundManagerTest, SourcesGrowWithSimultaneousEffectsAndFinishedOnesAreReused) {
    SoundManager& sm = fresh();
    sm.PlaySe(SoundType::Start);
    sm.PlaySe(SoundType::Touch);
    sm.PlaySe(SoundType::Obs);
    ASSERT_EQ(sm.ses.size(), 3u);
    EXPECT_EQ(playing(sm), 3u);

    dev->finishOneShots();
    // All three sources are idle and the first is taken, so Jump goes to slot 0 and the list does
    // not grow.
    sm.PlaySe(SoundType::Jump);
    ASSERT_EQ(sm.ses.size(), 3u);
    EXPECT_EQ(sm.ses[0]->clip()->name(), SoundType::Jump);
    EXPECT_TRUE(sm.ses[0]->isPlaying());
    EXPECT_FALSE(sm.ses[1]->isPlaying());
}

TEST_F(SoundManagerTest, PastTheCapTheOldestEffectIsCut) {
    SoundManager& sm = fresh();
    for (size_t i = 0; i < SoundManager::kMaxSes; ++i) sm.PlaySe(SoundType::Magnet, true);
    // Looping voices outlast this call, so all sources are still busy and the next effect has to
    // cut one.
    dev->finishOneShots();
    ASSERT_EQ(sm.ses.size(), SoundManager::kMaxSes);
    // Held to show that the cut reuses the same source object instead of putting a new one in its
    // slot.
    AudioSource* first = sm.ses[0].get();

    sm.PlaySe(SoundType::Start);
    EXPECT_EQ(sm.ses.size(), SoundManager::kMaxSes);
    EXPECT_EQ(playing(sm), SoundManager::kMaxSes);
    EXPECT_EQ(first->clip()->name(), SoundType::Start);
    // The next one cuts the second oldest, not the effect that just started.
    sm.PlaySe(SoundType::Touch);
    EXPECT_EQ(sm.ses[0]->clip()->name(), SoundType::Start);
    EXPECT_EQ(sm.ses[1]->clip()->name(), SoundType::Touch);
}

TEST_F(SoundManagerTest, ALoopingMagnetHoldsItsSourceUntilStopped) {
    SoundManager& sm = fresh();
    sm.PlaySe(SoundType::Magnet, true);
    sm.PlaySe(SoundType::GetItem);
    dev->finishOneShots();
    sm.PlaySe(SoundType::Touch);  // takes the pick-up's source, not the magnet's
    ASSERT_EQ(sm.ses.size(), 2u);
    EXPECT_EQ(sm.ses[1]->clip()->name(), SoundType::Touch);
    EXPECT_TRUE(sm.IsPlaying(SoundType::Magnet));

    sm.StopSe(SoundType::Magnet);
    EXPECT_FALSE(sm.IsPlaying(SoundType::Magnet));
    // StopSe drops the clip as well as the voice, and the freed slot 0 is the one Bigger gets
    // below.
    EXPECT_EQ(sm.ses[0]->clip(), nullptr);
    EXPECT_TRUE(sm.ses[1]->isPlaying());  // other effects go on
    sm.PlaySe(SoundType::Bigger);
    EXPECT_EQ(sm.ses.size(), 2u);
    EXPECT_EQ(sm.ses[0]->clip()->name(), SoundType::Bigger);

    sm.StopAllSe();
    EXPECT_EQ(playing(sm), 0u);
    EXPECT_EQ(sm.ses[1]->clip(), nullptr);
}

TEST_F(SoundManagerTest, TheSingleToggleSilencesEverythingAndRestartsMusicFromItsStart) {
    SoundManager& sm = fresh();
    sm.PlayBgm(0);
    sm.PlaySe(SoundType::Magnet, true);
    sm.PlaySe(SoundType::Start);
    ASSERT_TRUE(dev->musicPlaying());

    sm.IsOpenBGM(false);  // one switch: the same as switching effects off
    EXPECT_FALSE(sm.IsOpenSe());
    EXPECT_FALSE(dev->musicPlaying());
    EXPECT_EQ(playing(sm), 0u);
    EXPECT_EQ(sm.ses[0]->clip()->name(), SoundType::Magnet);  // clips stay set

    sm.IsOpenSe(true);
    EXPECT_TRUE(dev->musicPlaying());
    EXPECT_EQ(dev->count("sounds/bgm0"), 2u);  // started again from its beginning
    // The magnet loop was cut by the switch and is not resumed, so its one start is the first.
    EXPECT_EQ(dev->count(SoundType::Magnet), 1u);
    EXPECT_EQ(playing(sm), 0u);
}

TEST_F(SoundManagerTest, SeparateSwitchesLeaveEachOtherAlone) {
    SoundManager& sm = fresh(false);
    sm.PlayBgm(0);
    sm.IsOpenBGM(false);
    EXPECT_FALSE(dev->musicPlaying());
    sm.PlaySe(SoundType::Start);
    EXPECT_EQ(playing(sm), 1u);
    sm.PlayBgm(0);  // music off: remembered, not played
    // Still the one start from before the switch went off.
    EXPECT_EQ(dev->count("sounds/bgm0"), 1u);

    sm.IsOpenBGM(true);
    EXPECT_TRUE(dev->musicPlaying());
    sm.IsOpenSe(false);
    EXPECT_TRUE(dev->musicPlaying());
    EXPECT_EQ(playing(sm), 0u);
    EXPECT_TRUE(sm.IsOpenBGM());
}

TEST_F(SoundManagerTest, NumberedSoundsComeFromThePlayerAndAMissingOneIsReportedOnce) {
    SoundManager& sm = fresh();
    ZelSoundPlayer zel;
    EXPECT_EQ(zel.GetBGM(0)->name(), "sounds/bgm0");
    EXPECT_EQ(zel.GetSound(0)->name(), "sounds/0");
    EXPECT_FALSE(zel.IsCannotDelaySe(0));

    sm.PlaySe(int32_t{0});  // the screens' default button sound
    EXPECT_EQ(dev->count("sounds/0"), 1u);

    Log::clearErrors();
    sm.PlaySe("se/no such sound");
    sm.PlaySe("se/no such sound");
    sm.PlaySe(int32_t{404});
    // Only the button sound reached the backend. Three failed requests give two errors, as the
    // repeated name is reported the first time only.
    EXPECT_EQ(dev->plays.size(), 1u);
    ASSERT_EQ(Log::errorCount(), 2u);
    EXPECT_EQ(Log::errors()[0], "找不到资源：se/no such sound");
    EXPECT_EQ(Log::errors()[1], "找不到资源：sounds/404");
    Log::clearErrors();
}
