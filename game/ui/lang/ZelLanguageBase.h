#pragma once
// Base of the components that make a control follow the language: at creation
// they find their control and run Agree(), every language change runs Agree()
// again, and at destruction they stop listening.
#include <any>

#include "engine/scene/Component.h"

class ZelLanguageBase : public Component {
public:
    void awake() override;
    void onDestroy() override;

    // Shows the control's content in the current language.
    virtual void Agree() = 0;

protected:
    // Takes the node's own control when none is set.
    virtual void FindTarget() = 0;

private:
    void OnLanguageChange(const std::any&);
};
