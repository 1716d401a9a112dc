#pragma once
// Switches that decide which hits kill the ball and which only cost blocks.
// Init, run once at start-up, retunes the growth rule of ActorData.
#include "game/frame/Single.h"

class ActorExtCtrlData : public Single<ActorExtCtrlData> {
public:
    ~ActorExtCtrlData() override;

    bool crashObDead = false;
    bool crashHillDead = true;
    bool crashGunShiDead = true;
    bool crashShiBiDead = false;
    bool crashSliderDead = false;
    bool crashDieLuoDead = false;
    bool hasBiggerEff = false;
    bool hasMaxEff = true;
    bool sustainBigger = true;
    float crashFlyGunShi = 10;
    float crashFlyChuizi = 10;
    float crashHillNoDeadSize = 10;

    void Init();
};
