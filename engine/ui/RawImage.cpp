/*
 * Draws one texture on one quad, taken from a named asset or handed over by code. `loaded_` holds
 * the name that `tex_` belongs to, and `resolve` loads again only when `texture` differs from it.
 * A camera's render target comes in through `setTexture` like other textures made by code.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/render/RenderAssets.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuadWriter.h"
#include "engine/ui/UiSystem.h"

GLOMER_REGISTER_COMPONENT(RawImage)

void RawImage::describe(Fields& f) {
    Graphic::describe(f);
    f.field("texture", texture);
    f.field("uvRect", uvRect);
    f.field("camera", camera);
}

void RawImage::lateUpdate() {
    followCamera();
}

void RawImage::prepare() {
    // After the layout: a new window size reaches the target in the frame it shows.
    followCamera();
}

void RawImage::followCamera() {
    Camera* cam = camera.get();
    if (!cam || !rt_) return;
    // The rectangle as laid out, in drawable pixels (a tween's scale does not count:
    // a screen growing into place must not rebuild the target every frame).
    const RectTransform::Rect r = rt_->rect();
    const float px = UiSystem::get().pixelScale(*rt_);
    // At least one pixel each way, so a collapsed rectangle never asks for an empty target.
    const glm::ivec2 size{int(std::lround(std::max(r.width * px, 1.f))),
                          int(std::lround(std::max(r.height * px, 1.f)))};
    if (!cam->target) cam->target = std::make_shared<RenderTarget>(node().name(), size);
    target_ = cam->target;
    target_->setSize(size);
    // The target's texture is compared on each call, so a replaced one is picked up.
    if (tex_ != target_->texture()) setTexture(target_->texture());
}

void RawImage::setTexture(std::shared_ptr<Texture> t) {
    tex_ = std::move(t);
    texture = tex_ ? tex_->name() : "";
    // Marks the name as already loaded; otherwise `resolve` would look it up as an asset and drop
    // the texture just given.
    loaded_ = texture;
}

const Texture* RawImage::resolve() {
    if (loaded_ != texture) {
        loaded_ = texture;
        tex_ = texture.empty() ? nullptr : RenderAssets::instance().texture(texture);
    }
    return tex_ ? tex_.get() : Texture::white().get();
}

glm::vec2 RawImage::preferredSize() {
    const Texture* t = resolve();
    if (t == Texture::white().get()) return {-1.f, -1.f};
    // Only the part shown counts: half the width of a 512 pixel texture prefers 256.
    return {float(t->width()) * uvRect.z, float(t->height()) * uvRect.w};
}

void RawImage::populate(UiQuadWriter& out) {
    const Texture* t = resolve();
    const RectTransform::Rect r = rt_->rect();
    const glm::vec2 pos[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    const float u0 = uvRect.x, v0 = uvRect.y, u1 = uvRect.x + uvRect.z, v1 = uvRect.y + uvRect.w;
    const glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    out.quad(pos, uv, t, drawColor());
}
