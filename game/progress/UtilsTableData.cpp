/*
 * Turns the bar-and-comma text of the settings store back into lists and ordered dictionaries. For
 * a non-empty key a getter fetches the stored string, cuts it with Pieces and converts the parts
 * with ParseInt or a plain string copy. The dictionary getters share readDict and differ in the
 * converters they pass to it. Pieces are views into the fetched string, so that string stays in a
 * local until the loop over them is done.
 */
#include "game/progress/UtilsTableData.h"

#include <charconv>

// Returns views, not copies, so the caller's text must outlive the result. An empty piece between
// two bars is kept and holds its place: "3||12|" gives "3", "" and "12".
std::vector<std::string_view> UtilsTableData::Pieces(std::string_view stored) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t bar = stored.find('|', start);
        if (bar == std::string_view::npos) break;
        out.push_back(stored.substr(start, bar - start));
        start = bar + 1;
    }
    // The piece after the last bar (usually empty) is never read.
    return out;
}

template <class I>
I UtilsTableData::ParseInt(std::string_view piece) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!piece.empty() && isSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && isSpace(piece.back())) piece.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so one plus is dropped first: "+7" gives 7,
    // while "++7" still fails and gives 0.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    I value = 0;
    auto r = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Not a number, trailing junk, or out of range (never wrapped): 0.
    if (r.ec != std::errc() || r.ptr != piece.data() + piece.size()) return 0;
    return value;
}
// The template's body is in this .cpp, so the types that other files use must be instantiated
// here; a further type would fail at link time.
template int32_t UtilsTableData::ParseInt<int32_t>(std::string_view);
template int64_t UtilsTableData::ParseInt<int64_t>(std::string_view);

std::optional<std::vector<int32_t>> UtilsTableData::GetIntListFromCache(const std::string& key,
                                                                        bool canReturnNull) {
    if (key.empty()) {
        if (canReturnNull) return std::nullopt;
        return std::vector<int32_t>{};
    }
    const std::string stored = Settings::get().getString(key, "");
    // An empty list is saved as empty text, so it reads back like an absent key.
    if (stored.empty() && canReturnNull) return std::nullopt;
    std::vector<int32_t> out;
    // An unreadable piece becomes 0 instead of being dropped, so later elements keep their index:
    // "3|x|12|" gives 3, 0, 12.
    for (std::string_view p : Pieces(stored)) out.push_back(ParseInt<int32_t>(p));
    return out;
}

std::vector<int64_t> UtilsTableData::GetLongListFromCache(const std::string& key) {
    std::vector<int64_t> out;
    if (key.empty()) return out;
    const std::string stored = Settings::get().getString(key, "");
    for (std::string_view p : Pieces(stored)) out.push_back(ParseInt<int64_t>(p));
    return out;
}

namespace {
// Splits "k,v[,...]" into its first two parts; false when there is no comma.
bool split2(std::string_view piece, std::string_view& k, std::string_view& v) {
    const size_t comma = piece.find(',');
    if (comma == std::string_view::npos) return false;
    k = piece.substr(0, comma);
    std::string_view rest = piece.substr(comma + 1);
    // Anything after a second comma is cut off: "5,a,b" gives "5" and "a", so a string value
    // cannot contain a comma.
    v = rest.substr(0, rest.find(','));
    return true;
}

template <class K, class V, class PK, class PV>
OrderedMap<K, V> readDict(const std::string& key, PK parseKey, PV parseValue) {
    OrderedMap<K, V> out;
    if (key.empty()) return out;
    const std::string stored = Settings::get().getString(key, "");
    for (std::string_view p : UtilsTableData::Pieces(stored)) {
        std::string_view k, v;
        // A piece without a comma is skipped, but one with an unreadable number is kept: "x,5"
        // lands under key 0.
        if (!split2(p, k, v)) continue;
        out.set(parseKey(k), parseValue(v));  // a repeated key: the later wins
    }
    return out;
}
}  // namespace

OrderedMap<int32_t, int32_t> UtilsTableData::GetIntIntDatasFromCache(const std::string& key) {
    return readDict<int32_t, int32_t>(key, ParseInt<int32_t>, ParseInt<int32_t>);
}

OrderedMap<int32_t, int64_t> UtilsTableData::GetIntLongDatasFromCache(const std::string& key) {
    return readDict<int32_t, int64_t>(key, ParseInt<int32_t>, ParseInt<int64_t>);
}

OrderedMap<int32_t, std::string> UtilsTableData::GetIntStringDatasFromCache(
    const std::string& key) {
    // The value is copied because the view points into readDict's local text.
    return readDict<int32_t, std::string>(key, ParseInt<int32_t>,
                                          [](std::string_view v) { return std::string(v); });
}

OrderedMap<std::string, std::string> UtilsTableData::GetStringStringDatasFromCache(
    const std::string& key) {
    const auto str = [](std::string_view v) { return std::string(v); };
    return readDict<std::string, std::string>(key, str, str);
}
