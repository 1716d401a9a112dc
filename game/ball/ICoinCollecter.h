#pragma once
// What the ball asks of the collection of coin blocks stuck to it. The
// collection comes with the coin blocks' behaviour; until then ActorParts
// hands out a stand-in that holds nothing.
class Node;

class ICoinCollecter {
public:
    virtual ~ICoinCollecter() = default;
    // The blocks stick to `owner` (the visible ball).
    virtual void attach(Node* owner) = 0;
    virtual void Reset() = 0;
    virtual void addCoin(Node* coinGo) = 0;
    // A third of the blocks fly off (isHalf), or all of them.
    virtual void PlayCoinBombEff(bool isHalf) = 0;
    // Every stuck block back to its pool.
    virtual void DestroyCoins() = 0;
};
