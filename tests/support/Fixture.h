#pragma once
// A clean world for each test: the app's one teardown (every singleton and
// global the last test created), as the engine's shutdown runs it, an empty
// scene, the physics and UI systems empty, in-memory settings, clock and input
// at rest.
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Disposers.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AdNetwork.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "game/anim/Laya.h"
#include "game/frame/EventBroader.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { resetWorld(); }
    void TearDown() override { resetWorld(); }

    static void resetWorld() {
        AdNetwork::get().reset();  // as at shutdown: no ad event while the managers go
        Disposers::disposeAll();
        Scene::get().clear();
        Physics::get().clear();
        UiSystem::get().reset();
        Settings::get().open(":memory:");
        Time::reset();
        Input::reset();
        Log::clearErrors();
    }

    // Logic frames as the engine runs them (without platform events or drawing).
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Time::beginFrame();
            Input::beginFrame();
            Engine::get().logicStep();
        }
    }
};
