/*
 * Decides by a random draw whether to show the rating panel, and remembers in Settings when it is
 * no longer wanted.
 */
#include "game/ui/screens/StarManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "game/ui/screens/StarUI.h"

void StarManager::Init(bool _hasShare, StarUI* _startUI, float _showRate) {
    hasShare = _hasShare;
    starUI = _startUI;
    showRate = _showRate;
    isNoShow = isShowed = Settings::get().getInt(cacheKeyIsNoShowed, 0) == 1;
}

void StarManager::ShowStarPanel() {
    const float r = Random::value();
    // With showRate 0.3, a draw of 0.2 shows the panel and 0.5 does not.
    if (r > showRate || isShowed) return;
    StarUI* ui = starUI.get();
    if (!ui) {
        Log::info("ui: no rate panel to show");
        return;
    }
    ui->Show();
}

void StarManager::SetNoShowAny() {
    isNoShow = isShowed = true;
    // Without hasShare the refusal lives in memory alone, and the next Init reads the stored value
    // again.
    if (hasShare) Settings::get().setInt(cacheKeyIsNoShowed, 1);
}

void StarManager::ResetStar() {
    Settings::get().setInt(cacheKeyIsNoShowed, 0);
    isNoShow = isShowed = false;
}
