#pragma once
// A clean world for each test: empty scene, in-memory settings, clock and
// input at rest, fresh broadcaster and timer.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "game/anim/Laya.h"
#include "game/frame/EventBroader.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { resetWorld(); }
    void TearDown() override { resetWorld(); }

    static void resetWorld() {
        Scene::get().clear();
        Laya::Reset();
        if (EventBroader::exists()) EventBroader::inst().Dispose();
        Settings::get().open(":memory:");
        Time::reset();
        Input::reset();
        Log::clearErrors();
    }

    // One logic frame without platform or render steps.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Time::beginFrame();
            Input::beginFrame();
            Scene::get().startAndUpdate();
            Scene::get().lateUpdate();
            Scene::get().flushDestroyed();
        }
    }
};
