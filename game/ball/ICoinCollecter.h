#pragma once
// What the ball asks of the collection of coin blocks stuck to it
// (CoinCollectMechine of the track objects).
class Node;

class ICoinCollecter {
public:
    virtual ~ICoinCollecter() = default;
    // The ball the blocks stick to (its actor node; they fly off away from it).
    virtual void attach(Node* owner) = 0;
    virtual void Reset() = 0;
    virtual void addCoin(Node* coinGo) = 0;
    // A third of the blocks fly off (isHalf), or all of them.
    virtual void PlayCoinBombEff(bool isHalf) = 0;
    // Every stuck block back to its pool.
    virtual void DestroyCoins() = 0;
};
