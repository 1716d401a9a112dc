#pragma once
// Lays out its children in one column, top to bottom.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    GLOMER_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};
