#pragma once
// What the entry and the game manager ask of the play scene. The scene manager
// implements it; the entry's DoInit sets the provider. Without one there is no
// play scene and the callers skip these steps.
#include <cstdint>

#include "engine/core/Disposers.h"

class Node;

class IGameScene {
public:
    virtual ~IGameScene() = default;
    // One-time set-up from the authored scene (after the level data is loaded).
    virtual void Init(Node* scene, Node* resources, Node* fogGo) = 0;
    // Sets the ball and the track up anew for a run of level `lvl` in `mode`.
    virtual void ResetDisplay(int32_t lvl, int32_t mode) = 0;
    // The next module the track builder adds is the level's end module.
    virtual void ToLoadEndModule(int32_t lvl) = 0;

    static inline IGameScene* (*provider)() = nullptr;
    static IGameScene* get() { return provider ? provider() : nullptr; }
    // Sets the provider until the app's one teardown.
    static void Provide(IGameScene* (*p)()) {
        provider = p;
        Disposers::add(&provider, [] { provider = nullptr; });
    }
};
