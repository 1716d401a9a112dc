#pragma once
// Base of every screen: the engine's life cycle turned into four overridable
// steps (DoAwake at creation, DoUpdate every frame while shown, DoShow and
// DoHide), showing and hiding the page's node, and an optional busy
// indicator. A page that is deactivated gives back any input block it holds.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class BasePage : public Component {
    GLOMER_COMPONENT(BasePage)
public:
    Ref<Node> loading;  // busy indicator inside the screen; optional

    void describe(Fields& f) override;
    void awake() override;
    void update() override;
    void onDisable() override;

    // Activates the node, then DoShow.
    void Show();
    // Deactivates the node, then DoHide (also for a page that was not showing).
    void Hide();
    bool IsShowing() const;
    void ShowLoading();
    void HideLoading();

    // The back key, offered to the topmost showing page first; true when the
    // page used it (one press is handled by one page).
    virtual bool DoBackKey() { return false; }

protected:
    virtual void DoAwake() {}
    virtual void DoUpdate() {}
    virtual void DoShow() {}
    virtual void DoHide() {}
};
