/*
 * Takes the authored scene apart into template lists and pooled effects, then uses them to reset
 * ball, camera and track for a run, to dress the ball and to play short effects. Init has to come
 * first: it moves the templates into the inactive srcPool, hangs their groups under the scene node
 * and creates viewMgr, which later resets go through. ResetDisplay readies ball and camera before
 * resetScene resets the level and the view. Ball and effects come from a shared node pool, where a
 * string token names the pool a node is taken from and given back to.
 */
#include "game/track/GameSceneMgr.h"

#include <iterator>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/anim/Laya.h"
#include "game/ball/CameraFollower.h"
#include "game/device/AssetManager.h"
#include "game/progress/ItemManager.h"
#include "game/progress/SkinManager.h"
#include "game/track/LvlMgr.h"
#include "game/track/RundleNodePoolManager.h"
#include "game/track/SceneViewMgr.h"
#include "game/track/WeatherMgr.h"
#include "game/track/objects/CoinCollectMechine.h"
#include "game/track/objects/CoinComponent.h"
#include "game/track/objects/DyObstaticComponent.h"
#include "game/track/objects/EndPointComponent.h"
#include "game/track/objects/HillComponent.h"
#include "game/track/objects/HoleComponent.h"
#include "game/track/objects/ObstacleComponent.h"
#include "game/track/objects/RampComponent.h"
#include "game/track/objects/RillComponent.h"
#include "game/track/objects/SceneObjComponent.h"
#include "game/track/objects/SliderComponent.h"
#include "game/track/objects/ToolRotateComponent.h"

namespace {

// Init, the play methods and stopEnterScene must name the same pool for an effect, so its token is
// written once here.
const std::string kEffBig = "eff_big";
const std::string kEffHalf = "eff_half";
const std::string kEffEnterScene = "eff_enterScene";
const std::string kActor = "actor_1";

template <class T>
void addKind(Node& n) {
    n.getOrAddComponent<T>();
}

template <class T>
bool has(const Node& n) {
    return n.getComponent<T>() != nullptr;
}

// takeTemplates adds the SceneObjComponent before it calls this, so the lookup below finds one.
void setUpCoin(Node& n) {
    CoinComponent* coin = n.getOrAddComponent<CoinComponent>();
    n.getComponent<SceneObjComponent>()->coin = coin;
}

struct KindRow {
    PieceKind kind;
    const char* token;
    const char* group;
    // True puts an empty entry at index 0, so the group's first template is entry 1. Coin alone
    // counts from 0.
    bool firstIsEmpty;
    bool byChance;
    // Run once on each template as it is taken, so pieces cloned from it need no set-up of this
    // sort. Null when nothing is to be added.
    void (*setUp)(Node&);
    const char* armed;
    // Tests a node for the component named by armed. DyObstacle has this test but no setUp, so its
    // component is not added here.
    bool (*hasArmed)(const Node&);
};

// The kinds of track piece, in the order their templates are taken from "resources".
constexpr KindRow kKinds[] = {
    {PieceKind::Road, "road", "scenes/roads", true, false, nullptr, nullptr, nullptr},
    {PieceKind::Coin, "coin", "coins", false, false, setUpCoin, nullptr, nullptr},
    {PieceKind::Decorate, "decorate", "trees", true, true, nullptr, nullptr, nullptr},
    {PieceKind::Obstacle, "ob", "obs", true, false, addKind<ObstacleComponent>, "ObstacleComponent",
     has<ObstacleComponent>},
    {PieceKind::DyObstacle, "dyob", "dyobs", true, false, nullptr, "DyObstaticComponent",
     has<DyObstaticComponent>},
    {PieceKind::Broken, "broken", "brokens", true, false, nullptr, nullptr, nullptr},
    {PieceKind::Tool, "tool", "tools", true, true, addKind<ToolRotateComponent>, nullptr, nullptr},
    {PieceKind::Ramp, "ramp", "ramps", true, false, addKind<RampComponent>, "RampComponent",
     has<RampComponent>},
    {PieceKind::End, "end", "endPoints", true, false, addKind<EndPointComponent>, nullptr, nullptr},
    {PieceKind::Slider, "slider", "sliders", true, false, addKind<SliderComponent>,
     "SliderComponent", has<SliderComponent>},
    {PieceKind::Hill, "hill", "hills", true, false, addKind<HillComponent>, "HillComponent",
     has<HillComponent>},
};
static_assert(std::size(kKinds) == kPieceKinds, "every kind of track piece has a row");

}  // namespace

// Constructor and destructor are defined here, where SceneViewMgr is a complete type; the header
// only declares it, and unique_ptr needs the full type to delete it.
GameSceneMgr::GameSceneMgr() = default;
GameSceneMgr::~GameSceneMgr() = default;

namespace {
// A null result does not stop the set-up: takeTemplates turns it into an empty list.
Node* group(Node* resources, const char* path) {
    Node* g = resources ? resources->find(path) : nullptr;
    if (!g) Log::error("scene: resources/{} is missing; its kind has no templates", path);
    return g;
}
}  // namespace

GameSceneMgr::Templates GameSceneMgr::takeTemplates(Node* group, void (*setUp)(Node&)) {
    Templates out;
    if (!group) return out;
    const size_t count = group->childCount();
    for (size_t i = 0; i < count; ++i) {
        // Index 0 each time, because moving a child out shifts the rest down. With three children
        // the loop takes child 0 three times; using i would skip the second. The count is read
        // beforehand since it shrinks along the way.
        Node* t = group->child(0);
        if (!t) break;
        t->setParent(srcPool.get(), true);
        t->getOrAddComponent<SceneObjComponent>();
        if (setUp) setUp(*t);
        out.emplace_back(t);
    }
    // Placed pieces hang under the group with track coordinates.
    group->setParent(scene.get());
    // An offset, turn or scale left over from the authored scene would displace every piece placed
    // under the group.
    group->setLocalPosition({0.f, 0.f, 0.f});
    group->setLocalRotation({1.f, 0.f, 0.f, 0.f});
    group->setLocalScale({1.f, 1.f, 1.f});
    return out;
}

namespace {
// Turns {a, b} into {empty, a, b}. A missing group still gives one entry, which is why Init tests
// for a size above 1 before it reads entry 1.
GameSceneMgr::Templates withEmptyFirst(GameSceneMgr::Templates list) {
    list.insert(list.begin(), Ref<Node>());
    return list;
}
}  // namespace

// The order of steps matters. srcPool and scene must be set before takeTemplates, which moves
// nodes under both, and the templates must be in their lists before viewMgr makes pieces ahead of
// play.
void GameSceneMgr::Init(Node* sceneNode, Node* resources, Node* fog) {
    if (isInit) return;
    Scene& world = Scene::get();
    if (!bownCoinPar) {
        Node* n = world.createNode("bownCoinPar");
        world.setPersistent(*n);
        // Every block of a full shell may be in the air at once.
        n->reserveChildren(2 * static_cast<size_t>(CoinCollectMechine::MAX_COUNT + 1));
        bownCoinPar = n;
    }
    WeatherMgr::inst().Init();
    // Set even if nodes turn out to be missing further down: those are logged and left empty, and
    // a second call does not try again.
    isInit = true;
    fogGo = fog;
    fogRender = fog ? fog->getComponent<MeshRenderer>() : nullptr;

    Node* pool = world.createNode("srcPool");
    pool->setActive(false);
    srcPool = pool;

    if (Node* rig = world.findByName("camParent")) {
        cameraParent = rig;
        camera = rig->findChild("camera");
        // The authored pose is kept so that ResetDisplay can put the rig back after a run has
        // moved it.
        cameraStartPos = rig->position();
        cameraStartRot = rig->eulerAngles();
    } else {
        Log::error("scene: no camParent; the camera is not reset between runs");
    }

    viewMgr = std::make_unique<SceneViewMgr>(*this);
    scene = sceneNode;
    if (!sceneNode) Log::error("scene: no node named scene; nothing can be placed");

    Node* actors = group(resources, "actors");
    actorSrcs = withEmptyFirst(takeTemplates(actors, nullptr));
    if (actorSrcs.size() > 1) startPos = actorSrcs[1]->position();

    if (Node* effs = group(resources, "effs")) {
        brokenBigEff = effs->findChild("FX_QZT_BlockDie_L");
        brokenBigHalf = effs->findChild("FX_QZT_BlockDie_S");
        smokenEnterScene = effs->findChild("FX_QZT_Smoke");
        effs->setParent(scene.get(), true);
        effs->setPosition({0.f, 0.f, 0.f});
        effP = effs;
        auto& pools = Rundle::NodePoolManager::inst();
        const std::pair<Ref<Node>*, const std::string*> effects[] = {
            {&brokenBigEff, &kEffBig},
            {&brokenBigHalf, &kEffHalf},
            {&smokenEnterScene, &kEffEnterScene}};
        for (const auto& [node, token] : effects) {
            if (Node* e = node->get()) {
                // The authored node itself goes into the pool, so the first play can use it
                // instead of a clone.
                pools.ReturnGoPool(e, *token);
                pools.reserve(*token, 8);
                // Its give-back timer and its particles' room are readied now rather than at
                // its first play. (A second one shown while the first still plays is a clone
                // made then, as ever: made ahead, it would draw other particles.)
                if (Laya::hasTimer()) Laya::timer().prepare(e);
                for (ParticleSystem* ps : e->getComponentsInChildren<ParticleSystem>(true))
                    ps->reserveParticles();
            } else
                Log::error("scene: effect for '{}' is missing under effs", *token);
        }
    }

    initKinds(resources);

    coinComs.clear();
    initSkinSlots();

    // Switched off after the groups have been moved under the scene node; otherwise the placed
    // pieces would be hidden with it.
    if (resources) resources->setActive(false);
    installSkinHandler();
    viewMgr->prepareKeys();
    const size_t warmed = viewMgr->prewarm();
    // Every component could be live at once; a module's worth comes alive in one update.
    Scene& all = Scene::get();
    // Counted after prewarm, so the pieces made ahead are included. With 2000 components this asks
    // for 2000 live places and 500 for one update.
    all.reserveLive(all.componentCount(), all.componentCount() / 4);
    size_t colliders = 0;
    for (const auto& root : all.roots())
        colliders += root->getComponentsInChildren<Collider>(true).size();
    Physics::get().reserve(colliders);
    Log::info("track: {} pooled pieces made ahead of play", warmed);
}

// Fills the table entries that the header's references, such as roadP and roadSrcs, are bound to,
// so those names show the result without a further step.
void GameSceneMgr::initKinds(Node* resources) {
    for (const KindRow& row : kKinds) {
        PieceKindInfo& info = piece(row.kind);
        info.token = row.token;
        info.firstIsEmpty = row.firstIsEmpty;
        info.byChance = row.byChance;
        info.armed = row.armed;
        info.hasArmed = row.hasArmed;
        info.parent = group(resources, row.group);
        info.templates = takeTemplates(info.parent.get(), row.setUp);
        if (row.firstIsEmpty) info.templates.insert(info.templates.begin(), Ref<Node>());
        // Has to follow the insertion of the empty entry, since initRoads counts real roads from
        // 1.
        if (row.kind == PieceKind::Road) initRoads();
    }
}

void GameSceneMgr::initRoads() {
    // Every road but the first shows the first road's sides too.
    Node* first = roadSrcs.size() > 1 ? roadSrcs[1].get() : nullptr;
    Node* sideL = first ? first->findChild("sideL") : nullptr;
    Node* sideR = first ? first->findChild("sideR") : nullptr;
    Scene& world = Scene::get();
    // Starts at 2 because entry 0 is empty and entry 1 already owns the sides. With three roads,
    // entries 2 and 3 get the copies.
    for (size_t j = 2; j < roadSrcs.size(); ++j) {
        Node* road = roadSrcs[j].get();
        if (!road) continue;
        if (sideL) world.instantiate(*sideL, road);
        if (sideR) world.instantiate(*sideR, road);
    }
    for (size_t j = 1; j < roadSrcs.size(); ++j) {
        Node* road = roadSrcs[j].get();
        if (!road) continue;
        int32_t holes = 0;
        for (const auto& child : road->children()) {
            if (child->name() == "xiaoHeCol") {
                child->getOrAddComponent<RillComponent>()->reset(nullptr);
            } else if (child->name() == "holeData") {
                // Holes are numbered in child order, from 0 again on each road. Reordering the
                // holeData children of a road therefore changes which number each hole gets.
                child->getOrAddComponent<HoleComponent>()->init(static_cast<int32_t>(j), holes++);
            }
        }
    }
}

void GameSceneMgr::ResetDisplay(int32_t lvl, int32_t mode) {
    if (!isInit) return;
    if (!actor && makeActor) actor = makeActor();
    Node* ball = ballNode();
    if (ball) ball->setActive(true);
    viewMgr->returnPool();
    const int32_t look = currentSkinItemId(SkinType::None);
    const int32_t eff = currentSkinItemId(SkinType::Eff);
    // A ball that already exists is reused with the look and effect it wears, so getActor runs
    // when there is none yet. Later skin changes arrive through onChangeSkin.
    if (!ball) {
        ball = getActor(look, eff);
        ballNode_ = ball;
    }
    if (ball) {
        if (actor) actor->attach(ball);
        ball->setPosition({0.f, 0.f, 0.f});
    }
    if (Node* rig = cameraParent.get()) {
        CameraFollower* follower = rig->getOrAddComponent<CameraFollower>();
        camFollower = follower;
        // The rig goes back to its authored pose before Lock, so the follower does not start from
        // where the last run ended.
        rig->setPosition(cameraStartPos);
        rig->setEulerAngles(cameraStartRot);
        follower->Lock(scene.get());
        follower->setEnabled(true);
    }
    resetScene(1, lvl, mode, false);
    if (actor) actor->playStartAni();
}

// The level state is reset before the view that shows it. Does nothing until Init has made
// viewMgr.
void GameSceneMgr::resetScene(int32_t hard, int32_t lvl, int32_t mode, bool isRevive) {
    if (!viewMgr) return;
    LvlMgr::inst().ResetLvl(hard, lvl, mode, isRevive);
    viewMgr->reset();
}

void GameSceneMgr::ToLoadEndModule(int32_t lvl) {
    if (viewMgr) viewMgr->LoadEndModule(lvl);
}

// Zero and negative types give entry 0, the empty one, so only 1 up to the last index can yield a
// template; larger numbers give null.
Node* GameSceneMgr::getActorSrc(int32_t type) const {
    if (type > 0) {
        return static_cast<size_t>(type) < actorSrcs.size()
                   ? actorSrcs[static_cast<size_t>(type)].get()
                   : nullptr;
    }
    return actorSrcs.empty() ? nullptr : actorSrcs[0].get();
}

Node* GameSceneMgr::getRoadSrc(int32_t type) const {
    if (type < 0 || static_cast<size_t>(type) >= roadSrcs.size()) return nullptr;
    return roadSrcs[static_cast<size_t>(type)].get();
}

// type is the item id of a look, not a template number: the node comes from template 1 whatever
// the look, and only texture and effect differ.
Node* GameSceneMgr::getActor(int32_t type, int32_t effType) {
    Node* src = getActorSrc(1);
    if (!src) {
        Log::error("scene: no ball template under resources/actors");
        return nullptr;
    }
    Node* node = Rundle::NodePoolManager::inst().GetGoFromPool(src, kActor, nullptr);
    if (!node) return nullptr;
    applyBallTexture(*node, lookTexture(type));
    setActorEff(effType, node);
    return node;
}

void GameSceneMgr::removeSelf(Node* tf) {
    // exists() is asked before inst(), so a call made while there is no manager does nothing. The
    // node is parked under srcPool, not handed to the node pool.
    if (!tf || !exists()) return;
    tf->setParent(inst().srcPool.get());
}

void GameSceneMgr::playEff(Node* src, const std::string& token, const glm::vec3& pos) {
    if (!src) return;
    auto& pools = Rundle::NodePoolManager::inst();
    Node* node = pools.GetGoFromPool(src, token, scene.get());
    if (!node) return;
    // Placed before it is played, so that particles start at the new spot and not where the node
    // was last used.
    node->setPosition(pos);
    playEff(node);
    // Back to the pool in 3 s. The node's own timers hold the call (they go with the node),
    // and its pool unit makes it: a bound method, so a hit allocates nothing.
    Rundle::NodePoolUnit* unit = Rundle::NodePoolManager::getUnit(node, token);
    // Only the token's address is stored, so the string must outlive the 3 s. The constants at the
    // top do; a string literal passed as token would make a temporary that is gone when the timer
    // fires.
    unit->backKey = &token;
    Laya::timer().once(3000, node, LayaTimer::Action(unit, &Rundle::NodePoolUnit::giveBack));
}

void GameSceneMgr::playBrokenBigEff(const glm::vec3& pos) {
    // The effect is shifted along z: a block at (1, 0, 20) shows it at (1, 0, 20.8).
    playEff(brokenBigEff.get(), kEffBig, pos + glm::vec3(0.f, 0.f, 0.8f));
}

void GameSceneMgr::playBrokenHalfEff(const glm::vec3& pos) {
    playEff(brokenBigHalf.get(), kEffHalf, pos + glm::vec3(0.f, 0.f, 0.8f));
}

void GameSceneMgr::playEnterScene(const glm::vec3& pos) {
    playEff(smokenEnterScene.get(), kEffEnterScene, pos);
}

void GameSceneMgr::stopEnterScene() {
    // A node given back early keeps its 3 s timer; taken again, its next play sets it anew.
    Rundle::NodePoolManager::inst().ReturnAllObjes(kEffEnterScene);
}

Node* GameSceneMgr::loadTemplate(const std::string& path) {
    // The loader keeps the template (inactive) and logs when there is none.
    return AssetManager::inst().Load<Node>(path);
}

// ---- skins and looks ----

void GameSceneMgr::onChangeSkin(SkinType type, int32_t id) {
    // The handler gets an id counted within its type, while textures and effects are filed under
    // item ids. Types other than Eff and None change nothing on the ball.
    const int32_t itemId = SkinManager::GetSkinItemId(type, id);
    Log::info("change skin");
    if (type == SkinType::Eff)
        setActorEff(itemId, nullptr);
    else if (type == SkinType::None)
        setActorSkin(itemId);
}

// Takes the old effect off, then hangs the new one on the ball. A null go means the current ball.
// An effect sits under the model (child 0) or under eff_noRotation, so both are emptied first,
// whatever the new effect turns out to be.
void GameSceneMgr::setActorEff(int32_t type, Node* go) {
    if (!go) go = ballNode();
    if (!go) return;
    Node* rot = go->findChild("eff_noRotation");
    Node* model = go->child(0);
    if (!model) return;
    auto& pools = Rundle::NodePoolManager::inst();
    auto giveBack = [&](Node* holder) {
        if (!holder || holder->childCount() == 0) return;
        // The first child of a holder is taken to be an effect, and its name rebuilds the pool
        // token.
        Node* eff = holder->child(0);
        pools.ReturnGoPool(eff, "eff_" + eff->name());
    };
    giveBack(model);
    // If eff_noRotation is itself child 0, a second call would take another child from the same
    // holder.
    if (rot != model) giveBack(rot);
    if (type == SkinManager::GetSkinItemId(SkinType::Eff, 0)) return;  // no effect
    const Item* item = ItemManager::inst().GetItem(type);
    if (!item) return;
    const std::string name = std::to_string(type);
    Node* src = loadTemplate("effs/" + name);
    if (!src) return;
    // An item with extends equal to 1 goes under eff_noRotation; if the ball has no such node, the
    // model is used instead.
    Node* parent = item->extends == 1 && rot ? rot : model;
    // The rename keeps the way back working: item 12 is taken under "eff_12" and named "12", from
    // which giveBack forms "eff_12" again.
    if (Node* eff = pools.GetGoFromPool(src, "eff_" + name, parent)) eff->setName(name);
}

int32_t GameSceneMgr::currentSkinItemId(SkinType type) const {
    return SkinManager::inst().GetCurSkinItemId(type);
}

void GameSceneMgr::initSkinSlots() {
    acotrMaterials.clear();
    for (int32_t id : ItemManager::inst().GetItemIdsByType(ItemManager::ItemType::Skin))
        acotrMaterials[id] = nullptr;
}

void GameSceneMgr::installSkinHandler() {
    SkinManager::inst().OnChangeSkin =
        Callback<void(SkinType, int32_t)>(this, &GameSceneMgr::onChangeSkin);
}

std::shared_ptr<Texture> GameSceneMgr::lookTexture(int32_t itemId) {
    // A reference into the map, so the loaded texture stays in its slot and the next call for this
    // id is just a lookup. An id without a slot gets one. If the load gives null, the slot stays
    // empty and the next call tries again.
    std::shared_ptr<Texture>& slot = acotrMaterials[itemId];
    if (!slot) slot = AssetManager::inst().Load<Texture>("mat/" + std::to_string(itemId));
    return slot;
}

void GameSceneMgr::applyBallTexture(Node& ball, const std::shared_ptr<Texture>& tex) {
    Node* model = ball.child(0);
    if (MeshRenderer* r = model ? model->getComponent<MeshRenderer>() : nullptr)
        r->setMainTexture(tex);
}

// Loads the textures of shown ball looks ahead of use. Looks passed over here are still loaded on
// demand by lookTexture.
void GameSceneMgr::LoadSkins() {
    const ItemManager& items = ItemManager::inst();
    for (int32_t id : items.GetItemIdsByType(ItemManager::ItemType::Skin)) {
        // Ids above that of effect 0 are passed over before their item is even looked up.
        if (id > SkinManager::GetSkinItemId(SkinType::Eff, 0)) continue;
        const Item* item = items.GetItem(id);
        if (!item || item->isShow != 1) continue;
        if (SkinManager::GetItemSkinType(id) != static_cast<int32_t>(SkinType::None)) continue;
        acotrMaterials[id] = AssetManager::inst().Load<Texture>("mat/" + std::to_string(id));
    }
}

void GameSceneMgr::setActorSkin(int32_t type) {
    if (Node* ball = ballNode()) applyBallTexture(*ball, lookTexture(type));
}

// Unlike lookTexture this neither loads nor adds a slot, so null can mean an unknown id or a
// texture that is not loaded yet.
std::shared_ptr<Texture> GameSceneMgr::GetMateria(int32_t itemId) const {
    auto it = acotrMaterials.find(itemId);
    return it == acotrMaterials.end() ? nullptr : it->second;
}

void GameSceneMgr::setBlockColor(Node& block, const glm::vec4& c) {
    // A block with no child, or whose first child has no renderer, is left as it is.
    Node* first = block.child(0);
    if (MeshRenderer* r = first ? first->getComponent<MeshRenderer>() : nullptr) r->setColor(c);
}

void GameSceneMgr::playEff(Node* effGo) {
    if (effGo) ParticleSystem::playOn(*effGo);
}
