#pragma once
// The digest text of the request checksum: the MD5 of the UTF-8 bytes, each
// digest byte as an unsigned decimal number without padding, concatenated
// ("abc" gives 14418015260210791762141506312540225127114).
#include <string>

class UtilsMD5 {
public:
    // Throws std::runtime_error carrying the inner error when the digest fails.
    static std::string GetMd5(const std::string& str);
};
