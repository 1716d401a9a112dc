#pragma once
// Base of the pop-ups any code can raise without a screen of its own: the
// parent node they are placed under (set by the screen manager) and the
// show/hide skeleton.
#include "engine/scene/Component.h"

namespace Zel {

class MessageBoxTipBase : public Component {
    GLOMER_COMPONENT(MessageBoxTipBase)
public:
    static inline Node* customParent = nullptr;

    // Hides the pop-up when it is showing (through toHide).
    virtual void Hide();
    bool IsShowing() const;

protected:
    virtual void toHide();
};

}  // namespace Zel
