#pragma once
// A clean world for the online managers (the fixture's teardown disposes them).
#include "game/net/LoginManager.h"
#include "game/net/RankMananger.h"
#include "game/net/TouristMananger.h"
#include "game/net/ZelServerDataMgr.h"
#include "support/Fixture.h"

class NetTest : public WorldTest {};
