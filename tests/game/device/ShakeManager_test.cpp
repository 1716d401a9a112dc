/*
 * Drives ShakeManager and reads the effect from counters kept by Vibration, comparing the request
 * count before and after a call. The on/off switch is stored in Settings, and calling Init again
 * stands for a restart.
 */
#include "game/device/ShakeManager.h"

#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/platform/Vibration.h"
#include "support/Fixture.h"

class ShakeManagerTest : public WorldTest {};

TEST_F(ShakeManagerTest, TheSwitchGatesEveryVibrationAndSurvivesARestart) {
    ShakeManager& sm = ShakeManager::inst();
    sm.Init(true);
    EXPECT_TRUE(sm.IsOpenShake());  // first launch: on

    int64_t before = Vibration::requests();
    sm.Shake(100);
    EXPECT_EQ(Vibration::requests(), before + 1);
    EXPECT_EQ(Vibration::lastMillis(), 100);
    sm.Shake();
    EXPECT_EQ(Vibration::lastMillis(), Vibration::kDefaultMillis);

    sm.IsOpenShake(false);
    EXPECT_EQ(Settings::get().getInt("Glomer_IsOpenShake", -1), 0);
    // Taken again because the calls above already raised the count; both forms of Shake must now
    // leave it alone.
    before = Vibration::requests();
    sm.Shake(500);
    sm.Shake();
    EXPECT_EQ(Vibration::requests(), before);

    sm.Init(true);  // the next launch reads the stored switch, not the default
    EXPECT_FALSE(sm.IsOpenShake());
    sm.IsOpenShake(true);
    sm.Shake(10);
    EXPECT_EQ(Vibration::requests(), before + 1);
    EXPECT_EQ(Vibration::lastMillis(), 10);
}

TEST_F(ShakeManagerTest, TheVibratorIgnoresEmptyAndShortensAbsurdLengths) {
    const int64_t before = Vibration::requests();
    Vibration::vibrate(0);
    Vibration::vibrate(-5);
    EXPECT_EQ(Vibration::requests(), before);
    // The low 32 bits of 2^40 are all zero, so narrowing before the clamp would turn this into an
    // empty request.
    Vibration::vibrate(int64_t{1} << 40);
    EXPECT_EQ(Vibration::lastMillis(), Vibration::kMaxMillis);
}
