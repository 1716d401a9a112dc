#pragma once
// One tile of the skin screen's grids: the skin's picture on its grade's
// colour, a lock while it is not owned, a frame while it is the one marked.
#include <glm/vec4.hpp>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/ui/widgets/ZelClickComponent.h"
#include "game/ui/widgets/ZelListItem.h"

class SkinUIItem : public ZelListItem {
    GLOMER_COMPONENT(SkinUIItem)
public:
    Ref<Node> beSelected;
    Ref<Image> icon, unLockIcon, bg;
    glm::vec4 lockColor{0.55f, 0.58f, 0.68f, 1.f};
    Ref<ZelClickComponent> btnVideo;  // per-tile video unlock; kept hidden

    void SetLock(bool lock);
    void SetSelected(bool flag);
    void SetShowVideo(bool flag);

    void DoInit() override;
    void describe(Fields& f) override;
};
