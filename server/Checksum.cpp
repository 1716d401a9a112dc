/*
 * Joins the digest texts of token and content with a ready key digest, reads the digits as one
 * large number and reduces it by the modulus. The order of the three parts affects the result.
 */
#include "server/Checksum.h"

#include <openssl/evp.h>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Checksum {

std::string digestText(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    std::string out;
    // A byte takes at most three digits.
    out.reserve(size * 3);
    for (unsigned int i = 0; i < size; ++i) out += std::to_string(digest[i]);
    return out;
}

int32_t checksum(std::string_view token, std::string_view content, const std::string& keyDigest,
                 int32_t modulus) {
    const std::string digits = digestText(token) + digestText(content) + keyDigest;
    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Digits that cannot be read as a double count as 0, giving checksum 0.
    if (result.ec != std::errc()) value = 0;
    return static_cast<int32_t>(std::fmod(value, static_cast<double>(modulus)));
}

}  // namespace Checksum
