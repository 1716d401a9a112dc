#pragma once
// Makes a text label follow the language: at creation and on every language
// change the label shows the text of `key` in the current language. Which side
// it keeps to in a right-to-left language is the layout's (ZelLanguageDirection).
#include <string>

#include "engine/scene/InterfaceRef.h"
#include "engine/scene/TextTarget.h"
#include "game/ui/lang/ZelLanguageBase.h"

class ZelLanguageComponent : public ZelLanguageBase {
    GLOMER_COMPONENT(ZelLanguageComponent)
public:
    std::string key;
    // The label; the node's own when not set.
    InterfaceRef<TextTarget> txt;

    void describe(Fields& f) override;

    // Shows the text of `key`; a label without a key is left as it is.
    void Agree() override;

protected:
    void FindTarget() override;
};
