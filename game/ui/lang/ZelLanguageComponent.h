#pragma once
// Makes a text label follow the language: at creation and on every language
// change the label shows the text of `key` in the current language.
#include <any>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/InterfaceRef.h"
#include "engine/scene/TextTarget.h"

class ZelLanguageComponent : public Component {
    GLOMER_COMPONENT(ZelLanguageComponent)
public:
    std::string key;
    // The label; the node's own when not set.
    InterfaceRef<TextTarget> txt;

    void describe(Fields& f) override;
    void awake() override;
    void onDestroy() override;

    // Shows the text of `key`; a label without a key is left as it is.
    void Agree();

private:
    void OnLanguageChange(const std::any&);
};
