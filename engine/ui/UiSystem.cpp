/*
 * Lays out the active root canvases from the top down, collects their graphics in drawing order,
 * and uses that one list twice: forwards to paint and backwards to find what the pointer hits.
 * Layout runs first in both dispatch and draw, because taps, hit tests and quads read the
 * rectangles, clips and opacities it stores on the RectTransforms. A press is kept as one record:
 * pointer down picks the nodes for its down, click and drag events, and later moves and the
 * release work from that choice. Handlers may change the scene in between, so those nodes are held
 * through Ref.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <typeinfo>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/StableSort.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuadWriter.h"

namespace {

// Compares the exact type, so a class derived from RectTransform is not found. Null marks a plain
// node, which visit passes through.
RectTransform* rectOf(const Node& n) {
    for (const auto& c : n.components()) {
        const Component& held = *c;
        if (typeid(held) == typeid(RectTransform)) return static_cast<RectTransform*>(c.get());
    }
    return nullptr;
}

// Translation * rotation * scale, built without matrix products: scaling the first three columns
// equals multiplying by a scale matrix on the right. An unrotated node skips the quaternion
// conversion.
glm::mat4 localMatrix(const Node& n) {
    const glm::vec3& p = n.localPosition();
    const glm::quat& q = n.localRotation();
    const glm::vec3& s = n.localScale();
    glm::mat4 m = q == glm::quat(1.f, 0.f, 0.f, 0.f) ? glm::mat4(1.f) : glm::mat4_cast(q);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p, 1.f);
    return m;
}

// The window-aligned box of a rectangle, cut by an outer clip (w < 0: none).
glm::vec4 clipBox(const RectTransform& rt, const glm::vec4& outer) {
    const RectTransform::Rect r = rt.rect();
    const glm::vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
    // A rotated, flipped or mirrored transform can send any corner to any side, so the box is
    // grown over the four mapped corners.
    glm::vec2 lo{1e30f}, hi{-1e30f};
    for (const glm::vec2& c : corners) {
        const glm::vec4 w = rt.toWindow() * glm::vec4(c, 0.f, 1.f);
        lo = glm::min(lo, glm::vec2(w));
        hi = glm::max(hi, glm::vec2(w));
    }
    if (outer.z >= 0.f) {
        lo = glm::max(lo, glm::vec2(outer.x, outer.y));
        hi = glm::min(hi, glm::vec2(outer.x + outer.z, outer.y + outer.w));
    }
    // No overlap must give size 0, since a negative size would read as "no clip". A box from x 120
    // to 180 under an outer clip ending at 100 has lo 120 and hi 100: width 0, not -20.
    return {lo.x, lo.y, std::max(0.f, hi.x - lo.x), std::max(0.f, hi.y - lo.y)};
}

// Mirrors a rectangle's own space left for right about its centre.
glm::mat4 mirrorAbout(const RectTransform::Rect& r) {
    // Maps x to 2 * r.x + width - x. With r.x 10 and width 100, 10 and 110 swap and the centre 60
    // stays. Applied twice it cancels out.
    glm::mat4 m(1.f);
    m[0][0] = -1.f;
    m[3][0] = 2.f * r.x + r.width;
    return m;
}

// A negative width means no clip; the edges count as inside.
bool inClip(const glm::vec4& clip, glm::vec2 p) {
    return clip.z < 0.f ||
           (p.x >= clip.x && p.y >= clip.y && p.x <= clip.x + clip.z && p.y <= clip.y + clip.w);
}

}  // namespace

UiSystem& UiSystem::get() {
    static UiSystem s;
    return s;
}

// The negated comparison also rejects NaN; an unusable window keeps the previous size. The pixel
// ratio comes from the widths alone: 1080 drawable over 540 window gives 2, and an unusable
// drawable width gives 1.
void UiSystem::setScreen(glm::vec2 window, glm::vec2 drawable) {
    if (!(window.x >= 1.f && window.y >= 1.f) || !std::isfinite(window.x + window.y)) return;
    window_ = window;
    dpr_ = drawable.x >= 1.f && std::isfinite(drawable.x) ? drawable.x / window.x : 1.f;
}

// Adding a canvas twice has no effect. The registration order kept here decides which of two
// canvases with equal sortOrder is drawn first.
void UiSystem::add(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end())
        canvases_.push_back(&c);
}

// Entries do not tell which canvas they came from, so the whole list goes; raycast then finds
// nothing until the next layout.
void UiSystem::remove(Canvas& c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end());
    order_.clear();
}

void UiSystem::forget(RectTransform& rt) {
    order_.erase(
        std::remove_if(order_.begin(), order_.end(), [&](const Entry& e) { return e.rect == &rt; }),
        order_.end());
}

// The layout stamp is left counting: if it restarted, a rectangle that outlived the reset could
// take its old cached preferred size for a current one.
void UiSystem::reset() {
    canvases_.clear();
    sorted_.clear();
    order_.clear();
    press_ = {};
    window_ = {540.f, 960.f};
    dpr_ = 1.f;
}

// Gives the scale of the canvas last entered by layout or draw, without looking at the argument.
// Both set it before they call into that canvas's graphics.
float UiSystem::pixelScale(const RectTransform&) const {
    return currentPixelScale_;
}

// Measured once per layout pass: the stamp marks the cached value as belonging to this pass, so
// nested layouts asking again get it at once. A negative axis means no preference, which
// layoutRect leaves alone.
glm::vec2 UiSystem::preferredSize(RectTransform& rt) {
    if (rt.preferredStamp_ == stamp_) return rt.preferred_;
    glm::vec2 p{-1.f, -1.f};
    if (rt.layoutGroup && rt.layoutGroup->isActiveAndEnabled())
        p = rt.layoutGroup->preferredSize(rt);
    else if (rt.graphic && rt.graphic->isActiveAndEnabled())
        p = rt.graphic->preferredSize();
    rt.preferred_ = p;
    rt.preferredStamp_ = stamp_;
    return p;
}

void UiSystem::layout() {
    ++stamp_;
    order_.clear();
    sorted_.assign(canvases_.begin(), canvases_.end());
    // Has to be stable, so that canvases with equal sortOrder stay in registration order from
    // frame to frame.
    stableSortInPlace(sorted_.begin(), sorted_.end(),
                      [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : sorted_) {
        // A canvas that is not a root gets no pass of its own; visit treats its node like any
        // other.
        if (!c->isActiveAndEnabled() || !c->isRoot() || !c->rt_) continue;
        const float rw = c->referenceWidth > 1.f ? c->referenceWidth : 1080.f;
        const float rh = c->referenceHeight > 1.f ? c->referenceHeight : 1920.f;
        // The smaller ratio fits the whole reference area into the window. For 1080 x 1920 in a
        // 540 x 1200 window that is min(0.5, 0.625) = 0.5, and the root rectangle becomes 1080 x
        // 2400, longer than the reference on one axis.
        const float s = std::min(window_.x / rw, window_.y / rh);
        c->scale_ = s;
        c->pixelScale_ = s * dpr_;
        currentPixelScale_ = c->pixelScale_;
        RectTransform& rt = *c->rt_;
        rt.parentSize_ = {0.f, 0.f};
        rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
        rt.pivot = {0.5f, 0.5f};
        rt.sizeDelta = window_ / s;
        rt.anchored_ = {0.f, 0.f};
        rt.rect_ = rt.rect();
        rt.synced_ = true;
        rt.laidOut_ = true;
        // Canvas units (y up, origin at the centre) to window units (y down, origin top-left).
        glm::mat4 m(1.f);
        // Points are scaled first, then moved: in a 540 x 960 window at scale 0.5, canvas point
        // (-540, 960) lands on (0, 0).
        m = glm::translate(m, glm::vec3(window_.x * 0.5f, window_.y * 0.5f, 0.f));
        m = glm::scale(m, glm::vec3(s, -s, 1.f));
        rt.toWindow_ = m;
        Context ctx{m, {0.f, 0.f, -1.f, -1.f}, 1.f, true, true, false};
        if (rt.group && rt.group->isActiveAndEnabled()) {
            ctx.alpha = rt.group->groupAlpha;
            ctx.interactable = rt.group->interactable;
            ctx.blocks = rt.group->blocksRaycasts;
        }
        rt.alpha_ = ctx.alpha;
        rt.interactable_ = ctx.interactable;
        rt.blocks_ = ctx.blocks;
        rt.clip_ = ctx.clip;
        // Entered before the descendants, so a parent is painted beneath its children and hit
        // after them.
        if (rt.graphic && rt.graphic->isActiveAndEnabled()) {
            rt.graphic->prepare();
            order_.push_back({rt.graphic, &rt, c->pixelScale_});
        }
        if (rt.layoutGroup && rt.layoutGroup->isActiveAndEnabled()) rt.layoutGroup->arrange(rt);
        Context inner = ctx;
        // Clipping affects what lies inside; the root's own graphic keeps the clip stored above.
        if (rt.clipping > 0) inner.clip = clipBox(rt, ctx.clip);
        childSpace(rt, false, inner);
        visit(c->node(), &rt, inner, c->pixelScale_);
    }
}

void UiSystem::layoutRect(RectTransform& rt, RectTransform& parent, const Context& ctx) {
    const RectTransform::Rect pr = parent.rect_;
    const glm::vec2 psize{pr.width, pr.height};
    rt.parentSize_ = psize;
    // sizeDelta is added to the span between the anchors, so the fitter takes that span off. In a
    // parent 400 wide with anchors 0 and 0.5 the span is 200, and a preferred width of 260 gives
    // sizeDelta 60.
    if (rt.fitter && rt.fitter->isActiveAndEnabled()) {
        const glm::vec2 pref = preferredSize(rt);
        const glm::vec2 span = psize * (rt.anchorMax - rt.anchorMin);
        if (rt.fitter->horizontalFit != ContentSizeFitter::FitMode::Unconstrained && pref.x >= 0.f)
            rt.sizeDelta.x = pref.x - span.x;
        if (rt.fitter->verticalFit != ContentSizeFitter::FitMode::Unconstrained && pref.y >= 0.f)
            rt.sizeDelta.y = pref.y - span.y;
    }
    // Taken after the fitter, which may just have changed sizeDelta.
    rt.rect_ = rt.rect();
    // Where the anchored position is measured from, in the parent's space.
    const glm::vec2 ref =
        pr.min() + psize * (rt.anchorMin + (rt.anchorMax - rt.anchorMin) * rt.pivot);
    Node& n = rt.node();
    const glm::vec3 lp = n.localPosition();
    // A position differing from the one written last time wins over the anchored position. With
    // ref 100 and anchored 20 the node was put at 120; found at 150, anchored becomes 50. On the
    // first layout there is nothing to compare with, so the anchored position decides.
    if (rt.synced_ && (lp.x != rt.lastLocal_.x || lp.y != rt.lastLocal_.y))
        rt.anchored_ = glm::vec2(lp) - ref;  // moved from outside (a tween): keep it
    const glm::vec2 want = ref + rt.anchored_;
    // Writes only on a change, and keeps the node's own z.
    if (lp.x != want.x || lp.y != want.y) n.setLocalPosition({want.x, want.y, lp.z});
    rt.lastLocal_ = want;
    rt.synced_ = true;
    // Must follow setLocalPosition, because localMatrix reads the position back from the node.
    rt.toWindow_ = ctx.toWindow * localMatrix(n);
    // Placed by a mirroring parent: mirrored back about its own centre, so that it sits
    // where the mirror puts it but its own picture and glyphs read the right way round.
    if (ctx.mirrored) rt.toWindow_ = rt.toWindow_ * mirrorAbout(rt.rect_);
    rt.laidOut_ = true;
}

// Children of a right-to-left rectangle are still computed left to right, and the mirror in
// toWindow turns the result round: in a rectangle from 0 to 100, a child placed at 20 shows at 80.
// The mirrored flag tells layoutRect to turn each child's own content back.
void UiSystem::childSpace(RectTransform& rt, bool parentMirrored, Context& into) {
    using Direction = RectTransform::Direction;
    rt.rightToLeft_ = rt.direction == Direction::Inherit ? parentMirrored
                                                         : rt.direction == Direction::RightToLeft;
    into.mirrored = rt.rightToLeft_;
    into.toWindow = rt.rightToLeft_ ? rt.toWindow_ * mirrorAbout(rt.rect_) : rt.toWindow_;
}

// Walks depth first in child order, so later siblings are painted over earlier ones. An inactive
// or dying child is skipped with its whole subtree.
void UiSystem::visit(Node& n, RectTransform* parent, const Context& ctx, float pixelScale) {
    for (const auto& child : n.children()) {
        Node& ch = *child;
        if (!ch.activeSelf() || ch.isDestroying()) continue;
        RectTransform* rt = rectOf(ch);
        if (!rt) {
            // A plain node inside the UI: its transform applies, its children keep the parent's
            // rectangle.
            Context through = ctx;
            through.toWindow = ctx.toWindow * localMatrix(ch);
            visit(ch, parent, through, pixelScale);
            continue;
        }
        layoutRect(*rt, *parent, ctx);
        // A copy for this branch, so its group, clip and mirroring do not leak to the siblings.
        Context c = ctx;
        childSpace(*rt, ctx.mirrored, c);
        if (rt->group && rt->group->isActiveAndEnabled()) {
            // Under an inherited alpha of 0.5, a group of 0.8 gives 0.4; when it ignores its
            // parents it gives 0.8 and also sets the two flags afresh.
            if (rt->group->ignoreParentGroups) {
                c.alpha = rt->group->groupAlpha;
                c.interactable = rt->group->interactable;
                c.blocks = rt->group->blocksRaycasts;
            } else {
                c.alpha *= rt->group->groupAlpha;
                c.interactable = c.interactable && rt->group->interactable;
                c.blocks = c.blocks && rt->group->blocksRaycasts;
            }
        }
        rt->alpha_ = c.alpha;
        rt->interactable_ = c.interactable;
        rt->blocks_ = c.blocks;
        // Takes the clip from outside, not its own: a clipping element cuts its descendants, not
        // its own picture. The group values above do include its own group.
        rt->clip_ = ctx.clip;
        if (rt->graphic && rt->graphic->isActiveAndEnabled()) {
            rt->graphic->prepare();
            order_.push_back({rt->graphic, rt, pixelScale});
        }
        // Runs before the children are visited, so what it sets on them is read by their
        // layoutRect in the same pass.
        if (rt->layoutGroup && rt->layoutGroup->isActiveAndEnabled()) rt->layoutGroup->arrange(*rt);
        if (rt->clipping > 0) c.clip = clipBox(*rt, ctx.clip);
        visit(ch, rt, c, pixelScale);
    }
}

void UiSystem::draw(DrawList& list) {
    // Lays out again, since anything may have moved after dispatch.
    layout();
    for (const Entry& e : order_) {
        if (e.rect->alpha_ <= 0.f || e.graphic->hidden()) continue;
        if (e.rect->clip_.z == 0.f || e.rect->clip_.w == 0.f) continue;  // clipped away
        currentPixelScale_ = e.pixelScale;
        UiQuadWriter w(&list, e.rect->toWindow_, e.rect->clip_, e.rect->alpha_, dpr_);
        e.graphic->populate(w);
    }
}

// Goes through the drawing order from the end, so the first match is the topmost. The point is
// tested in the element's own space, which makes rotated and mirrored elements hit where they are
// seen.
Node* UiSystem::raycast(glm::vec2 window) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Entry& e = *it;
        if (!e.graphic->raycastTarget || !e.rect->blocks_ || e.rect->alpha_ < 0.f) continue;
        // The list dates from the last layout; a handler may have disabled the graphic since.
        if (!e.graphic->isActiveAndEnabled()) continue;
        if (!inClip(e.rect->clip_, window)) continue;
        glm::vec2 local;
        if (e.rect->windowToLocal(window, local) && e.rect->rect_.contains(local))
            return &e.rect->node();
    }
    return nullptr;
}

Node* UiSystem::handlerNode(Node* from, uint32_t event) const {
    for (Node* n = from; n; n = n->parent()) {
        for (const auto& c : n->components()) {
            if (!c->isActiveAndEnabled()) continue;
            // The masks need to share just one bit, so AllDrag finds a handler of any drag event.
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->pointerEvents() & event))
                return n;
        }
        // Checked after the root canvas's own components, which can therefore still take the
        // event; nodes above it cannot.
        if (Canvas* cv = n->getComponent<Canvas>(); cv && cv->isRoot()) break;
    }
    return nullptr;
}

void UiSystem::send(const Ref<Node>& target, uint32_t event, PointerEventData& d,
                    void (PointerHandler::*fn)(PointerEventData&)) {
    Node* n = target.get();
    if (!n) return;
    // Every handler on the node takes it, in component order (a scroll view and
    // the snapping of its cells both see the drag). A handler may add or remove
    // components: look each one up again by position.
    for (size_t i = 0; i < n->components().size(); ++i) {
        Component* c = n->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && (h->pointerEvents() & event))
            (h->*fn)(d);
        // The call may have destroyed the node, and the loop condition would read it again.
        if (!target.get()) return;
    }
}

PointerEventData& UiSystem::eventAt(glm::vec2 window) {
    PointerEventData& d = press_.data;
    const glm::vec2 screen = windowToScreen(window);
    // Needs the previous position, so it comes before the overwrite. Screen y runs up: moving from
    // window y 100 to 90 gives a delta of +10.
    d.delta = screen - d.position;
    d.position = screen;
    return d;
}

void UiSystem::pointerDown(glm::vec2 window) {
    if (press_.active) pointerUp(press_.lastWindow);  // a lost release: end the old press first
    press_ = {};
    press_.active = true;
    press_.lastWindow = window;
    PointerEventData& d = press_.data;
    d.position = d.pressPosition = windowToScreen(window);
    d.delta = {0.f, 0.f};
    Node* hit = raycast(window);
    d.hit = hit;
    if (!hit) return;
    // The three targets are settled before a handler runs and can differ: a button may take the
    // click while the scroll view around it takes the drag.
    press_.downNode = handlerNode(hit, PointerHandler::Down);
    press_.clickNode = handlerNode(hit, PointerHandler::Click);
    press_.dragNode = handlerNode(hit, PointerHandler::AllDrag);
    d.pressed = press_.downNode.get() ? press_.downNode.get() : press_.clickNode.get();
    send(press_.downNode, PointerHandler::Down, d, &PointerHandler::onPointerDown);
}

void UiSystem::pointerMove(glm::vec2 window) {
    if (!press_.active) return;
    press_.lastWindow = window;
    PointerEventData& d = eventAt(window);
    d.hit = raycast(window);
    // Sent at most once per press; coming back over the node does not arm it again. Descendants of
    // the node count as inside.
    if (!press_.exited && press_.downNode) {
        Node* down = press_.downNode.get();
        const bool inside = d.hit && (d.hit == down || d.hit->isChildOf(down));
        if (!inside) {
            press_.exited = true;
            send(press_.downNode, PointerHandler::Exit, d, &PointerHandler::onPointerExit);
        }
    }
    if (!d.dragging && press_.dragNode) {
        const float scale = sorted_.empty() ? 1.f : std::max(sorted_.front()->scaleFactor(), 1e-4f);
        // Positions are in window units, so dividing by the canvas scale gives canvas units: at
        // scale 0.5, 10 window units reach the threshold of 20.
        if (glm::length(d.position - d.pressPosition) / scale >= kDragThreshold) {
            d.dragging = true;
            d.eligibleForClick = false;
            send(press_.dragNode, PointerHandler::BeginDrag, d, &PointerHandler::onBeginDrag);
        }
    }
    // The move that crosses the threshold sends BeginDrag and then Drag.
    if (d.dragging) send(press_.dragNode, PointerHandler::Drag, d, &PointerHandler::onDrag);
}

void UiSystem::pointerUp(glm::vec2 window) {
    if (!press_.active) return;
    PointerEventData& d = eventAt(window);
    d.hit = raycast(window);
    Press p = press_;
    // Ends the press before handlers run, so a pointerUp made from one of them returns at once.
    // The targets are read from the copy, while d still points into press_, which is emptied last.
    press_.active = false;
    send(p.downNode, PointerHandler::Up, d, &PointerHandler::onPointerUp);
    // Needs the release over the click node or a descendant, and no drag begun since the press.
    if (d.eligibleForClick && p.clickNode && d.hit &&
        (d.hit == p.clickNode.get() || d.hit->isChildOf(p.clickNode.get()))) {
        send(p.clickNode, PointerHandler::Click, d, &PointerHandler::onPointerClick);
    }
    if (d.dragging) send(p.dragNode, PointerHandler::EndDrag, d, &PointerHandler::onEndDrag);
    press_ = {};
}

bool UiSystem::tap(const std::string& path) {
    Node* n = Scene::get().find(path);
    if (!n) {
        Log::error("ui: tap {}: no such node", path);
        return false;
    }
    RectTransform* rt = rectOf(*n);
    if (!n->activeInHierarchy() || !rt || !rt->laidOut()) {
        Log::error("ui: tap {}: the node is not shown", path);
        return false;
    }
    // Goes the same way as a real press, so an element covering the centre takes it instead. True
    // means that the press was sent, not that this node received it.
    const glm::vec2 c = rt->windowCenter();
    pointerDown(c);
    pointerUp(c);
    return true;
}

void UiSystem::dispatch() {
    layout();
    // Pointer positions arrive in the reference size of Input and are stretched to the window on
    // each axis separately.
    const glm::vec2 toWindow{window_.x / Input::kRefWidth, window_.y / Input::kRefHeight};
    for (const Input::PointerEvent& e : Input::pointerEvents()) {
        const glm::vec2 w = e.pos * toWindow;
        switch (e.phase) {
            case Input::PointerPhase::Down:
                pointerDown(w);
                break;
            case Input::PointerPhase::Move:
                pointerMove(w);
                break;
            case Input::PointerPhase::Up:
                pointerUp(w);
                break;
        }
    }
    for (const std::string& path : Input::taps()) {
        tap(path);
        layout();  // a tap may open or hide a screen the next tap presses
    }
}
