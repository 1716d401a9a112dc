#pragma once
// Lays out its children in one row, left to right.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    GLOMER_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
