/*
 * Hashes text with OpenSSL's one-shot digest call and writes the bytes out as decimal numbers, or
 * throws.
 */
#include "game/net/UtilsMD5.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <stdexcept>

std::string UtilsMD5::GetMd5(const std::string& str) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(str.data(), str.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        char reason[256] = "MD5 unavailable";
        if (const unsigned long code = ERR_get_error())
            ERR_error_string_n(code, reason, sizeof reason);
        throw std::runtime_error(reason);
    }
    std::string out;
    // A byte takes at most three digits, so 16 bytes need no more than 48 characters.
    out.reserve(size * 3);
    for (unsigned int i = 0; i < size; ++i) out += std::to_string(digest[i]);
    return out;
}
