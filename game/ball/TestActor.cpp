/*
 * Turns "TestActor" events into calls on the ball. The component listens from awake to onDestroy,
 * onEvent picks the control by its text, and each control looks the ball up afresh and does
 * nothing when there is none.
 */
#include "game/ball/TestActor.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ball/Actor.h"
#include "game/ball/Mover.h"
#include "game/frame/EventBroader.h"
#include "game/track/GameSceneMgr.h"

GLOMER_REGISTER_COMPONENT(TestActor)

void TestActor::describe(Fields& f) {
    f.field("mover", mover);
}

void TestActor::awake() {
    EventBroader::inst().AddEvent(kEvent, EventBroader::Listener(this, &TestActor::onEvent));
}

void TestActor::onDestroy() {
    // The broadcaster may no longer exist at this point. The listener is matched by an equal one
    // built from the same object and method.
    if (EventBroader::exists())
        EventBroader::inst().RemoveEvent(kEvent, EventBroader::Listener(this, &TestActor::onEvent));
}

Actor* TestActor::actor() {
    if (Mover* m = mover.get()) {
        if (m->actor) return m->actor;
    }
    // The ball's node comes from a pool at run time: the scene cannot name it.
    if (GameSceneMgr::exists()) return dynamic_cast<Actor*>(GameSceneMgr::inst().actor.get());
    return nullptr;
}

void TestActor::PlayEnd() {
    if (Actor* a = actor()) a->playEndAni(nullptr);
}

void TestActor::PlayStart() {
    if (Actor* a = actor()) a->playStartAni();
}

void TestActor::PlayFlaser() {
    if (Actor* a = actor()) a->beFlaser(true, 0.f, 0.f, 0.f);
}

void TestActor::onEvent(const std::any& what) {
    // The payload must be exactly a std::string; anything else, a const char* included, gives null
    // and is ignored.
    const std::string* w = std::any_cast<std::string>(&what);
    if (!w) return;
    if (*w == "PlayEnd")
        PlayEnd();
    else if (*w == "PlayStart")
        PlayStart();
    else if (*w == "PlayFlaser")
        PlayFlaser();
    else
        Log::error("TestActor: no control '{}'", *w);
}
