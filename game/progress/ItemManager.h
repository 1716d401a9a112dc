#pragma once
// Every item of the item table and how many of each the player owns.
// Ids are partitioned into ranges (ItemType holds each range's exclusive upper
// bound): below 10000 ordinary items, 10000..19999 skins, 20000..29999
// currency grants (id - 20000 is the currency type).
//
// Counts are stored under CacheName ("<product>_Items") in the dictionary
// encoding, written when an operation is called with `save`.
//
// Broadcasts (payload std::array<int32_t, 2>):
//   "Event_OnItemCountChange"  {id, signed change}  AddItem on an existing entry, UseItem
//   "Event_OnUseItem"          {id, count used}     UseItem
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "game/frame/Single.h"
#include "game/progress/Item.h"
#include "game/progress/OrderedMap.h"

class ItemManager : public Single<ItemManager> {
public:
    enum class ItemType : int32_t { Normal = 10000, Skin = 20000, Money = 30000 };

    static constexpr const char* Event_OnItemCountChange = "Event_OnItemCountChange";
    static constexpr const char* Event_OnUseItem = "Event_OnUseItem";

    Callback<void(int32_t id, int32_t delta)> OnItemCountChange;
    Callback<void(int32_t id, int32_t count)> OnUseItem;

    OrderedMap<int32_t, Item> items;
    OrderedMap<int32_t, int32_t> itemCounts;
    std::vector<ItemType> types;
    std::string CacheName;

    void Init();
    void ReloadTable();
    void ReloadUserData();

    const Item* GetItem(int32_t id) const;
    std::string GetItemName(int32_t id) const;
    std::string GetItemDesc(int32_t id) const;
    int32_t GetItemCount(int32_t id) const;
    std::vector<int32_t> GetItemIdsByType(ItemType type) const;

    static bool IsNormalItem(int32_t id) { return id < 10000; }
    static bool IsSkin(int32_t id) { return id >= 10000 && id <= 19999; }
    static bool IsMoney(int32_t id) { return id >= 20000 && id <= 29999; }
    static int32_t GetMoneyType(int32_t id) { return IsMoney(id) ? id - 20000 : -1; }

    void AddItem(int32_t id, int32_t count, bool save);
    void UseItem(int32_t id, int32_t count, bool save);
    void Save() const;
    // Deletes the stored counts and reloads: every count reads 0.
    void ResetItems();

private:
    // Counts are int32; a change that would leave that range stops at its edge (logged).
    static int32_t Clamped(int64_t v, int32_t id);
};
