/*
 * Reads the checksum key and modulus from the settings and replaces unusable values with the
 * protocol defaults.
 */
#include "game/net/APIKey.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "server/ProtocolDefaults.h"

std::string APIKey::Key() {
    const std::string key = Settings::get().getString(kKeySetting, ProtocolDefaults::kApiKey);
    // A key stored as empty text also gives the default, so the result follows one rule with an
    // unset key.
    return key.empty() ? ProtocolDefaults::kApiKey : key;
}

int32_t APIKey::Modulus() {
    const int32_t m = Settings::get().getInt(kModulusSetting, ProtocolDefaults::kChecksumModulus);
    if (m > 0) return m;
    Log::error("net: checksum modulus {} is not positive; {} used", m,
               ProtocolDefaults::kChecksumModulus);
    return ProtocolDefaults::kChecksumModulus;
}
