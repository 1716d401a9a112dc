#include "game/ui/screens/MoreUI.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/ads/InterpolateNewMgr.h"

GLOMER_REGISTER_COMPONENT(MoreGameItem)
GLOMER_REGISTER_COMPONENT(MoreUI)

void MoreGameItem::describe(Fields& f) {
    ZelListItem::describe(f);
    f.field("interCom", interCom);
}

void MoreGameItem::SetData(const std::any& d) {
    ZelListItem::SetData(d);
    const auto* row = std::any_cast<Zel::Extends::InterpolateNew>(&d);
    if (!row) return;
    if (InterpolateNewComponent* c = interCom.get()) c->SetData(*row);
}

void MoreUI::describe(Fields& f) {
    BasePage::describe(f);
    f.field("list", list);
    f.field("noApps", noApps);
    f.field("btnClose", btnClose);
}

void MoreUI::DoAwake() {
    if (ZelClickComponent* b = btnClose.get()) b->OnClick = [this](Node*) { Hide(); };
}

void MoreUI::DoShow() {
    const auto apps = InterpolateNewMgr::inst().GetAppList(InterpolateNewMgr::PosType::MainPage);
    if (Node* n = noApps.get()) n->setActive(apps.empty());
    if (ZelListView* l = list.get()) l->SetData(apps);
}

bool MoreUI::DoBackKey() {
    if (!IsShowing()) return false;
    Hide();
    return true;
}
