/*
 * Scrolls content inside a viewport by dragging, gliding and springing back. A press stops the
 * motion, a drag places the content relative to where it began, and `lateUpdate` measures the
 * speed during the drag and carries the motion on after release. `calculateOffset` tells both how
 * far the content is out of bounds, and their moves go through `setContentPosition`, which holds
 * locked axes still and reports changes.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectMask2D.h"

GLOMER_REGISTER_COMPONENT(ScrollRect)

namespace {
// How far a pull past an end moves the content: less and less the further it goes.
float rubber(float overStretching, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    // The result approaches the view's size but never reaches it: in a view of 100, a pull of 100
    // moves about 35.5.
    return (1.f - 1.f / (std::abs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretching < 0.f ? -1.f : 1.f);
}

// A critically damped spring towards `target` (the classic smooth damp).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for long frames too, so the spring does not
    // blow up.
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has passed the target; the content then stops exactly on it instead of
    // swinging back.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}
}  // namespace

void ScrollRect::describe(Fields& f) {
    f.field("content", content);
    f.field("viewport", viewport);
    f.field("horizontal", horizontal);
    f.field("vertical", vertical);
    f.enumField("movementType", movementType);
    f.field("elasticity", elasticity);
    f.field("inertia", inertia);
    f.field("decelerationRate", decelerationRate);
}

void ScrollRect::awake() {
    node().getOrAddComponent<RectTransform>();
    RectTransform* v = view();
    // The RectTransform must exist first, because `view()` falls back to this node's own when no
    // viewport is set.
    if (v && !v->node().getComponent<RectMask2D>()) v->node().addComponent<RectMask2D>();
}

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return node().getComponent<RectTransform>();
}

void ScrollRect::bounds(glm::vec2& min, glm::vec2& max) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    min = max = {0.f, 0.f};
    if (!c || !v) return;
    // The content's position in the viewport's space: its own and any nodes in between.
    glm::vec2 off{0.f};
    // Only positions are summed, so the result holds for nodes that are neither scaled nor
    // rotated.
    for (Node* n = &c->node(); n && n != &v->node(); n = n->parent())
        off += glm::vec2(n->localPosition());
    const RectTransform::Rect r = c->rect();
    min = off + r.min();
    max = off + r.max();
}

glm::vec2 ScrollRect::calculateOffset(glm::vec2 delta) {
    glm::vec2 offset{0.f};
    if (movementType == MovementType::Unrestricted || !view()) return offset;
    glm::vec2 cmin, cmax;
    bounds(cmin, cmax);
    // `delta` lets a caller test a move before making it. The result is the shift that brings the
    // content back: with a view from 0 to 100 and content from 20 to 320, x gives -20.
    cmin += delta;
    cmax += delta;
    const RectTransform::Rect vr = view()->rect();
    const glm::vec2 vmin = vr.min(), vmax = vr.max();
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        // Content smaller than the view: it rests at the view's start (left, top).
        const float csize = cmax[a] - cmin[a], vsize = vmax[a] - vmin[a];
        if (a == 0) {
            if (csize <= vsize)
                offset.x = vmin.x - cmin.x;
            else if (cmin.x > vmin.x)
                offset.x = vmin.x - cmin.x;
            else if (cmax.x < vmax.x)
                offset.x = vmax.x - cmax.x;
        } else {
            if (csize <= vsize)
                offset.y = vmax.y - cmax.y;
            else if (cmax.y < vmax.y)
                offset.y = vmax.y - cmax.y;
            else if (cmin.y > vmin.y)
                offset.y = vmin.y - cmin.y;
        }
    }
    return offset;
}

void ScrollRect::setContentPosition(glm::vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    const glm::vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    // Listeners hear only of real changes, so one that sets the same position again does not set
    // off another call.
    if (p != cur) {
        c->setAnchoredPosition(p);
        onValueChanged(normalizedPosition());
    }
}

void ScrollRect::onPointerDown(PointerEventData&) {
    velocity_ = {0.f, 0.f};
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    RectTransform* v = view();
    if (!v || !content) return;
    // From where the press began, so the content keeps under the finger through the threshold.
    if (!v->screenToChildSpace(e.pressPosition, pointerStart_)) return;
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    RectTransform* v = view();
    if (!dragging_ || !v || !content) return;
    glm::vec2 local;
    if (!v->screenToChildSpace(e.position, local)) return;
    // Measured from the start of the drag and not step by step, so after a pull past an end the
    // content meets the finger at the same point again.
    glm::vec2 pos = contentStart_ + (local - pointerStart_);
    const glm::vec2 offset = calculateOffset(pos - content->anchoredPosition());
    if (movementType == MovementType::Elastic) {
        const glm::vec2 vs = v->size();
        // Puts the content back at the end, then lets it out by the softened distance. Pulled 100
        // past the left end of a view of 100, the offset is -100 and the content ends up about
        // 35.5 past it.
        if (offset.x != 0.f) pos.x -= rubber(offset.x, vs.x) - offset.x;
        if (offset.y != 0.f) pos.y -= rubber(offset.y, vs.y) - offset.y;
    } else if (movementType == MovementType::Clamped) {
        pos += offset;
    }
    setContentPosition(pos);
}

void ScrollRect::onEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::lateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    const glm::vec2 offset = calculateOffset({0.f, 0.f});
    if (!dragging_ && (offset != glm::vec2(0.f) || velocity_ != glm::vec2(0.f))) {
        glm::vec2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0.f) {
                // The spring starts from the speed left by the throw and hands back the new one
                // for the next frame. Speeds below 1 unit per second are dropped so that the
                // motion comes to rest.
                float speed = velocity_[a];
                pos[a] = smoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < 1.f) speed = 0.f;
                velocity_[a] = speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.1, a speed of 1000 falls to 100.
                velocity_[a] *= std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
                if (std::abs(velocity_[a]) < 1.f) velocity_[a] = 0.f;
                pos[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0.f;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Cuts the glide off at the end within the same frame, so clamped content is not shown
            // past it.
            pos += calculateOffset(pos - c->anchoredPosition());
        }
        setContentPosition(pos);
    }
    if (dragging_ && inertia) {
        const glm::vec2 now = c->anchoredPosition();
        const glm::vec2 v = (now - prevPosition_) / dt;
        // Blends the new speed in gradually, about a sixth per frame at 60 frames per second, so
        // one jerky frame does not decide the throw. The cap keeps a long frame from overshooting
        // the measured speed.
        velocity_ += (v - velocity_) * std::min(1.f, dt * 10.f);
    }
    // Recorded outside drags too, so the first frame of a drag does not measure older movement.
    prevPosition_ = c->anchoredPosition();
}

glm::vec2 ScrollRect::normalizedPosition() {
    RectTransform* v = view();
    if (!v || !content) return {0.f, 0.f};
    glm::vec2 cmin, cmax;
    bounds(cmin, cmax);
    const RectTransform::Rect vr = v->rect();
    glm::vec2 n{0.f};
    for (int a = 0; a < 2; ++a) {
        const float room = (cmax[a] - cmin[a]) - (a == 0 ? vr.width : vr.height);
        if (room <= 0.f) {
            // Content that fits reports its resting place, left and top.
            n[a] = a == 0 ? 0.f : 1.f;
            continue;
        }
        // 0 is the left or bottom end and 1 the right or top. Content 300 wide in a view of 100
        // has 200 of room, so starting 50 left of the view gives 0.25.
        n[a] = (vr.min()[a] - cmin[a]) / room;
    }
    return n;
}

void ScrollRect::setNormalizedPosition(glm::vec2 n) {
    RectTransform* v = view();
    if (!v || !content) return;
    glm::vec2 cmin, cmax;
    bounds(cmin, cmax);
    const RectTransform::Rect vr = v->rect();
    glm::vec2 pos = content->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        const float room = (cmax[a] - cmin[a]) - (a == 0 ? vr.width : vr.height);
        // An axis without room, or given a value that is not finite, keeps its position.
        if (room <= 0.f || !std::isfinite(n[a])) continue;
        // The reverse of `normalizedPosition`: it finds where the content's lower edge belongs,
        // and the anchored position moves by the distance still missing, whatever the anchors and
        // pivot are.
        const float want = vr.min()[a] - std::clamp(n[a], 0.f, 1.f) * room;
        pos[a] += want - cmin[a];
    }
    setContentPosition(pos);
}
