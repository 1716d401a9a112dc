#pragma once
// Makes a picture follow the language: at creation and on every language
// change the image shows the picture that GetSpriteName gives for `key`, at
// the picture's own size. Without GetSpriteName (the default) it does nothing.
#include <any>
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

class ZelLanguageImage : public Component {
    GLOMER_COMPONENT(ZelLanguageImage)
public:
    // The picture's asset path for a key (in the current language).
    static inline std::function<std::string(const std::string& key)> GetSpriteName;

    std::string key;
    // The image; the node's own when not set.
    Ref<Image> img;

    void describe(Fields& f) override;
    void awake() override;
    void onDestroy() override;

    // Shows the picture of `key`; a path with no picture leaves the image as it is.
    void Agree();

private:
    void OnLanguageChange(const std::any&);
};
