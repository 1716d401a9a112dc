#pragma once
// A canvas built in code for UI tests, laid out for a window of a given size.
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/Fixture.h"

class UiTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        canvas = Scene::get().createNode("Canvas");
        canvas->addComponent<Canvas>();
    }

    static void screen(float w, float h) { UiSystem::get().setScreen({w, h}, {w, h}); }

    // A node under `parent` with its rectangle: anchors, pivot, anchored position, size.
    static RectTransform* element(Node* parent, const std::string& name, glm::vec2 amin,
                                  glm::vec2 amax, glm::vec2 pos, glm::vec2 size,
                                  glm::vec2 pivot = {0.5f, 0.5f}) {
        Node* n = Scene::get().createNode(name, parent);
        auto* rt = n->addComponent<RectTransform>();
        rt->anchorMin = amin;
        rt->anchorMax = amax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->setAnchoredPosition(pos);
        return rt;
    }
    // A picture of `size` centred at `pos` (canvas units from the canvas centre).
    static RectTransform* box(Node* parent, const std::string& name, glm::vec2 pos,
                              glm::vec2 size) {
        RectTransform* rt = element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        rt->node().addComponent<Image>();
        return rt;
    }
    // Window point of a canvas point (canvas centre origin, y up).
    static glm::vec2 at(RectTransform* rt) { return rt->windowCenter(); }

    Node* canvas = nullptr;
};
