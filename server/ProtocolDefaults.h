#pragma once
// Deployment constants the game and its server must agree on. The game reads
// them as the defaults of its settings and the server as the defaults of its
// flags, so a deployment changes both by configuration, never in code.
#include <cstdint>

namespace ProtocolDefaults {

// The shared secret mixed into every request checksum (25 characters).
inline constexpr const char* kApiKey = "pX9vDTTAwl2pn2hgBFRfVc1Ho";

// The checksum is a remainder of this positive number (below 2^31).
inline constexpr int32_t kChecksumModulus = 1000000007;

// Where the game finds a server started by ./play.sh.
inline constexpr int kPort = 8420;

}  // namespace ProtocolDefaults
