#include "game/ball/ActorExtCtrlData.h"

#include "game/ball/ActorData.h"

ActorExtCtrlData::~ActorExtCtrlData() {
    // The growth rule belongs to this table: it goes back with it.
    ActorData::RestoreTuning();
}

void ActorExtCtrlData::Init() {
    if (!sustainBigger) return;
    // A slow steady growth up to twice the start size; from there hills,
    // boulders and falling blocks are no longer deadly.
    ActorData::MAX_SIZE = 2.0f;
    crashFlyGunShi = ActorData::MAX_SIZE;
    crashFlyChuizi = ActorData::MAX_SIZE;
    crashHillNoDeadSize = ActorData::MAX_SIZE;
    ActorData::BIGGER_COUNT = 20;
    ActorData::BIGGER_SIZE = 1.02f;
}
