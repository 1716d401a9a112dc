#pragma once
// Makes a part of the UI run the way the language reads: at creation and on
// every language change the rectangle's content runs right to left in a
// right-to-left language and left to right in any other. Put on the root of
// the screens, it mirrors every screen, panel and pop-up under it: where each
// element sits, the order of rows, grids and tabs, and the side text keeps to.
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/lang/ZelLanguageBase.h"

class ZelLanguageDirection : public ZelLanguageBase {
    GLOMER_COMPONENT(ZelLanguageDirection)
public:
    // The rectangle; the node's own when not set.
    Ref<RectTransform> rect;

    void describe(Fields& f) override;
    void Agree() override;

protected:
    void FindTarget() override;
};
