#pragma once
// One row of a ZelListView (screens derive their rows from it): its index,
// its data, named parts, and a click that reports the row.
#include <any>
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "game/track/ObjectCollecter.h"

class ZelListItem : public Component, public PointerHandler {
    GLOMER_COMPONENT(ZelListItem)
public:
    using RowFn = std::function<void(ZelListItem*)>;
    using DataFn = std::function<void(ZelListItem*, const std::any&)>;

    RowFn OnClickItem;
    RowFn OnInit;
    DataFn OnSetData;
    ObjectCollecter oc;
    int32_t index = 0;
    std::any data;
    bool isInit = false;

    void describe(Fields& f) override;

    void Init(int32_t i);
    void ResetIndex(int32_t i) { index = i; }
    virtual void DoInit() {}
    virtual void SetData(const std::any& d);

    template <class T>
    void AddElement(const std::string& key, T* element) {
        oc.AddObj<T*>(key, element);
    }
    template <class T>
    T* GetElement(const std::string& key) {
        T** p = oc.GetObj<T*>(key);
        return p ? *p : nullptr;
    }

    uint32_t pointerEvents() const override { return Click; }
    void onPointerClick(PointerEventData& e) override;
};
