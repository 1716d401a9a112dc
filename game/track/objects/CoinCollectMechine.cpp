#include "game/track/objects/CoinCollectMechine.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "game/ball/ActorData.h"
#include "game/frame/UpdateComponent.h"

CoinCollectMechine::CoinCollectMechine() {
    Scene& world = Scene::get();
    Node* holder = nullptr;
    for (const auto& root : world.roots()) {
        if (root->name() == kUpdateNode && !root->isDestroying()) {
            holder = root.get();
            break;
        }
    }
    if (!holder) {
        holder = world.createNode(kUpdateNode);
        world.setPersistent(*holder);
    }
    // One step per collector, so that a collector that goes takes only its own step along.
    UpdateComponent* u = holder->addComponent<UpdateComponent>();
    u->DoUpdate = [this] { relayShell(); };
    update = u;
    coins.reserve(MAX_COUNT + 1);
    coinDirs.reserve(2 * (MAX_COUNT + 1));
    spareEntries_.reserve(2 * (MAX_COUNT + 1));
    // All the shell's blocks can sit in one zone.
    zone.reserve(MAX_COUNT + 1);
    // The map's entries are made now, for a full shell, so that the first shell of a run
    // does not allocate one per block: each placeholder key is only an address to extract
    // the entry by, never looked at.
    std::vector<char> placeholders(MAX_COUNT + 1);
    for (char& c : placeholders) coinDirs.emplace(reinterpret_cast<const Node*>(&c), nullptr);
    forgetAll();
}

CoinCollectMechine::~CoinCollectMechine() {
    if (UpdateComponent* u = update.get()) {
        u->DoUpdate = nullptr;
        u->destroy();
    }
}

void CoinCollectMechine::attach(Node* _owner) {
    owner = _owner;
    max = MAX_COUNT;
}

void CoinCollectMechine::Reset() {
    coins.clear();
    forgetAll();
    hasList = true;
    zone.Reset();
    needUpdate = false;
    BR_ADD_CR = ActorData::BALL_DISPLAY_RADIUS_COIN + 0.05f;
    BR_SUB_CR = ActorData::BALL_DISPLAY_RADIUS_COIN - 0.038f;
}

CoinComponent* CoinCollectMechine::Getcc(Node* go) {
    auto it = coinDirs.find(go);
    if (it == coinDirs.end()) return nullptr;
    CoinComponent* c = it->second.get();
    return c && &c->node() == go ? c : nullptr;
}

CoinComponent* CoinCollectMechine::cache(Node* go) {
    if (CoinComponent* c = Getcc(go)) return c;
    CoinComponent* c = go->getComponent<CoinComponent>();
    if (spareEntries_.empty()) {
        coinDirs[go] = c;
        return c;
    }
    auto entry = std::move(spareEntries_.back());
    spareEntries_.pop_back();
    entry.key() = go;
    entry.mapped() = c;
    auto placed = coinDirs.insert(std::move(entry));
    // A stale entry for the same node (a block that went without leaving) is refreshed.
    if (!placed.inserted) {
        placed.position->second = c;
        placed.node.mapped() = nullptr;
        spareEntries_.push_back(std::move(placed.node));
    }
    return c;
}

void CoinCollectMechine::forget(const Node* go) {
    auto entry = coinDirs.extract(go);
    if (entry.empty()) return;
    entry.mapped() = nullptr;
    spareEntries_.push_back(std::move(entry));
}

void CoinCollectMechine::forgetAll() {
    while (!coinDirs.empty()) {
        auto entry = coinDirs.extract(coinDirs.begin());
        entry.mapped() = nullptr;
        spareEntries_.push_back(std::move(entry));
    }
}

void CoinCollectMechine::addCoin(Node* coinGo) {
    if (!coinGo || !hasList) return;
    coins.emplace_back(coinGo);
    if (CoinComponent* cc = cache(coinGo)) zone.Add(cc);
    needUpdate = true;
    if (static_cast<int32_t>(coins.size()) <= max) return;
    CoinComponent* e = zone.GetFirstElement();
    if (!e) return;
    Node* gone = &e->node();
    auto it = std::find_if(coins.begin(), coins.end(),
                           [gone](const Ref<Node>& r) { return r.get() == gone; });
    if (it != coins.end()) coins.erase(it);
    forget(gone);
    e->returnPool();
}

void CoinCollectMechine::relayShell() {
    if (!needUpdate || !hasList) return;
    needUpdate = false;
    const size_t n = coins.size();
    if (n < 2) return;
    const float span = BR_SUB_CR - BR_ADD_CR;
    for (size_t b = 0; b + 1 < n; ++b) {
        Node* go = coins[b].get();
        if (!go) continue;
        const float t = std::clamp(static_cast<float>(n - b) / static_cast<float>(max), 0.f, 1.f);
        const float radius = BR_ADD_CR + span * t;
        go->setLocalPosition(CoinComponent::direction(go->localPosition(), {0.f, 1.f, 0.f}) *
                             radius);
    }
}

void CoinCollectMechine::flyOff(Node* go) {
    CoinComponent* cc = go ? Getcc(go) : nullptr;
    if (!cc) return;
    zone.Remove(cc);
    forget(go);
    // Every knocked-off block returns to its pool once out of sight: nothing else reclaims
    // it during a long endless run.
    cc->PlayBombEff(owner.get(), true);
}

void CoinCollectMechine::PlayCoinBombEff(bool isHalf) {
    if (!hasList) return;
    if (isHalf) {
        const int32_t k =
            static_cast<int32_t>(std::floor(DieLuoCubeRate * static_cast<float>(coins.size())));
        if (k <= 0) return;
        for (int32_t i = k - 1; i >= 0; --i) flyOff(coins[static_cast<size_t>(i)].get());
        coins.erase(coins.begin(), coins.begin() + k);
    } else {
        for (const Ref<Node>& r : coins) flyOff(r.get());
        coins.clear();
        zone.Reset();
    }
}

void CoinCollectMechine::DestroyCoins() {
    for (const Ref<Node>& r : coins) {
        Node* go = r.get();
        if (!go) continue;
        if (CoinComponent* cc = Getcc(go)) cc->returnPool();
    }
    coins.clear();
    forgetAll();
    hasList = false;
    zone.Clear();
}
