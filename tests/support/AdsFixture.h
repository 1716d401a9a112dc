#pragma once
// A world with the ad network simulator and the adapter's scene: the node
// "AdmobAds" with AdmobAdsHelper and the three placements under it, as in the
// main scene. The world's reset stops the network and disposes of the ads
// managers as the engine's shutdown does. Frames run as the engine runs them:
// the network's step (its events raised on its worker thread), then the
// components' update.
#include <string>
#include <vector>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdPlacement.h"
#include "game/ads/AdmobAdsHelper.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsWrap.h"
#include "game/ui/screens/UITools.h"
#include "support/Fixture.h"

class AdsWorldTest : public WorldTest {
protected:
    // Quick loads and no chance unless a test asks for it.
    static AdNetwork::Config quick() {
        AdNetwork::Config c;
        c.latencyMs = 100;  // 6 frames
        c.jitterMs = 0;
        return c;
    }

    // The adapter's scene; `hasReward` loads a video on the first frame.
    static void makeScene(const AdNetwork::Config& config, bool hasReward = true,
                          bool synchronous = true, int32_t workerDelayMicros = 0) {
        AdNetwork::get().configure(config, 7, synchronous, workerDelayMicros);
        Scene& scene = Scene::get();
        scene.beginBatch();
        Node* root = scene.createNode("AdmobAds");
        const char* names[] = {AdmobAdsHelper::BANNER_NAME, AdmobAdsHelper::INTER_NAME,
                               AdmobAdsHelper::REWARD_NAME};
        for (int i = 0; i < 3; ++i) {
            auto* p = scene.createNode(names[i], root)->addComponent<AdPlacement>();
            p->format = static_cast<AdNetwork::Format>(i);
        }
        root->addComponent<AdmobAdsHelper>()->hasReward = hasReward;
        scene.endBatch();
    }

    // One engine frame: the network's step (platform events), then the logic,
    // whose UI dispatch presses the node at `tapPath` as a scripted tap does.
    static void frame(int n = 1, const char* tapPath = nullptr) {
        for (int i = 0; i < n; ++i) {
            Time::beginFrame();
            Input::beginFrame();
            if (tapPath) Input::feedTap(tapPath);
            AdNetwork::get().step();
            Engine::get().logicStep();
        }
    }
    static void tap(const char* path) { frame(1, path); }
    // Frames until `done` holds (at most `limit`); returns the frames run.
    template <class F>
    static int frameUntil(F done, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }

    static AdmobAdsManager& adapter() { return AdmobAdsManager::inst(); }
    static AdsManager& front() { return AdsManager::inst(); }
    static AdNetwork& network() { return AdNetwork::get(); }
};
