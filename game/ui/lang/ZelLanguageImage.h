#pragma once
// Makes a picture follow the language: at creation and on every language
// change the image shows the picture that GetSpriteName gives for `key`, at
// the picture's own size. Without GetSpriteName (the default) it does nothing.
#include <functional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/ui/lang/ZelLanguageBase.h"

class ZelLanguageImage : public ZelLanguageBase {
    GLOMER_COMPONENT(ZelLanguageImage)
public:
    // The picture's asset path for a key (in the current language).
    static inline std::function<std::string(const std::string& key)> GetSpriteName;

    std::string key;
    // The image; the node's own when not set.
    Ref<Image> img;

    void describe(Fields& f) override;

    // Shows the picture of `key`; a path with no picture leaves the image as it is.
    void Agree() override;

protected:
    void FindTarget() override;
};
