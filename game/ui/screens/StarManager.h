#pragma once
// Decides when the rate panel may appear: at random with a fixed chance when
// asked, at most once per launch, and never again once the player closed it
// (across launches when `hasShare` is set, else for the rest of the launch).
#include <string>

#include "engine/scene/Ref.h"
#include "game/frame/Single.h"

class StarUI;

class StarManager : public Single<StarManager> {
public:
    static constexpr const char* cacheKeyIsNoShowed = "isNoShowedStar";

    bool hasShare = true;
    float showRate = 0.3f;
    Ref<StarUI> starUI;
    bool isNoShow = false;
    bool isShowed = false;

    void Init(bool _hasShare, StarUI* _startUI, float _showRate = 0.3f);
    // Shows the panel with the chance `showRate`, unless it was shown this launch or is off.
    void ShowStarPanel();
    // The panel was closed: off for good (when `hasShare`) or for this launch.
    void SetNoShowAny();
    // The panel may show again at once.
    void ResetStar();
};
