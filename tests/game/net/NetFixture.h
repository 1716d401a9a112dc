#pragma once
// A clean world plus fresh online managers (their singletons outlive a test otherwise).
#include "game/net/LoginManager.h"
#include "game/net/RankMananger.h"
#include "game/net/TouristMananger.h"
#include "game/net/ZelServerDataMgr.h"
#include "support/Fixture.h"

class NetTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        disposeManagers();
    }
    void TearDown() override {
        disposeManagers();
        WorldTest::TearDown();
    }
    static void disposeManagers() {
        if (LoginManager::exists()) LoginManager::inst().Dispose();
        if (ZelServerDataMgr::exists()) ZelServerDataMgr::inst().Dispose();
        if (TouristMananger::exists()) TouristMananger::inst().Dispose();
        if (RankMananger::exists()) RankMananger::inst().Dispose();
    }
};
