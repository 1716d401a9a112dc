#pragma once
// Makes a text label follow the language: at creation and on every language
// change the label shows the text of `key` in the current language. A label
// that starts its lines at the left does so at the right in a right-to-left
// language, and back at the left when the language changes again.
#include <cstdint>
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
    // The label's alignment in left-to-right languages (a Text::Anchor), taken
    // from the label at creation; -1 until then.
    int32_t ltrAlignment = -1;

    void describe(Fields& f) override;

    // Shows the text of `key`; a label without a key is left as it is.
    void Agree() override;

protected:
    void FindTarget() override;

private:
    void MirrorAlignment();
};
