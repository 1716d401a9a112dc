// The simulation library on its own: this program links glomer_sim and
// nothing of the desktop (no SDL, GL, audio or curl; check_links.cmake reads
// its needed libraries), and rolls a ball down a short track of pieces on the
// null backends, steered left and right, until it dies on a boulder and its
// death animation has played. It prints the final state exactly (hexadecimal
// floats), so that builds for two machines can be compared bit for bit
// (scripts/cross-arm64.sh). Exit code 0 when the run ends as it does in the game.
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
#include "game/ball/GameInput.h"
#include "game/frame/EventBroader.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/track/GameSceneMgr.h"

namespace {

Node* piece(Node* root, const char* name, float z) {
    Node* n = Scene::get().createNode(name, root);
    n->setLocalPosition({0.f, 0.3f, z});
    n->addComponent<BoxCollider>()->setSize({0.4f, 0.6f, 0.2f});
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
    sphere->setRadius(0.15f);
    sphere->setCenter({0.f, 0.15f, 0.f});
    go->addComponent<Body>();

    int deaths = 0;
    EventBroader::inst().AddEvent(Actor::OnDead,
                                  EventBroader::Listener([&](const std::any&) { ++deaths; }));
    auto ball = std::make_unique<Actor>();
    ball->attach(go);
    piece(root, "gunqiu", 8.f);
    ball->play();

    const auto frame = [] {
        Time::beginFrame();
        Input::beginFrame();
        Engine::get().logicStep();
    };
    int frames = 0;
    for (; frames < 600 && deaths == 0; ++frames) {
        // A finger swept left and right (a triangle wave, so nothing but the
        // game's own arithmetic decides where the ball goes).
        const int phase = frames % 40;
        const float x = static_cast<float>(phase < 20 ? phase - 10 : 30 - phase) * 0.35f;
        EventBroader::inst().BroadEvent(GameInput::ON_X_CHANGE, x);
        frame();
    }
    const int deathFrame = frames;
    for (int i = 0; i < 180; ++i, ++frames) frame();  // the death animation
    const glm::vec3 world = root->position();
    const glm::vec3 at = go->position();
    const glm::vec3 size = ball->ballGo->lossyScale();
    const bool ok = !Backends::desktop() && deaths == 1 && ball->isDead && -world.z > 7.f &&
                    Log::errorCount() == 0;
    std::printf(
        "{\"deathFrame\": %d, \"frames\": %d, \"world\": [\"%a\", \"%a\", \"%a\"], "
        "\"ball\": [\"%a\", \"%a\", \"%a\"], \"scale\": [\"%a\", \"%a\", \"%a\"], "
        "\"deaths\": %d, \"desktopBackends\": %s, \"errors\": %lld}\n",
        deathFrame, frames, world.x, world.y, world.z, at.x, at.y, at.z, size.x, size.y, size.z,
        deaths, Backends::desktop() ? "true" : "false", static_cast<long long>(Log::errorCount()));
    ball.reset();
    GlomerEntry::gameMgr.reset();
    Scene::get().clear();
    Settings::get().close();
    return ok ? 0 : 1;
}
