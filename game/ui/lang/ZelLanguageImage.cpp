/*
 * Asks the hook for a picture path, checks that its texture loads, then sets the sprite and fits
 * the rectangle to it. Without a hook, an image, a path or a texture it stops before touching the
 * image.
 */
#include "game/ui/lang/ZelLanguageImage.h"

#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "game/device/AssetManager.h"
#include "game/ui/lang/LanguageManager.h"

GLOMER_REGISTER_COMPONENT(ZelLanguageImage)

void ZelLanguageImage::describe(Fields& f) {
    f.field("key", key);
    f.field("img", img);
}

void ZelLanguageImage::FindTarget() {
    if (!img) img = node().getComponent<Image>();
}

void ZelLanguageImage::Agree() {
    if (!GetSpriteName) return;
    Image* image = img.get();
    if (!image) return;
    const std::string path = GetSpriteName(key);
    if (path.empty() || !AssetManager::inst().Load<Texture>(path)) return;
    image->setSprite(path);
    if (auto* rt = image->node().getComponent<RectTransform>()) {
        // Read after setSprite, so that it is the new picture's size.
        const glm::vec2 size = image->nativeSize();
        rt->setWidth(size.x);
        rt->setHeight(size.y);
    }
}
