#include "engine/core/DisplayName.h"

#include <cstdint>
#include <vector>

namespace DisplayName {
namespace {

// Decodes one code point at `i`; returns its length in bytes, or 0 when the
// bytes there are not a well-formed UTF-8 sequence (overlong forms,
// surrogates and values above U+10FFFF included).
size_t sequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t n = 0;
    uint32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// C0 and C1 control characters (DEL included) and the bidirectional
// embeddings, overrides and isolates, which would reorder or hide the text
// shown around a name.
bool isUnwanted(std::string_view cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(cp[k]); };
    if (cp.size() == 1) return b(0) < 0x20 || b(0) == 0x7F;
    if (cp.size() == 2) return b(0) == 0xC2 && b(1) >= 0x80 && b(1) <= 0x9F;
    if (cp.size() == 3 && b(0) == 0xE2) {
        return (b(1) == 0x80 && b(2) >= 0xAA && b(2) <= 0xAE) ||  // U+202A .. U+202E
               (b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9);    // U+2066 .. U+2069
    }
    return false;
}

bool isSpace(std::string_view cp) {
    return cp == " " || cp == "\t" || cp == "\n" || cp == "\r" || cp == "\v" || cp == "\f" ||
           cp == "\xC2\xA0" || cp == "\xE3\x80\x80";  // no-break space, ideographic space
}

}  // namespace

std::string clean(std::string_view raw, size_t maxCharacters) {
    std::vector<std::string_view> points;
    for (size_t i = 0; i < raw.size();) {
        const size_t n = sequenceLength(raw, i);
        if (n == 0) {
            points.emplace_back("\xEF\xBF\xBD");
            ++i;
        } else {
            // White space controls (tab, line breaks) are trimmed at the ends
            // below and dropped inside like every other control.
            const std::string_view cp = raw.substr(i, n);
            if (!isUnwanted(cp) || isSpace(cp)) points.push_back(cp);
            i += n;
        }
    }
    size_t first = 0;
    size_t last = points.size();
    while (first < last && isSpace(points[first])) ++first;
    while (last > first && isSpace(points[last - 1])) --last;
    std::string out;
    size_t kept = 0;
    for (size_t k = first; k < last && kept < maxCharacters; ++k) {
        if (isUnwanted(points[k])) continue;
        out += points[k];
        ++kept;
    }
    return out;
}

}  // namespace DisplayName
