/*
 * Supplies the guest identity and writes edits of it back to the settings store. A request is
 * answered from memory, then from the stored record, and only then by building a guest whose
 * number, name and avatar derive from two device strings. The setters load the identity first, so
 * the optional is filled before they write into it.
 */
#include "game/net/TouristMananger.h"

#include <charconv>

#include "engine/platform/Platform.h"

const Tourist& TouristMananger::CurrentTourist() {
    if (tourist) return *tourist;
    if (auto stored = GetCacheData<Tourist>(touristCacheKey)) {
        tourist = std::move(stored);
        return *tourist;
    }
    const std::string device = Platform::deviceUniqueIdentifier();
    const std::string gpuText = Platform::graphicsDeviceId();
    int64_t gpu = 0;
    // Text that does not start with a number leaves gpu at 0.
    std::from_chars(gpuText.data(), gpuText.data() + gpuText.size(), gpu);
    const int32_t n = GuestNumber(StringHash(device), gpu);
    Tourist t;
    t.name = GetRandomName(n);
    t.id = "Guest_" + device;
    t.head = GetRandomIcon(n);
    t.nid = n;
    tourist = t;
    Save();
    return *tourist;
}

void TouristMananger::SetName(const std::string& name) {
    CurrentTourist();
    tourist->name = name;
    Save();
}

void TouristMananger::SetIcon(const std::string& icon) {
    CurrentTourist();
    tourist->head = icon;
    Save();
}

void TouristMananger::Save() {
    SaveData(tourist ? &*tourist : nullptr, touristCacheKey);
}

std::string TouristMananger::GetRandomName(int32_t sNum) const {
    const std::string key = "游客";
    return (GetTxt ? GetTxt(key) : key) + std::to_string(sNum);
}

std::string TouristMananger::GetRandomIcon(int32_t sNum) const {
    // Zero must be caught before the modulo below; with 10 icons guest 57 gets avatar 7.
    if (iconCount == 0) return std::to_string(sNum);
    if (iconCount == -1) return "0";
    return std::to_string(sNum % iconCount);
}

int32_t TouristMananger::GuestNumber(int32_t hash, int64_t graphicsDevice) {
    constexpr int64_t kLimit = 21474837;
    constexpr int64_t kRange = int64_t{1} << 31;
    // In 64 bits: the absolute value of the smallest int32 does not fit an int32.
    const int64_t h = hash < 0 ? -static_cast<int64_t>(hash) : hash;
    // The largest h, 2147483648, becomes 21474836 here, just under the limit.
    const int64_t part = h < kLimit ? h : h / 100;
    int64_t g = graphicsDevice % kRange;
    // The remainder keeps the input's sign: -1 becomes 2147483647, and adding a part of 5 then
    // wraps to 4.
    if (g < 0) g += kRange;
    return static_cast<int32_t>((g + part) % kRange);
}

int32_t TouristMananger::StringHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (const unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}
