#pragma once
// The UI of the frame: lays out every canvas, routes pointer events to the
// topmost element (frame step 2) and writes the quads of every visible
// graphic after the 3D pass (step 7). Headless runs lay out and route the
// same way as a window of the same size, so scripted taps behave alike.
//
// Routing: a press goes to the handlers of presses on the topmost hit
// element, or on its nearest ancestor that has one (every handler on that
// node takes it); a move past `kDragThreshold` canvas units starts
// a drag with the first drag handler found the same way and cancels the
// click; the click goes to the click handler if the release is still over
// it. An element drawn over another swallows the pointer, whether it handles
// it or not; canvas groups can let it through (`blocksRaycasts` off).
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"

class Canvas;
class DrawList;
class Graphic;
class RectTransform;

class UiSystem {
public:
    // Canvas units a pointer must travel before a press becomes a drag.
    static constexpr float kDragThreshold = 20.f;

    static UiSystem& get();

    // The window in window units and in drawable pixels (headless: the window
    // size the run would have). 540 x 960 until set.
    void setScreen(glm::vec2 window, glm::vec2 drawable);
    glm::vec2 windowSize() const { return window_; }
    float devicePixels() const { return dpr_; }

    // Frame step 2: the pointer events and scripted taps of this frame.
    void dispatch();
    // Lays out every canvas and collects the graphics in drawing order.
    void layout();
    // Lays out and writes every visible graphic's quads into the overlay list.
    void draw(DrawList& list);

    // Pointer input in window units (origin top-left, y down).
    void pointerDown(glm::vec2 window);
    void pointerMove(glm::vec2 window);
    void pointerUp(glm::vec2 window);
    // Presses the node at `path` ("Canvas/panel/btn"): down and up at its centre.
    // False, with an error in the log, when it is missing, hidden or not laid out.
    bool tap(const std::string& path);
    // The topmost element that takes the pointer at a window point, or null.
    Node* raycast(glm::vec2 window) const;

    glm::vec2 screenToWindow(glm::vec2 s) const { return {s.x, window_.y - s.y}; }
    glm::vec2 windowToScreen(glm::vec2 w) const { return {w.x, window_.y - w.y}; }
    // Drawable pixels per canvas unit for a laid-out element (the canvas it is on).
    float pixelScale(const RectTransform& rt) const;

    struct Entry {
        Graphic* graphic;
        RectTransform* rect;
        float pixelScale;
    };
    const std::vector<Entry>& drawOrder() const { return order_; }
    bool pressed() const { return press_.active; }
    uint64_t layoutStamp() const { return stamp_; }

    // Registration (Canvas, RectTransform).
    void add(Canvas& c);
    void remove(Canvas& c);
    void forget(RectTransform& rt);
    // Preferred size of an element for layouts: its layout group's, else its graphic's.
    glm::vec2 preferredSize(RectTransform& rt);
    // Forgets canvases and any press (tests).
    void reset();

private:
    UiSystem() = default;
    struct Context {
        glm::mat4 toWindow;
        glm::vec4 clip;
        float alpha;
        bool interactable, blocks;
        bool mirrored;  // toWindow places children mirrored left for right
    };
    void visit(Node& n, RectTransform* parent, const Context& ctx, float pixelScale);
    void layoutRect(RectTransform& rt, RectTransform& parent, const Context& ctx);
    // The space a laid-out rectangle's children are placed in, and which way they run.
    static void childSpace(RectTransform& rt, bool parentMirrored, Context& into);
    // The node of the first handler of `event` on `from` or its ancestors.
    Node* handlerNode(Node* from, uint32_t event) const;
    void send(const Ref<Node>& target, uint32_t event, PointerEventData& d,
              void (PointerHandler::*fn)(PointerEventData&));
    PointerEventData& eventAt(glm::vec2 window);

    glm::vec2 window_{540.f, 960.f};
    float dpr_ = 1.f;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<Entry> order_;
    uint64_t stamp_ = 0;
    float currentPixelScale_ = 0.5f;

    struct Press {
        bool active = false;
        Ref<Node> downNode, clickNode, dragNode;
        PointerEventData data;
        bool exited = false;
        glm::vec2 lastWindow{0.f};
    };
    Press press_;
};
