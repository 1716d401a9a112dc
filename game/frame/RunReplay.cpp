/*
 * Plays a run log through the game's own code and confirms its score if the replay ends the same
 * way. buildWorld sets up the scene and the managers without the screens; play then resets the
 * game from the log's seed and decks, hands over each frame's events and runs one logic step per
 * frame. A listener notes every death, and after the loop the last death's frame and score and the
 * number of deaths are compared with the log. Any mismatch leaves a reason in the result's error.
 */
#include "game/frame/RunReplay.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Assets.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/WorldBend.h"
#include "engine/scene/Scene.h"
#include "game/anim/Laya.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorExtCtrlData.h"
#include "game/ball/GameInput.h"
#include "game/device/ShakeManager.h"
#include "game/device/SoundManager.h"
#include "game/frame/ContentVersion.h"
#include "game/frame/EventBroader.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/frame/SimTrace.h"
#include "game/frame/UpdateComponent.h"
#include "game/progress/ItemManager.h"
#include "game/progress/MoneyMananger.h"
#include "game/progress/SkinManager.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/GlomerMgr.h"
#include "game/track/IGameScene.h"
#include "game/track/LvlEnums.h"
#include "game/track/LvlMgr.h"
#include "game/track/LvlMoudoul.h"

namespace {

// The parts of the main scene that belong to the screens, the ads or the entry itself.
bool simPart(const nlohmann::json& node) {
    const std::string prefab = node.value("prefab", "");
    if (prefab == "prefabs/ui") return false;
    // One such component drops the whole top-level node. A node without a component list is kept.
    if (const auto it = node.find("components"); it != node.end() && it->is_array()) {
        for (const auto& c : *it) {
            const std::string type = c.value("type", "");
            if (type == "GlomerEntry" || type == "AdmobAdsHelper") return false;
        }
    }
    return true;
}

// Decks that a log gives must be the level file's own, each class's modules in some order:
// a log cannot choose an easier track.
bool decksFit(LvlMgr::DeckSet& decks) {
    // Classes count from 1, so entry 0 is not compared. The resize also changes the caller's set:
    // a class that the log leaves out becomes an empty deck, which fits if the level file has no
    // modules for that class either. The groups must be loaded by now, so play calls this after
    // buildWorld.
    const size_t classes = static_cast<size_t>(HardType::Max) + 1;
    if (decks.size() > classes) return false;
    decks.resize(classes);
    const auto& groups = GlomerMgr::inst().lvlHards;
    for (size_t h = 1; h < classes; ++h) {
        std::vector<int32_t> own;
        if (h < groups.size()) {
            // A deck holds a module's id plus one: id 3 stands there as 4. Modules with id 0 do
            // not belong in a deck.
            for (const LvlMoudoul* m : groups[h])
                if (m->id != 0) own.push_back(m->id + 1);
        }
        std::vector<int32_t> given = decks[h];
        // Both sides are sorted as copies, so the log's order is kept for the replay. Equal sorted
        // lists mean the same modules the same number of times; a repeated or dropped one fails.
        std::sort(own.begin(), own.end());
        std::sort(given.begin(), given.end());
        if (given != own) return false;
    }
    return true;
}

// Null while there is no scene manager, or when its actor is not an Actor; the callers test for
// it.
Actor* ball() {
    return GameSceneMgr::exists() ? dynamic_cast<Actor*>(GameSceneMgr::inst().actor.get())
                                  : nullptr;
}

// Where the ball and the world stand as the ball dies (it leaves the scene right after).
std::string deathState() {
    const Actor* a = ball();
    if (!a || !a->ballGo || !a->actorGo()) return {};
    const Node* world = a->sceneRoot();
    const glm::vec3 at = a->actorGo()->position();
    const glm::vec3 w = world ? world->position() : glm::vec3(0.f);
    const glm::vec3 size = a->ballGo->lossyScale();
    char buf[384];
    // %a writes floats in hexadecimal without rounding, so two replays that differ in the last bit
    // of a position give different text.
    std::snprintf(buf, sizeof buf, "ball %a %a %a world %a %a %a scale %a %a %a", at.x, at.y, at.z,
                  w.x, w.y, w.z, size.x, size.y, size.z);
    return buf;
}

}  // namespace

bool RunReplay::buildWorld(std::string& error) {
    const auto text = Assets::readFile((Assets::root() / "scenes/main.json").string());
    // Parsing without exceptions gives a discarded value for broken JSON, and an unreadable file
    // gives null. Neither is an array, so the one test below catches both.
    const nlohmann::json all =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!all.is_array()) {
        error = "the main scene cannot be read";
        return false;
    }
    // The entry's node comes first in the scene, and its update first in every frame: this
    // node stands in its place (revives of a script's TEST_REVIVE happen there).
    Scene::get().createNode("replay")->addComponent<UpdateComponent>();
    nlohmann::json sim = nlohmann::json::array();
    for (const auto& node : all)
        if (node.is_object() && simPart(node)) sim.push_back(node);
    Scene::get().buildFromJson(sim, nullptr, "scenes/main.json");

    // The managers as the entry makes them, but for the screens, the server link and the ads.
    Laya::Init();
    ItemManager::inst().Init();
    ActorExtCtrlData::inst().Init();
    for (int32_t id : {SkinManager::GetSkinItemId(SkinType::None, 0),
                       SkinManager::GetSkinItemId(SkinType::Eff, 0)}) {
        // Each of the two items is added if none is held, before SkinManager's Init runs below.
        if (ItemManager::inst().GetItemCount(id) == 0) ItemManager::inst().AddItem(id, 1, true);
    }
    SoundManager::inst().Init(nullptr, true);
    MoneyMananger::inst().Init(3, false, "");
    SkinManager::inst().Init();
    Node* resources = Scene::get().findByName("resources");
    Node* scene = Scene::get().findByName("scene");
    if (!resources || !scene) {
        error = "the main scene has no track";
        return false;
    }
    GlomerEntry::gameMgr = std::make_unique<GameMgr>();
    GlomerEntry::curveCtrl = Scene::get().findComponent<WorldBend>();
    // The provider has to be set before IGameScene::get() is used below, and makeActor before
    // Init, so that both are in place when the scene starts.
    IGameScene::Provide([] { return static_cast<IGameScene*>(&GameSceneMgr::inst()); });
    Node* camParent = Scene::get().findByName("camParent");
    // A scene without camParent or fog does not fail here; Init is handed a null fog.
    Node* fog = camParent ? camParent->findChild("fog") : nullptr;
    GlomerMgr::inst();
    GameSceneMgr::inst().makeActor = [] { return std::make_unique<Actor>(); };
    IGameScene::get()->Init(scene, resources, fog);
    ShakeManager::inst().Init(true);
    return true;
}

RunReplay::Result RunReplay::play(const RunLog& log, std::chrono::milliseconds budget) {
    Result r;
    // The mode and the content version are compared before any world is built. With other level
    // data or tables the same inputs would give another run, so a mismatch is refused instead of
    // replayed.
    if (log.mode != RunLog::kModeEndless) {
        r.error = "not an endless run";
        return r;
    }
    if (log.content != ContentVersion::current()) {
        r.error =
            "content version " + log.content + " is not the server's " + ContentVersion::current();
        return r;
    }
    if (!buildWorld(r.error)) return r;
    SimTrace::install();
    GameMgr& game = *GlomerEntry::gameMgr;
    // A copy, because decksFit resizes its argument and the log is const. An empty set means fresh
    // decks and needs no check.
    LvlMgr::DeckSet decks = log.decks;
    if (!decks.empty() && !decksFit(decks)) {
        r.error = "the run's decks are not the level file's";
        return r;
    }

    int64_t frame = 0;
    int32_t deaths = 0, revives = 0;
    // Holds the first revive that did not fit; later ones may just follow from it.
    std::string fault;
    // Frame, score and state are overwritten at each death, so the last one counts. `frame` is
    // captured by reference and gives the loop's current value. The state is read here, while the
    // ball is still in the scene.
    EventBroader::inst().AddEvent(Actor::OnDead, EventBroader::Listener([&](const std::any&) {
                                      ++deaths;
                                      r.deathFrame = frame;
                                      r.score = game.score;
                                      r.state = deathState();
                                      // What the entry does at a death (the screens aside).
                                      game.isPlay = false;
                                      EventBroader::inst().BroadEvent(GameMgr::OnGameOver, false);
                                  }));

    const auto step = [] {
        Time::beginFrame();
        Input::beginFrame();
    };
    // The game's start: a level run is laid out while the home view shows.
    game.user.lvl = log.lvl;
    game.mode = GameMgr::ModeType::Lvl;
    // This step and its layout come before the log's frame 0 and are not counted in framesRun.
    step();
    game.reset();
    Engine::get().logicStep();

    const auto began = std::chrono::steady_clock::now();
    size_t next = 0;
    const auto revive = [&] {
        Actor* a = ball();
        // A revive while the ball lives means that the replay has left the recorded run. It is
        // noted and not carried out, and the loop goes on; the reason is reported at the end.
        if (!a || !a->isDead) {
            if (fault.empty())
                fault = "a revive at frame " + std::to_string(frame) + " while the ball lives";
            return;
        }
        ++revives;
        a->revive();
    };
    // The events of this frame that come from the entry's update.
    std::vector<const RunLog::Event*> inUpdate;
    if (UpdateComponent* driver =
            Scene::get().findByName("replay")->getComponent<UpdateComponent>()) {
        // Runs inside logicStep, where the recorded revive happened. The list is cleared so that a
        // revive is not repeated in the next frame. Its pointers stay valid because log.events
        // does not change during the replay.
        driver->DoUpdate = [&] {
            for (const RunLog::Event* e : inUpdate)
                if (e->kind == RunLog::Event::Kind::ReviveInUpdate) revive();
            inUpdate.clear();
        };
    }
    // The end frame itself is run, since the death falls in it: an end at 1400 takes 1401 frames.
    for (frame = 0; frame <= log.endFrame; ++frame) {
        step();
        if (frame == 0) {
            // The endless run's reset, from the log's seed and decks.
            Random::seed(log.seed);
            // The decks must be in place before the reset, which shuffles them; null has them
            // dealt anew. The seed is set after the level layout above, so numbers drawn there do
            // not shift the run's own.
            LvlMgr::inst().endless_lvlInt =
                decks.empty() ? nullptr : std::make_shared<LvlMgr::DeckSet>(decks);
            game.mode = GameMgr::ModeType::Endless;
            game.reset();
        }
        // `next` moves forward once through the events, which relies on their frame order. Several
        // events of one frame are handed over in the order in which they were logged.
        for (; next < log.events.size() && log.events[next].frame == frame; ++next) {
            const RunLog::Event& e = log.events[next];
            switch (e.kind) {
                case RunLog::Event::Kind::Steer:
                    EventBroader::inst().BroadEvent(GameInput::ON_X_CHANGE, e.x);
                    break;
                case RunLog::Event::Kind::Play:
                    // What the in-game screen does when the first drag starts the roll.
                    EventBroader::inst().BroadEvent(GameMgr::OnToGame);
                    game.isPlay = true;
                    if (Actor* a = ball()) a->play();
                    break;
                case RunLog::Event::Kind::Revive:
                    revive();
                    break;
                case RunLog::Event::Kind::ReviveInUpdate:
                    // Not carried out yet: it waits for the driver's DoUpdate in the logic step
                    // below, while a plain revive happens before that step.
                    inUpdate.push_back(&e);
                    break;
            }
        }
        // The frame's inputs are already delivered, so this step works with them in the frame they
        // were logged for.
        Engine::get().logicStep();
        r.framesRun = frame + 1;
        // The clock is read every 256 frames, starting with frame 0, so an overrun can be noticed
        // up to 255 frames late.
        if ((frame & 255) == 0 && std::chrono::steady_clock::now() - began > budget) {
            r.error = "the replay ran past its time budget";
            break;
        }
    }
    // Covers the replay loop, not the building of the world, and is set on a timeout too.
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!r.error.empty()) return r;
    if (!fault.empty()) {
        // A misplaced revive is reported first, as the mismatches below may just be its result.
        r.error = fault;
    } else if (deaths == 0) {
        r.error = "the replay does not die";
    } else if (r.deathFrame != log.endFrame) {
        r.error = "the replay dies at frame " + std::to_string(r.deathFrame) + ", not " +
                  std::to_string(log.endFrame);
    } else if (deaths != revives + 1) {
        // Every death but the last must be followed by a revive, so two revives need three deaths.
        // This catches a run that ends on the right frame but had a death in between that the log
        // does not know.
        r.error = "the replay dies " + std::to_string(deaths) + " times with " +
                  std::to_string(revives) + " revives";
    } else if (r.score != log.score) {
        r.error =
            "the replay scores " + std::to_string(r.score) + ", not " + std::to_string(log.score);
    } else {
        // Set in this branch alone, when the death's frame, the number of deaths and the score all
        // agree with the log.
        r.confirmed = true;
    }
    return r;
}
