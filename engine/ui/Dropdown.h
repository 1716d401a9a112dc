#pragma once
// A choice among `options`: the caption shows the chosen one; a click opens a
// list of all of them under the control, above everything else on the
// canvas, with a blocker behind it that closes it; choosing one sets `value`
// (an index out of range is ignored) and raises onValueChanged.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class Dropdown : public Selectable {
    GLOMER_COMPONENT(Dropdown)
public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    float itemHeight = 90.f;
    int32_t itemFontSize = 36;
    Event<int32_t> onValueChanged;

    void describe(Fields& f) override;
    void awake() override;
    void update() override;
    void onDisable() override;
    void onPointerClick(PointerEventData& e) override;

    int32_t value() const { return value_; }
    void setValue(int32_t v) { set(v, true); }
    void setValueWithoutNotify(int32_t v) { set(v, false); }
    void show();
    void hide();
    bool expanded() const { return bool(list_); }
    // The open list's node (null when closed).
    Node* list() const { return list_.get(); }

private:
    void set(int32_t v, bool notify);
    void refreshCaption();
    int32_t value_ = 0;
    Ref<Node> list_, blocker_;
};
