#pragma once
// The checksum key and modulus agreed with the game server. Both are
// settings, so a deployment changes them without a new build; their defaults
// are the ones the companion server starts with.
#include <cstdint>
#include <string>

class APIKey {
public:
    static constexpr const char* kKeySetting = "APIKey.Key";
    static constexpr const char* kModulusSetting = "APIKey.Modulus";

    static std::string Key();
    // Always positive: an absurd stored value falls back to the default (logged).
    static int32_t Modulus();
};
