#pragma once
// The guest identity: made up once from device data, then kept in the
// settings store for good.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/frame/Single.h"
#include "game/net/Tourist.h"
#include "game/progress/UtilsTableData.h"

class TouristMananger : public Single<TouristMananger> {
public:
    std::string touristCacheKey = "touristCacheKey";
    int32_t iconCount = 10;
    std::optional<Tourist> tourist;

    // Looks a text key up in the language tables; until one is installed the
    // key itself is the text (as the tables do for a missing key).
    static inline std::function<std::string(const std::string&)> GetTxt;

    // The identity, created and stored on first need.
    const Tourist& CurrentTourist();
    // Replaces the identity in memory only.
    void SetCurrentTourist(const Tourist& t) { tourist = t; }
    void SetName(const std::string& name);
    void SetIcon(const std::string& icon);
    void Save();

    std::string GetRandomName(int32_t sNum) const;
    std::string GetRandomIcon(int32_t sNum) const;

    template <class T>
    static void SaveData(const T* obj, const std::string& key) {
        UtilsTableData::SaveData(obj, key);
    }
    template <class T>
    static std::optional<T> GetCacheData(const std::string& key) {
        return UtilsTableData::GetCacheData<T>(key);
    }

    // The guest number from a 32-bit hash of the device identifier and the
    // graphics device number: the hash part stays below 21474837 and the sum
    // always fits a non-negative int32.
    static int32_t GuestNumber(int32_t hash, int64_t graphicsDevice);
    // A stable 32-bit hash of a text (FNV-1a over its bytes).
    static int32_t StringHash(const std::string& s);
};
