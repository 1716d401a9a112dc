/*
 * Holds two maps keyed by item id, the table rows and the owned counts, and answers lookups from
 * memory. AddItem and UseItem change the count first, then run the direct callback, then the
 * broadcast, and write the store last if asked, so listeners already read the new count. Init has
 * to come first, because loading, saving and resetting all use the CacheName it builds.
 */
#include "game/progress/ItemManager.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "game/frame/EventBroader.h"
#include "game/frame/UtilsEvent.h"
#include "game/progress/ItemList.h"
#include "game/progress/UtilsTableData.h"

void ItemManager::Init() {
    CacheName = Platform::productName() + "_Items";
    types = {ItemType::Normal, ItemType::Skin, ItemType::Money};
    ReloadTable();
    ReloadUserData();
}

void ItemManager::ReloadTable() {
    items.clear();
    for (const Item& row : ItemList::list()) items.set(row.id, row);  // a later row replaces
}

void ItemManager::ReloadUserData() {
    itemCounts = UtilsTableData::GetIntIntDatasFromCache(CacheName);
}

const Item* ItemManager::GetItem(int32_t id) const {
    return items.find(id);
}

std::string ItemManager::GetItemName(int32_t id) const {
    const Item* it = GetItem(id);
    return it ? it->name : std::string();
}

std::string ItemManager::GetItemDesc(int32_t id) const {
    const Item* it = GetItem(id);
    return it ? it->desc : std::string();
}

int32_t ItemManager::GetItemCount(int32_t id) const {
    const int32_t* c = itemCounts.find(id);
    return c ? *c : 0;
}

// The range's lower end is the largest bound in types below the requested one. For Skin (20000)
// the loop ends with 10000, so ids 10000..19999 match; for Normal nothing is smaller and it stays
// 0. A new ItemType must therefore also be listed in Init, or the range above it would reach down
// too far. Ids come back in the order of the items map.
std::vector<int32_t> ItemManager::GetItemIdsByType(ItemType type) const {
    const int32_t upper = static_cast<int32_t>(type);
    int32_t lower = 0;
    for (ItemType t : types) {
        const int32_t v = static_cast<int32_t>(t);
        if (v < upper && v > lower) lower = v;
    }
    std::vector<int32_t> ids;
    for (const auto& [id, row] : items) {
        if (id >= lower && id < upper) ids.push_back(id);
    }
    return ids;
}

// Takes the result in int64 because the callers add or subtract two int32 values, which could wrap
// before the check in a narrower type.
int32_t ItemManager::Clamped(int64_t v, int32_t id) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (v < lo || v > hi) {
        Log::error("items: count of item {} would leave the int32 range ({}); kept at the edge", id,
                   v);
        return static_cast<int32_t>(v < lo ? lo : hi);
    }
    return static_cast<int32_t>(v);
}

void ItemManager::AddItem(int32_t id, int32_t count, bool save) {
    if (int32_t* cur = itemCounts.find(id)) {
        *cur = Clamped(static_cast<int64_t>(*cur) + count, id);
        UtilsEvent::Excute(OnItemCountChange, id, count);
        EventBroader::inst().BroadEvent(Event_OnItemCountChange, std::array<int32_t, 2>{id, count});
    } else {
        itemCounts.set(id, count);  // the first grant of an id announces nothing
    }
    if (save) Save();
}

// An id without an entry returns early, so nothing is announced or saved. Using 2 of 5 leaves 3
// and sends the change -2 first, then the used count 2.
void ItemManager::UseItem(int32_t id, int32_t count, bool save) {
    int32_t* cur = itemCounts.find(id);
    if (!cur) return;
    // Not checked against the owned count: callers check first.
    *cur = Clamped(static_cast<int64_t>(*cur) - count, id);
    const int32_t delta = -count;
    UtilsEvent::Excute(OnItemCountChange, id, delta);
    EventBroader::inst().BroadEvent(Event_OnItemCountChange, std::array<int32_t, 2>{id, delta});
    UtilsEvent::Excute(OnUseItem, id, count);
    EventBroader::inst().BroadEvent(Event_OnUseItem, std::array<int32_t, 2>{id, count});
    if (save) Save();
}

void ItemManager::Save() const {
    UtilsTableData::SaveDatas(CacheName, itemCounts);
}

// Only the counts are reloaded; the table rows stay, and no listener is told.
void ItemManager::ResetItems() {
    Settings::get().remove(CacheName);
    ReloadUserData();
}
