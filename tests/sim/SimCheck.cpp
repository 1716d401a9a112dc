// The simulation library on its own: this program links glomer_sim and
// nothing of the desktop (no SDL, GL, audio or curl; check_links.cmake reads
// its needed libraries), and rolls a ball down a short track of pieces on the
// null backends until it dies on a boulder.
// Exit code 0 when the run ends as it does in the game.
#include <cstdio>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Backends.h"
#include "engine/scene/Scene.h"
#include "game/anim/Laya.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorExtCtrlData.h"
#include "game/frame/EventBroader.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/track/GameSceneMgr.h"

namespace {

Node* piece(Node* root, const char* name, float z) {
    Node* n = Scene::get().createNode(name, root);
    n->setLocalPosition({0.f, 0.3f, z});
    n->addComponent<BoxCollider>()->size = {0.4f, 0.6f, 0.2f};
    return n;
}

}  // namespace

int main() {
    Settings::get().open(":memory:");
    Laya::Init();
    ActorExtCtrlData::inst().Init();
    GlomerEntry::gameMgr = std::make_unique<GameMgr>();
    GlomerEntry::gameMgr->isPlay = true;
    Node* root = Scene::get().createNode("scene");
    GameSceneMgr::inst().scene = root;

    Node* go = Scene::get().createNode(Actor::kActorToken);
    Scene::get().createNode("model", go)->setLocalPosition({0.f, 0.15f, 0.f});
    Scene::get().createNode("eff_noRotation", go);
    auto* sphere = go->addComponent<SphereCollider>();
    sphere->radius = 0.15f;
    sphere->center = {0.f, 0.15f, 0.f};
    go->addComponent<Body>();

    int deaths = 0;
    EventBroader::inst().AddEvent(
        Actor::OnDead, EventBroader::Listener([&](const std::any&) { ++deaths; }));
    auto ball = std::make_unique<Actor>();
    ball->attach(go);
    piece(root, "gunqiu", 8.f);
    ball->play();

    int frames = 0;
    for (; frames < 600 && deaths == 0; ++frames) {
        Time::beginFrame();
        Input::beginFrame();
        Engine::get().logicStep();
    }
    const float travelled = -root->position().z;
    const bool ok = !Backends::desktop() && deaths == 1 && ball->isDead && travelled > 7.f &&
                    Log::errorCount() == 0;
    std::printf("{\"frames\": %d, \"travelled\": %.3f, \"deaths\": %d, "
                "\"desktopBackends\": %s, \"errors\": %lld}\n",
                frames, travelled, deaths,
                Backends::desktop() ? "true" : "false",
                static_cast<long long>(Log::errorCount()));
    ball.reset();
    GlomerEntry::gameMgr.reset();
    Scene::get().clear();
    Settings::get().close();
    return ok ? 0 : 1;
}
