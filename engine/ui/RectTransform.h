#pragma once
// The rectangle of a UI node, inside its parent's rectangle. Canvas units,
// y up. The anchors are fractions of the parent's rectangle (minimum and
// maximum corner); the pivot is the fraction of this rectangle that sits at
// the anchored position; the size is the parent's anchored span plus
// `sizeDelta`. The node's local position follows the anchored position at
// every layout, and a local position set from outside (a tween) is taken
// back into the anchored position, so both stay in step.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

class Graphic;
class CanvasGroup;
class LayoutGroup;
class ContentSizeFitter;
class Canvas;

class RectTransform : public Component {
    GLOMER_COMPONENT(RectTransform)
public:
    struct Rect {
        float x = 0.f, y = 0.f, width = 0.f, height = 0.f;  // x, y: the bottom-left corner
        glm::vec2 min() const { return {x, y}; }
        glm::vec2 max() const { return {x + width, y + height}; }
        glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
        bool contains(glm::vec2 p) const {
            return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
        }
    };

    // Which way the content runs. A right-to-left rectangle shows its children
    // mirrored left for right (where each sits, the order of its layout groups,
    // which side text keeps to), each child's own picture and glyphs unmirrored.
    // The children are laid out as authored; only where they are drawn and hit
    // changes, so a scene needs nothing else for a right-to-left language.
    // `Inherit` runs the way the parent's content runs.
    enum class Direction { Inherit = 0, LeftToRight = 1, RightToLeft = 2 };

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.f, 100.f};
    Direction direction = Direction::Inherit;

    void describe(Fields& f) override;

    glm::vec2 anchoredPosition() const { return anchored_; }
    void setAnchoredPosition(glm::vec2 p);
    // Edges relative to the anchors (bottom-left, top-right), as the layout keeps them.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void setOffsetMin(glm::vec2 v);
    void setOffsetMax(glm::vec2 v);
    // Anchors and offsets that fill the parent.
    void stretch();

    // The rectangle in its own space (the pivot at the origin), from the last
    // layout; before the first layout it is computed from the size alone.
    Rect rect() const;
    glm::vec2 size() const { return {rect().width, rect().height}; }
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // Resizes along an axis keeping the anchors (0 = horizontal, 1 = vertical).
    void setSizeWithCurrentAnchors(int axis, float size);
    void setWidth(float w) { setSizeWithCurrentAnchors(0, w); }
    void setHeight(float h) { setSizeWithCurrentAnchors(1, h); }

    // Own space to window units (origin top-left, y down), from the last layout.
    const glm::mat4& toWindow() const { return toWindow_; }
    // A window point (y down) in this rectangle's own space; false when the
    // node has not been laid out.
    bool windowToLocal(glm::vec2 window, glm::vec2& local) const;
    // A screen point (y up, as pointer events give it) in own space.
    bool screenToLocal(glm::vec2 screen, glm::vec2& local) const;
    // The same in the space the children are placed in: own space, mirrored
    // about the rectangle's centre when the content runs right to left.
    bool screenToChildSpace(glm::vec2 screen, glm::vec2& local) const;
    // The content runs right to left (own direction or inherited), as of the last layout.
    bool rightToLeft() const { return rightToLeft_; }
    // The centre of the rectangle in window units.
    glm::vec2 windowCenter() const;
    bool laidOut() const { return laidOut_; }

    // Sibling UI parts, kept here by the parts themselves (onEnable / onDisable).
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    ContentSizeFitter* fitter = nullptr;
    int clipping = 0;  // RectMask2D and ScrollRect viewports on this node
    Canvas* canvas = nullptr;

    void onDestroy() override;

private:
    friend class UiSystem;
    friend class LayoutGroup;
    glm::vec2 anchored_{0.f};
    Rect rect_;
    glm::vec2 parentSize_{0.f};
    glm::vec2 lastLocal_{0.f};
    bool synced_ = false;  // lastLocal_ is what the layout wrote
    bool laidOut_ = false;
    bool rightToLeft_ = false;
    bool interactable_ = true;              // no canvas group above forbids interaction
    bool blocks_ = true;                    // no canvas group above lets rays through
    float alpha_ = 1.f;                     // product of the canvas groups above
    glm::vec4 clip_{0.f, 0.f, -1.f, -1.f};  // window units x, y, w, h; w < 0 none
    glm::mat4 toWindow_{1.f};
    glm::vec2 preferred_{0.f};
    uint64_t preferredStamp_ = 0;

public:
    bool groupInteractable() const { return interactable_; }
    bool groupBlocksRaycasts() const { return blocks_; }
    float groupAlpha() const { return alpha_; }
    const glm::vec4& clip() const { return clip_; }
};
