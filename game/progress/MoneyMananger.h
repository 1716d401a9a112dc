#pragma once
// The player's currency balances (int64 per currency type; the game uses type
// 1, coins). Stored under "PlayerMoney" (or "PlayerMoney_<token>" with a
// player token) in the dictionary encoding, unless the balances are held by a
// server (isNetGame), in which case nothing is read or written.
//
// Broadcast "OnMoneyChange" (EventKey::OnMoneyChange) on every add and use,
// payload std::array<std::any, 2>{int32_t type, int64_t signed change}.
#include <any>
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Callback.h"
#include "game/frame/Single.h"
#include "game/progress/OrderedMap.h"

class MoneyMananger : public Single<MoneyMananger> {
public:
    static constexpr const char* CACHE_KEY = "PlayerMoney";

    Callback<void(int32_t type, int64_t delta)> OnMoneyChange;
    OrderedMap<int32_t, int64_t> moneys;
    bool isNetGame = false;
    std::string playerTokenSingel;

    void Init(int32_t moneyTypeCount, bool _isNetGame, const std::string& _playerTokenSingel);

    int64_t GetMoney(int32_t typ) const;
    bool IsEnoughMoney(int64_t value, int32_t typ) const { return GetMoney(typ) >= value; }
    void AddMoney(int64_t value, int32_t typ, bool save);
    // Takes the money when the balance covers it; a refused spend changes and announces nothing.
    bool UseMoney(int64_t value, int32_t typ, bool save);
    // Sets a balance without saving or announcing.
    void SetMoney(int32_t type, int64_t value);
    void Save() const;

    std::string CacheKey() const;

    // The payload of "OnMoneyChange".
    static std::array<std::any, 2> ChangePayload(int32_t type, int64_t delta) {
        return {std::any(type), std::any(delta)};
    }

private:
    void Announce(int32_t type, int64_t delta);
};
