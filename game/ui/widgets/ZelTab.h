#pragma once
// A tab bar built from a list of titles: one pooled tab per title (pool
// "Tab" + the bar's number), exclusive toggles, a one-line grid layout, and
// the selected tab's part moved by its offset.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ToggleGroup.h"
#include "game/ui/widgets/DirType.h"
#include "game/ui/widgets/ZelTabElement.h"

class ZelTab : public Component {
    GLOMER_COMPONENT(ZelTab)
public:
    static inline std::function<std::string(const std::string&)> GetTitleTxt;
    static inline int32_t curTabIndex = 0;

    int32_t tabindex = -1;
    std::function<void(int32_t, ZelTabElement*)> OnSetElement;
    std::function<void(int32_t, Image*)> SetIconLogic;
    std::function<void(int32_t)> OnTabChange;
    std::string commonBg, commonForward;
    int32_t defaultIndex = 0;
    DirType dir = DirType::Horizontal;
    int32_t elementWidth = 100, elementHeight = 50;
    int32_t space = 10;
    Ref<Node> elementSrc;
    std::vector<std::string> titles;
    Ref<ToggleGroup> group;
    std::vector<Ref<ZelTabElement>> tgs;
    Ref<GridLayoutGroup> glg;
    bool isSetPosOrigin = false;
    glm::vec3 posOrigin{0.f};
    int32_t CurSelected = 0;

    void describe(Fields& f) override;

    void SetDataAndFresh(const std::vector<std::string>& list);
    void Fresh();
    void SetIndexSelected(int32_t index);
    // Moves the offset parts; an index that is not a tab is ignored.
    void setIndex(int32_t index);
    void OnToggleChange(bool flag, int32_t index);
    ZelTabElement* tab(int32_t index) const;

    static void SetActive(Node* go, bool isActive) {
        if (go) go->setActive(isActive);
    }
    template <class T>
    static T* MayComponent(Node* go) {
        return go ? go->getOrAddComponent<T>() : nullptr;
    }
    template <class T, class F>
    static void ListDoSomething(const std::vector<T>* list, const F& action) {
        if (!list) return;
        for (size_t i = 0; i < list->size(); ++i) action((*list)[i], int32_t(i));
    }

    // The bar's pool key ("Tab" followed by tabindex).
    std::string poolKey() const { return "Tab" + std::to_string(tabindex); }
};
