#pragma once
// The text encodings of everything the game keeps in the settings store.
//   list:        each element followed by a bar            3,0,12  -> "3|0|12|"
//   dictionary:  entries as "{key},{value}|" in order     {10000:1, 11000:1} -> "10000,1|11000,1|"
//   record:      JSON of the record's public fields
// Reading is forgiving: an absent key reads as empty, a number that does not
// parse (or does not fit its type) reads as 0, the piece after the last bar
// is always dropped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonRecord.h"
#include "engine/core/Settings.h"
#include "game/progress/OrderedMap.h"

class UtilsTableData {
public:
    static constexpr char token1[] = "|";
    static constexpr char token2[] = ",";

    // Records.
    template <class T>
    static void SaveData(const T* obj, const std::string& key) {
        if (key.empty()) return;
        if (!obj) {
            Settings::get().remove(key);
            return;
        }
        Settings::get().setString(key, JsonRecord::toText(*obj));
    }
    // Nothing when the key is empty, absent, or holds text that is not a JSON object
    // (logged: a broken record must not fail every launch).
    template <class T>
    static std::optional<T> GetCacheData(const std::string& key) {
        if (key.empty()) return std::nullopt;
        const std::string text = Settings::get().getString(key, "");
        if (text.empty()) return std::nullopt;
        T rec{};
        if (!JsonRecord::fromText(text, rec, "stored record '" + key + "'")) return std::nullopt;
        return rec;
    }

    // Lists.
    template <class T>
    static void SaveDatas(const std::string& key, const std::vector<T>& list) {
        std::string s;
        for (const T& e : list) {
            s += text(e);
            s += '|';
        }
        Settings::get().setString(key, s);
    }
    // Dictionaries, in insertion order.
    template <class K, class V>
    static void SaveDatas(const std::string& key, const OrderedMap<K, V>& dic) {
        std::string s;
        for (const auto& [k, v] : dic) {
            s += text(k);
            s += ',';
            s += text(v);
            s += '|';
        }
        Settings::get().setString(key, s);
    }

    static std::optional<std::vector<int32_t>> GetIntListFromCache(const std::string& key,
                                                                   bool canReturnNull);
    static std::vector<int64_t> GetLongListFromCache(const std::string& key);
    static OrderedMap<int32_t, int32_t> GetIntIntDatasFromCache(const std::string& key);
    static OrderedMap<int32_t, int64_t> GetIntLongDatasFromCache(const std::string& key);
    static OrderedMap<int32_t, std::string> GetIntStringDatasFromCache(const std::string& key);
    static OrderedMap<std::string, std::string> GetStringStringDatasFromCache(
        const std::string& key);

    // Decoding helpers (public for the tests).
    static std::vector<std::string_view> Pieces(std::string_view stored);
    template <class I>
    static I ParseInt(std::string_view piece);

private:
    static std::string text(const std::string& s) { return s; }
    template <class N>
    static std::string text(N n) {
        return std::to_string(n);
    }
};
