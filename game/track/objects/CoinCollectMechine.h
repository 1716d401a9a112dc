#pragma once
// The coin blocks stuck to the ball: a shell of at most MAX_COUNT blocks. New
// blocks sit on the outer shell and older ones sink inwards as more arrive
// (the shell is re-laid only in a frame after a block was added). Beyond the
// capacity the oldest block of the fullest zone goes back to its pool. A hit
// knocks the oldest third off; the finish and the flattening knock all of them
// off. A knocked-off block leaves the shell at once and goes back to its pool
// when it has fallen out of sight.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/ball/ICoinCollecter.h"
#include "game/track/objects/CoinCollectZone.h"
#include "game/track/objects/CoinComponent.h"

class UpdateComponent;

class CoinCollectMechine : public ICoinCollecter {
public:
    static constexpr int32_t MAX_COUNT = 250;
    static constexpr float DieLuoCubeRate = 0.33333334f;
    static constexpr const char* kUpdateNode = "coinCollectMechine_update";

    CoinCollectMechine();
    ~CoinCollectMechine() override;
    CoinCollectMechine(const CoinCollectMechine&) = delete;
    CoinCollectMechine& operator=(const CoinCollectMechine&) = delete;

    Ref<Node> owner;
    int32_t max = MAX_COUNT;
    // Stuck blocks in the order they stuck; hasList is false until the first Reset and
    // after DestroyCoins.
    std::vector<Ref<Node>> coins;
    bool hasList = false;
    CoinCollectZone<CoinComponent> zone;
    float BR_ADD_CR = 0;
    float BR_SUB_CR = 0;
    // The components of the blocks on the shell. An entry leaves with its block and is kept
    // for the next block, so a long run reuses the same few hundred entries.
    std::unordered_map<const Node*, Ref<CoinComponent>> coinDirs;
    Ref<UpdateComponent> update;
    bool needUpdate = false;

    void attach(Node* _owner) override;
    void Reset() override;
    void addCoin(Node* coinGo) override;
    void PlayCoinBombEff(bool isHalf) override;
    void DestroyCoins() override;
    CoinComponent* Getcc(Node* go);

    // The shell re-laid: every block but the newest sinks by its age.
    void relayShell();

private:
    // The cached component of `go`, looked up the first time.
    CoinComponent* cache(Node* go);
    // Drops the entry of `go`, keeping it for a later block.
    void forget(const Node* go);
    void forgetAll();
    void flyOff(Node* go);

    std::vector<decltype(coinDirs)::node_type> spareEntries_;
};
