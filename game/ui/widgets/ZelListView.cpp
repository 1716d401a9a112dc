/*
 * Shows a vector of values as rows borrowed from a node pool. init() looks up the references left
 * empty and hides the template; it runs once, from awake() or from an earlier SetData(). SetData()
 * copies the values, returns the old rows to the pool under the list's name, then takes a row for
 * each value, wires its callbacks and hands it its index and data.
 */
#include "game/ui/widgets/ZelListView.h"

#include "engine/core/Disposers.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/ContentSizeFitter.h"
#include "game/track/NodePoolManager.h"

GLOMER_REGISTER_COMPONENT(ZelListView)

void ZelListView::describe(Fields& f) {
    f.field("layoutGroup", layoutGroup);
    f.field("sr", sr);
    f.field("content", content);
    f.field("item", item);
    f.field("autoAddContentSizeFitter", autoAddContentSizeFitter);
    f.field("_listName", _listName);
}

void ZelListView::awake() {
    init();
}

void ZelListView::init() {
    if (inited_) return;
    inited_ = true;
    if (!layoutGroup) layoutGroup = node().getComponentInChildren<LayoutGroup>(true);
    if (!sr) sr = node().getComponentInChildren<ScrollRect>(true);
    if (!content) {
        if (ScrollRect* s = sr.get(); s && s->content)
            content = &s->content->node();
        else
            content = node().find("ViewPort/Content");
    }
    if (!item) item = node().getComponentInChildren<ZelListItem>(true);
    if (autoAddContentSizeFitter && layoutGroup && sr) {
        auto* fit = layoutGroup->node().getOrAddComponent<ContentSizeFitter>();
        // Only an axis that scrolls grows with its content; the other is left as it was.
        if (sr->horizontal) fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        if (sr->vertical) fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    }
    if (ZelListItem* it = item.get()) it->node().setActive(false);
    DoInit();
}

const std::string& ZelListView::listName() {
    if (_listName.empty()) {
        // A list without a name gets one of its own, defaultList0, then defaultList1, because the
        // name is the pool key and a shared key would mix the rows of two lists.
        _listName = "defaultList" + std::to_string(LIST_ID++);
        Disposers::add(&LIST_ID, [] { LIST_ID = 0; });
    }
    return _listName;
}

void ZelListView::SetData(const std::vector<std::any>* list, bool refresh) {
    init();
    static const std::vector<std::any> kEmpty;
    const std::vector<std::any>& data = list ? *list : kEmpty;
    count = int32_t(data.size());
    datas = data;
    ZelListItem* tmpl = item.get();
    // The count and the copied data are already stored here, even with no template to clone.
    if (!tmpl) return;
    NodePoolManager& pools = NodePoolManager::inst();
    const std::string key = listName();
    pools.ReturnAllObjes(key);
    items.clear();
    Node* parent = layoutGroup ? &layoutGroup->node() : content.get();
    for (size_t i = 0; i < data.size(); ++i) {
        Node* n = pools.GetGoFromPool(&tmpl->node(), key, parent);
        if (!n) continue;
        auto* row = n->getComponent<ZelListItem>();
        if (!row) continue;
        items.emplace_back(row);
        // The callbacks go in before Init() and SetData(), since those two call them.
        row->OnClickItem = OnItemClick;
        row->OnInit = OnItemInit;
        row->OnSetData = OnItemSetData;
        row->Init(int32_t(i));
        row->SetData(data[i]);
        // A reused node may sit elsewhere among its siblings, so it is moved to its element's
        // place.
        n->setSiblingIndex(int(i));
    }
    if (refresh) ReFresh();
}

void ZelListView::ReFresh() {
    if (ScrollRect* s = sr.get(); s && s->content) {
        // Stopped first, or leftover speed would carry the content away from the origin again.
        s->stopMovement();
        s->content->node().setLocalPosition({0.f, 0.f, 0.f});
    }
}

ZelListItem* ZelListView::GetItem(int32_t index) const {
    if (index < 0 || size_t(index) >= items.size()) return nullptr;
    return items[size_t(index)].get();
}
