#include "game/ui/screens/MessageBoxTipBase.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

namespace Zel {

GLOMER_REGISTER_COMPONENT(MessageBoxTipBase)

void MessageBoxTipBase::Hide() {
    if (node().activeSelf()) toHide();
}

bool MessageBoxTipBase::IsShowing() const {
    return node().activeSelf();
}

void MessageBoxTipBase::toHide() {
    node().setActive(false);
}

}  // namespace Zel
