/*
 * Keeps a chosen index and its caption in step, and builds the open list from ordinary UI nodes on
 * demand. A click toggles show() and hide(); show() hangs a blocker and a list from the outermost
 * canvas, and their buttons call back into this object. Choosing an item goes through set(), which
 * checks the range, refreshes the caption and raises the event. list_ doubles as the open state,
 * so disabling the control also has to hide the list.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

GLOMER_REGISTER_COMPONENT(Dropdown)

namespace {
// Overwrites the result on the way up, so the outermost canvas wins, whether or not it is enabled.
// Null when the node is under no canvas.
Canvas* rootCanvas(Node& n) {
    Canvas* found = nullptr;
    for (Node* p = &n; p; p = p->parent()) {
        if (Canvas* c = p->getComponent<Canvas>()) found = c;
    }
    return found;
}
}  // namespace

void Dropdown::describe(Fields& f) {
    Selectable::describe(f);
    f.field("options", options);
    // Written straight to value_, with no range check and no event, so the order in which options
    // and value arrive does not matter.
    f.accessor(
        "value", [this] { return value_; }, [this](const int32_t& v) { value_ = v; });
    f.field("captionText", captionText);
    f.field("itemHeight", itemHeight);
    f.field("itemFontSize", itemFontSize);
}

void Dropdown::awake() {
    Selectable::awake();
    if (!captionText) captionText = node().getComponentInChildren<Text>(true);
    refreshCaption();
}

void Dropdown::update() {
    Selectable::update();
    // Repeated on each update because options is public and can change without going through
    // set().
    refreshCaption();
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    hide();
}

void Dropdown::set(int32_t v, bool notify) {
    if (v < 0 || size_t(v) >= options.size()) return;
    const bool changed = v != value_;
    value_ = v;
    refreshCaption();
    // Handlers run after value_ and the caption are updated; picking the current value again
    // raises nothing.
    if (changed && notify) onValueChanged(value_);
}

void Dropdown::refreshCaption() {
    Text* t = captionText.get();
    if (!t) return;
    // An index outside options gives an empty caption. The conditional yields a temporary string,
    // which the const reference keeps alive until the function ends.
    const std::string& want =
        value_ >= 0 && size_t(value_) < options.size() ? options[size_t(value_)] : std::string();
    if (t->str() != want) t->setText(want);
}

void Dropdown::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    expanded() ? hide() : show();
}

void Dropdown::show() {
    if (expanded() || options.empty()) return;
    Canvas* canvas = rootCanvas(node());
    auto* self = node().getComponent<RectTransform>();
    // The placement below is computed from the control's laid-out rectangle, so there is nothing
    // to open against before the first layout.
    if (!canvas || !self || !self->laidOut()) return;
    Scene& scene = Scene::get();
    Node* root = &canvas->node();
    // The blocker covers the canvas and closes the list when pressed.
    Node* blocker = scene.createNode("Blocker", root);
    blocker->addComponent<RectTransform>()->stretch();
    blocker->addComponent<Image>()->setColor({0.f, 0.f, 0.f, 0.25f});
    blocker->addComponent<Button>()->onClick.add([this] { hide(); });
    blocker_ = blocker;
    // The list, under the control, as wide as it; above it when it would run off the
    // bottom of the canvas, and held inside the canvas when it fits on neither side.
    const UiSystem& ui = UiSystem::get();
    const float s = canvas->scaleFactor();
    const RectTransform::Rect r = self->rect();
    // The midpoints of the control's bottom and top edges, in window units. Window y grows
    // downward while canvas y grows upward from the centre, hence the subtractions from half the
    // window height below.
    const glm::vec4 bottom = self->toWindow() * glm::vec4(r.x + r.width * 0.5f, r.y, 0.f, 1.f);
    const glm::vec4 top =
        self->toWindow() * glm::vec4(r.x + r.width * 0.5f, r.y + r.height, 0.f, 1.f);
    const glm::vec2 w = ui.windowSize();
    // The extra 20 is the list's padding, 10 above and 10 below the items: five items of 90 give
    // 470.
    const float listH = itemHeight * float(options.size()) + 20.f;
    const float halfH = w.y * 0.5f / s;  // canvas units from the centre to an edge
    const float below = (w.y * 0.5f - bottom.y) / s - 6.f;       // the list's top when under
    const float above = (w.y * 0.5f - top.y) / s + 6.f + listH;  // its top when over
    float listTop = below;
    // With halfH 960, listH 470 and below -600, the list would end at -1070, past the edge at
    // -960. For a control 90 high, above is -28, which fits, so the list opens upward. If neither
    // side fits, the list rests on the bottom edge, or starts at the top edge when it is taller
    // than the canvas.
    if (below - listH < -halfH) listTop = above <= halfH ? above : std::min(halfH, -halfH + listH);
    Node* list = scene.createNode("Dropdown List", root);
    auto* lr = list->addComponent<RectTransform>();
    // Pivot at the middle of the top edge, so the position set below is where the list's top goes.
    lr->pivot = {0.5f, 1.f};
    lr->sizeDelta = {r.width, listH};
    // Under the control as drawn: a canvas whose content runs right to left mirrors x.
    const RectTransform* rootRect = root->getComponent<RectTransform>();
    const float listX = (bottom.x - w.x * 0.5f) / s;
    lr->setAnchoredPosition({rootRect && rootRect->rightToLeft() ? -listX : listX, listTop});
    auto* bg = list->addComponent<Image>();
    bg->sprite = "@round";
    bg->type = Image::Type::Sliced;
    bg->border = {24.f, 24.f, 24.f, 24.f};
    bg->setColor({0.96f, 0.96f, 0.98f, 1.f});
    auto* v = list->addComponent<VerticalLayoutGroup>();
    v->padding = {10.f, 10.f, 10.f, 10.f};
    v->childControlWidth = v->childForceExpandWidth = true;
    for (size_t i = 0; i < options.size(); ++i) {
        Node* item = scene.createNode("Item " + std::to_string(i), list);
        auto* ir = item->addComponent<RectTransform>();
        ir->sizeDelta = {r.width - 20.f, itemHeight};
        auto* img = item->addComponent<Image>();
        img->setColor(int32_t(i) == value_ ? glm::vec4(0.8f, 0.88f, 1.f, 1.f)
                                           : glm::vec4(1.f, 1.f, 1.f, 0.f));
        const int32_t index = int32_t(i);
        // The choice is applied before the list is closed, so onValueChanged handlers run while
        // expanded() is still true.
        item->addComponent<Button>()->onClick.add([this, index] {
            setValue(index);
            hide();
        });
        Node* label = scene.createNode("Item Label", item);
        label->addComponent<RectTransform>()->stretch();
        auto* t = label->addComponent<Text>();
        t->fontSize = itemFontSize;
        t->setColor({0.1f, 0.1f, 0.15f, 1.f});
        t->setText(options[i]);
    }
    // Set last, so expanded() turns true only once the whole list is built.
    list_ = list;
}

void Dropdown::hide() {
    // Does nothing when closed, so onDisable() can call it unconditionally. Clearing both
    // references makes expanded() false at once.
    if (Node* n = list_.get()) n->destroy();
    if (Node* n = blocker_.get()) n->destroy();
    list_ = nullptr;
    blocker_ = nullptr;
}
