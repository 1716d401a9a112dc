#pragma once
// The skin items grouped by kind, and the selected index of each kind.
// The selection is stored under CacheName ("<product>_CurSkins") in the list
// encoding, position = kind ("0|3|": look 10000, effect 11003). Ownership is
// the item count of the skin's item (ItemManager).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "game/frame/Single.h"
#include "game/progress/OrderedMap.h"
#include "game/progress/SkinClassify.h"

class SkinManager : public Single<SkinManager> {
public:
    // Set by the scene manager, which applies the look or effect to the ball.
    Callback<void(SkinType type, int32_t index)> OnChangeSkin;
    std::string CacheName;
    // Selected index per kind; always exactly one position per kind.
    std::vector<int32_t> curSkins;
    // Indices of the table's skin items per kind, in table order.
    OrderedMap<SkinType, std::vector<int32_t>> skins;

    // After ItemManager::Init().
    void Init();

    // Selects without checking ownership (callers check IsUnlock first).
    void SetCurSkin(SkinType type, int32_t skinId, bool save);
    void SetCurSkin(int32_t itemId, bool save);

    int32_t GetSkinCount(SkinType type) const;
    int32_t GetCurSkinId(SkinType type) const;
    int32_t GetCurSkinItemId(SkinType type) const;
    bool IsUnlock(SkinType type, int32_t id) const;
    bool IsUnlock(int32_t itemId) const;
    static int32_t GetSkinItemId(SkinType type, int32_t id) {
        return id + static_cast<int32_t>(type) * 1000 + 10000;
    }
    static int32_t GetItemSkinType(int32_t itemId) { return (itemId - 10000) / 1000; }
    static int32_t GetItemSkinId(int32_t itemId) { return itemId % 1000; }
    void Save() const;

    // Obtaining a skin: one count of its item and selecting it, stored as one
    // settings transaction (all of it or none of it). False for an id that is
    // not a skin of a kind.
    bool UnlockSkin(int32_t itemId);
    // A purchase: takes the row's price (money_type, money_value), adds the
    // item and selects it, as one settings transaction. False, with nothing
    // changed, when the id is not a skin of the table, the skin is owned
    // already, or the balance is short.
    bool BuySkin(int32_t itemId);

private:
    static constexpr int32_t kKinds = static_cast<int32_t>(SkinType::Max);
    static bool ValidKind(int32_t kind) { return kind >= 0 && kind < kKinds; }
};
