#pragma once
// The more-games screen: the publisher's other apps for the main page, one
// tile each, or a note when there are none.
#include <any>

#include "engine/scene/Ref.h"
#include "game/ads/InterpolateNewComponent.h"
#include "game/ui/screens/BasePage.h"
#include "game/ui/widgets/ZelClickComponent.h"
#include "game/ui/widgets/ZelListItem.h"
#include "game/ui/widgets/ZelListView.h"

class MoreGameItem : public ZelListItem {
    GLOMER_COMPONENT(MoreGameItem)
public:
    Ref<InterpolateNewComponent> interCom;

    void SetData(const std::any& d) override;
    void describe(Fields& f) override;
};

class MoreUI : public BasePage {
    GLOMER_COMPONENT(MoreUI)
public:
    Ref<ZelListView> list;
    Ref<Node> noApps;
    Ref<ZelClickComponent> btnClose;

    bool DoBackKey() override;
    void describe(Fields& f) override;

protected:
    void DoAwake() override;
    void DoShow() override;
};
