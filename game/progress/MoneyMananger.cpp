/*
 * Keeps the balances in a map by currency type and changes them with overflow-checked int64
 * arithmetic. Adding and spending both update the map, save if asked, and then announce, so
 * listeners run after the write. With isNetGame set, Init fills zeros instead of loading and Save
 * does nothing.
 */
#include "game/progress/MoneyMananger.h"

#include <limits>

#include "engine/core/Log.h"
#include "game/frame/EventBroader.h"
#include "game/frame/EventKey.h"
#include "game/frame/UtilsEvent.h"
#include "game/progress/UtilsTableData.h"

void MoneyMananger::Init(int32_t moneyTypeCount, bool _isNetGame,
                         const std::string& _playerTokenSingel) {
    // The token has to be set before CacheKey() is called below, since it is part of the key.
    playerTokenSingel = _playerTokenSingel;
    isNetGame = _isNetGame;
    moneys.clear();
    if (!isNetGame) {
        moneys = UtilsTableData::GetIntLongDatasFromCache(CacheKey());
        return;
    }
    // Only the net game uses moneyTypeCount: a count of 2 creates types 0 and 1. A type without an
    // entry reads 0 anyway.
    for (int32_t t = 0; t < moneyTypeCount; ++t) moneys.set(t, 0);
}

std::string MoneyMananger::CacheKey() const {
    return playerTokenSingel.empty() ? std::string(CACHE_KEY)
                                     : std::string(CACHE_KEY) + "_" + playerTokenSingel;
}

int64_t MoneyMananger::GetMoney(int32_t typ) const {
    const int64_t* m = moneys.find(typ);
    return m ? *m : 0;
}

void MoneyMananger::AddMoney(int64_t value, int32_t typ, bool save) {
    int64_t next = 0;
    if (__builtin_add_overflow(GetMoney(typ), value, &next)) {
        // Only an absurd stored balance or grant gets here; the balance stops at the edge.
        next =
            value > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        Log::error("money: balance of type {} would overflow; kept at {}", typ, next);
    }
    moneys.set(typ, next);
    if (save) Save();
    Announce(typ, value);
}

bool MoneyMananger::UseMoney(int64_t value, int32_t typ, bool save) {
    const int64_t have = GetMoney(typ);
    if (have < value) return false;
    int64_t next = 0;
    // Once have >= value holds, this can overflow only for a negative value, such as 5 minus the
    // int64 minimum.
    if (__builtin_sub_overflow(have, value, &next)) {
        Log::error("money: spending {} of type {} would overflow; refused", value, typ);
        return false;
    }
    moneys.set(typ, next);
    if (save) Save();
    // The int64 minimum has no positive counterpart, so negating it would overflow; the maximum is
    // announced instead. A balance of -1 gets here with that value, because the subtraction itself
    // still fits.
    Announce(typ, value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                               : -value);
    return true;
}

void MoneyMananger::SetMoney(int32_t type, int64_t value) {
    moneys.set(type, value);
}

void MoneyMananger::Save() const {
    if (isNetGame) return;
    UtilsTableData::SaveDatas(CacheKey(), moneys);
}

void MoneyMananger::Announce(int32_t type, int64_t delta) {
    UtilsEvent::Excute(OnMoneyChange, type, delta);
    EventBroader::inst().BroadEvent(EventKey::OnMoneyChange, ChangePayload(type, delta));
}
