/*
 * Measures and places children along one axis, chosen by vertical_, so rows and columns share one
 * implementation. preferredSize() adds sizes along that axis and takes the largest across it,
 * while arrange() shares out spare room and places the children. Both start from childSize(), so
 * they agree on what each child asks for.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

void HorizontalOrVerticalLayoutGroup::describe(Fields& f) {
    LayoutGroup::describe(f);
    f.field("spacing", spacing);
    f.field("childControlWidth", childControlWidth);
    f.field("childControlHeight", childControlHeight);
    f.field("childForceExpandWidth", childForceExpandWidth);
    f.field("childForceExpandHeight", childForceExpandHeight);
}

glm::vec2 HorizontalOrVerticalLayoutGroup::childSize(RectTransform& child) {
    glm::vec2 s = child.size();
    if (childControlWidth || childControlHeight) {
        const glm::vec2 p = UiSystem::get().preferredSize(child);
        // A negative preferred size means no preference, so the child keeps its own size on that
        // axis.
        if (childControlWidth && p.x >= 0.f) s.x = p.x;
        if (childControlHeight && p.y >= 0.f) s.y = p.y;
    }
    return s;
}

glm::vec2 HorizontalOrVerticalLayoutGroup::preferredSize(RectTransform& self) {
    // Indexes into a vec2: 0 is x and 1 is y.
    const int along = vertical_ ? 1 : 0, across = 1 - along;
    float sum = 0.f, widest = 0.f;
    const auto& kids = children(self);
    for (RectTransform* c : kids) {
        const glm::vec2 s = childSize(*c);
        sum += s[along];
        widest = std::max(widest, s[across]);
    }
    // The guard matters for an empty group: size() is unsigned, so size() - 1 would wrap to a huge
    // number.
    if (kids.size() > 1) sum += spacing * float(kids.size() - 1);
    glm::vec2 out;
    out[along] = sum;
    out[across] = widest;
    return out + glm::vec2(padding.x + padding.y, padding.z + padding.w);
}

void HorizontalOrVerticalLayoutGroup::arrange(RectTransform& self) {
    const glm::vec2 inner = self.size() - glm::vec2(padding.x + padding.y, padding.z + padding.w);
    const int along = vertical_ ? 1 : 0, across = 1 - along;
    const bool expandAlong = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    const bool controlAlong = vertical_ ? childControlHeight : childControlWidth;
    const bool expandAcross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
    const bool controlAcross = vertical_ ? childControlWidth : childControlHeight;
    // (A child's preferred size asks its own group, never this one: the list stays.)
    const auto& list = children(self);
    if (list.empty()) return;
    float used = spacing * float(list.size() - 1);
    for (RectTransform* c : list) used += childSize(*c)[along];
    const float spare = std::max(0.f, inner[along] - used);
    // Children grow only when the group both expands and controls this axis. With 500 of room,
    // three children of 100 and spacing 10, used is 320, spare 180, and each child gains 60.
    const float extra = expandAlong && controlAlong ? spare / float(list.size()) : 0.f;
    const float blockAlong = used + extra * float(list.size());
    const int col = childAlignment % 3, row = childAlignment / 3;
    const float alignAlong = vertical_ ? float(row) * 0.5f : float(col) * 0.5f;
    const float alignAcross = vertical_ ? float(col) * 0.5f : float(row) * 0.5f;
    // Without that growth, centring the same row starts it at (500 - 320) * 0.5 = 90. Children
    // that overflow start at the padding instead of before it.
    float pos = (inner[along] - blockAlong) * alignAlong;
    if (pos < 0.f) pos = 0.f;
    for (RectTransform* c : list) {
        glm::vec2 s = childSize(*c);
        s[along] += extra;
        if (expandAcross && controlAcross) s[across] = inner[across];
        // Not clamped, unlike pos: a centred child of 140 in 100 of room gets -20 and overhangs
        // both sides equally.
        const float off = (inner[across] - s[across]) * alignAcross;
        glm::vec2 at{0.f};
        at[along] = pos;
        at[across] = off;
        place(self, *c, padding.x + at.x, padding.z + at.y, s.x, s.y);
        pos += s[along] + spacing;
    }
}
