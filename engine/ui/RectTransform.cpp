/*
 * Derives edges, size and coordinate conversions from the anchors, pivot, anchored position and
 * `sizeDelta`. The parent's size and the window matrix are those of the last layout, so results
 * can lag behind a change made since then.
 */
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiSystem.h"

GLOMER_REGISTER_COMPONENT(RectTransform)

void RectTransform::describe(Fields& f) {
    f.field("anchorMin", anchorMin);
    f.field("anchorMax", anchorMax);
    f.field("pivot", pivot);
    f.field("anchoredPosition", anchored_);
    f.field("sizeDelta", sizeDelta);
    f.enumField("direction", direction);
}

void RectTransform::onDestroy() {
    UiSystem::get().forget(*this);
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
    const glm::vec3 local = node().localPosition();
    if (synced_ && local.x == lastLocal_.x && local.y == lastLocal_.y) {
        // Move the node now, so that its position read in the same frame agrees.
        lastLocal_ += p - anchored_;
        node().setLocalPosition({lastLocal_.x, lastLocal_.y, local.z});
    } else {
        // The node was moved from outside or has not been synced yet, so only the anchored
        // position is stored and the node stays put.
        synced_ = false;
    }
    anchored_ = p;
}

glm::vec2 RectTransform::offsetMin() const {
    return anchored_ - sizeDelta * pivot;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchored_ + sizeDelta * (glm::vec2(1.f) - pivot);
}

void RectTransform::setOffsetMin(glm::vec2 v) {
    // The opposite corner stays where it is. With size 100, a centred pivot and position 0, moving
    // the left edge from -50 to -30 gives size 80 and position 10, so the right edge remains at
    // 50.
    const glm::vec2 off = v - offsetMin();
    sizeDelta -= off;
    setAnchoredPosition(anchored_ + off * (glm::vec2(1.f) - pivot));
}

void RectTransform::setOffsetMax(glm::vec2 v) {
    const glm::vec2 off = v - offsetMax();
    sizeDelta += off;
    setAnchoredPosition(anchored_ + off * pivot);
}

void RectTransform::stretch() {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    sizeDelta = {0.f, 0.f};
    setAnchoredPosition({0.f, 0.f});
}

RectTransform::Rect RectTransform::rect() const {
    // In a parent 400 wide, anchors 0 to 1 and a `sizeDelta` of -20 give a width of 380.
    const glm::vec2 s = parentSize_ * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    const int a = axis == 0 ? 0 : 1;
    // Solves the formula in `rect()` for `sizeDelta`: a width of 250 over half of a 400 wide
    // parent needs 50.
    sizeDelta[a] = size - parentSize_[a] * (anchorMax[a] - anchorMin[a]);
}

bool RectTransform::windowToLocal(glm::vec2 window, glm::vec2& local) const {
    if (!laidOut_) return false;
    const glm::mat4 inv = glm::inverse(toWindow_);
    const glm::vec4 p = inv * glm::vec4(window, 0.f, 1.f);
    local = {p.x, p.y};
    return true;
}

bool RectTransform::screenToLocal(glm::vec2 screen, glm::vec2& local) const {
    return windowToLocal(UiSystem::get().screenToWindow(screen), local);
}

bool RectTransform::screenToChildSpace(glm::vec2 screen, glm::vec2& local) const {
    if (!screenToLocal(screen, local)) return false;
    if (rightToLeft_) {
        const Rect r = rect();
        // With x from -50 to 50, a point at 30 becomes -30.
        local.x = 2.f * r.x + r.width - local.x;
    }
    return true;
}

glm::vec2 RectTransform::windowCenter() const {
    const glm::vec4 p = toWindow_ * glm::vec4(rect().center(), 0.f, 1.f);
    return {p.x, p.y};
}
