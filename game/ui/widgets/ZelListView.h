#pragma once
// A data-driven list or grid: one pooled row (a ZelListItem cloned from the
// hidden template) per element of the data, in data order, under the layout
// group or the scroll view's content. Refreshing returns every row to the
// list's own pool first, so no node is made once the pool is warm.
#include <any>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/widgets/ZelListItem.h"

class ZelListView : public Component {
    GLOMER_COMPONENT(ZelListView)
public:
    static inline int32_t LIST_ID = 0;

    Ref<LayoutGroup> layoutGroup;
    Ref<ScrollRect> sr;
    Ref<Node> content;
    Ref<ZelListItem> item;
    bool autoAddContentSizeFitter = true;
    std::vector<std::any> datas;
    int32_t count = 0;
    std::vector<Ref<ZelListItem>> items;
    ZelListItem::RowFn OnItemInit, OnItemClick;
    ZelListItem::DataFn OnItemSetData;
    std::string _listName;

    void describe(Fields& f) override;
    void awake() override;
    virtual void DoInit() {}

    // A missing list (null) counts as empty.
    void SetData(const std::vector<std::any>* list, bool refresh = false);
    template <class T>
    void SetData(const std::vector<T>& list, bool refresh = false) {
        std::vector<std::any> boxed(list.begin(), list.end());
        SetData(&boxed, refresh);
    }
    void ReFresh();
    ZelListItem* GetItem(int32_t index) const;
    template <class T>
    T* GetItem(int32_t index) const {
        return dynamic_cast<T*>(GetItem(index));
    }
    const std::string& listName();

private:
    void init();
    bool inited_ = false;
};
