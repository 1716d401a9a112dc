/*
 * Groups the table's skin items by kind and keeps one selected index per kind. Item ids and
 * kind/index pairs convert into each other by arithmetic, while ownership is read from
 * ItemManager's counts. BuySkin builds on UnlockSkin, which builds on SetCurSkin, and each step
 * saves inside the surrounding transaction. ItemManager must be loaded before Init, or every
 * stored selection other than 0 would look unknown and fall back to the default.
 */
#include "game/progress/SkinManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "game/frame/UtilsEvent.h"
#include "game/progress/ItemManager.h"
#include "game/progress/MoneyMananger.h"
#include "game/progress/UtilsTableData.h"

void SkinManager::Init() {
    CacheName = Platform::productName() + "_CurSkins";
    const std::vector<int32_t> ids =
        ItemManager::inst().GetItemIdsByType(ItemManager::ItemType::Skin);
    skins.clear();
    // Item 11003 gives kind (11003 - 10000) / 1000 = 1 and index 11003 % 1000 = 3, so 3 joins the
    // Eff list.
    for (int32_t id : ids)
        skins[static_cast<SkinType>(GetItemSkinType(id))].push_back(GetItemSkinId(id));

    curSkins =
        UtilsTableData::GetIntListFromCache(CacheName, false).value_or(std::vector<int32_t>{});
    // One position per kind, whatever was stored: a short list is padded with
    // the defaults, extra positions are dropped. Written at the next save.
    if (!curSkins.empty() && static_cast<int32_t>(curSkins.size()) != kKinds) {
        Log::error("skins: stored selection '{}' has {} entries, expected {}; adjusted",
                   Settings::get().getString(CacheName), curSkins.size(), kKinds);
    }
    // A stored {3} becomes {3, 0}. The loop below and SetCurSkin index by kind and rely on this
    // length.
    curSkins.resize(kKinds, 0);
    // A selection that names no skin of the table falls back to the default.
    for (int32_t kind = 0; kind < kKinds; ++kind) {
        const int32_t index = curSkins[kind];
        // Index 0 is accepted without a table lookup, as it is the fallback itself.
        if (index == 0) continue;
        const std::vector<int32_t>* known = skins.find(static_cast<SkinType>(kind));
        if (!known || std::find(known->begin(), known->end(), index) == known->end()) {
            Log::error(
                "skins: stored selection {} of kind {} is not in the item table; default used",
                index, kind);
            curSkins[kind] = 0;
        }
    }
}

void SkinManager::SetCurSkin(SkinType type, int32_t skinId, bool save) {
    const int32_t kind = static_cast<int32_t>(type);
    // The size check also covers a call before Init, when curSkins is still empty.
    if (!ValidKind(kind) || static_cast<size_t>(kind) >= curSkins.size()) {
        Log::error("skins: no skin kind {} (selecting index {}); ignored", kind, skinId);
        return;
    }
    // The index is not looked up in skins; it is stored and passed to the listener as given.
    curSkins[kind] = skinId;
    UtilsEvent::Excute(OnChangeSkin, type, skinId);
    if (save) Save();
}

void SkinManager::SetCurSkin(int32_t itemId, bool save) {
    if (!ItemManager::IsSkin(itemId)) {
        Log::error("skins: {} is not a skin item; not selected", itemId);
        return;
    }
    // IsSkin accepts up to 19999, but ids from 12000 give kinds 2 to 9, which the other overload
    // logs and ignores.
    SetCurSkin(static_cast<SkinType>(GetItemSkinType(itemId)), GetItemSkinId(itemId), save);
}

int32_t SkinManager::GetSkinCount(SkinType type) const {
    const std::vector<int32_t>* list = skins.find(type);
    return list ? static_cast<int32_t>(list->size()) : 0;
}

int32_t SkinManager::GetCurSkinId(SkinType type) const {
    const int32_t kind = static_cast<int32_t>(type);
    if (kind < 0 || static_cast<size_t>(kind) >= curSkins.size()) return 0;
    return curSkins[kind];
}

int32_t SkinManager::GetCurSkinItemId(SkinType type) const {
    return GetSkinItemId(type, GetCurSkinId(type));
}

bool SkinManager::IsUnlock(SkinType type, int32_t id) const {
    return IsUnlock(GetSkinItemId(type, id));
}

// Default skins get no special case: 10000 counts as unlocked only when its item count is above 0.
bool SkinManager::IsUnlock(int32_t itemId) const {
    return ItemManager::inst().GetItemCount(itemId) > 0;
}

void SkinManager::Save() const {
    UtilsTableData::SaveDatas(CacheName, curSkins);
}

bool SkinManager::UnlockSkin(int32_t itemId) {
    // The kind is checked before anything is written, because SetCurSkin would merely ignore a bad
    // one after the item had already been added.
    if (!ItemManager::IsSkin(itemId) || !ValidKind(GetItemSkinType(itemId))) {
        Log::error("skins: {} is not a skin item; nothing unlocked", itemId);
        return false;
    }
    auto tx = Settings::get().transaction();
    ItemManager::inst().AddItem(itemId, 1, true);
    SetCurSkin(itemId, true);
    tx.commit();
    return true;
}

bool SkinManager::BuySkin(int32_t itemId) {
    const Item* row = ItemManager::inst().GetItem(itemId);
    if (!row || !ItemManager::IsSkin(itemId) || !ValidKind(GetItemSkinType(itemId))) {
        Log::error("skins: {} is not a skin of the item table; not bought", itemId);
        return false;
    }
    // Tested before the money is touched, so an owned skin is never paid for twice.
    if (IsUnlock(itemId)) return false;
    auto tx = Settings::get().transaction();
    // A refused spend has written nothing, so leaving without a commit loses nothing.
    if (!MoneyMananger::inst().UseMoney(row->money_value, row->money_type, true)) return false;
    // The result can be ignored: UnlockSkin fails only on the id checks already passed above. Its
    // own transaction nests in this one, which keeps price, item and selection together.
    UnlockSkin(itemId);
    tx.commit();
    return true;
}
