#pragma once
// Plain records <-> JSON by public field name, in declaration order.
//
// A record lists its fields once:
//
//     struct SVLogin {
//         std::string name;
//         std::string uuid;
//         template <class V> void visit(V& v) { v("name", name); v("uuid", uuid); }
//     };
//
//     std::string text = JsonRecord::toText(login);        // {"name":"...","uuid":"..."}
//     SVLogin back; bool ok = JsonRecord::fromText(text, back);
//
// Reading ignores unknown members, keeps the defaults of missing ones, and reads
// a member of the wrong type (or a number that does not fit) as the field's
// default with an error in the log. Text that is not JSON, or not an object,
// makes fromText return false (with an error) and leaves the record as it was.
// readExact is the strict reading for input that is answered rather than
// repaired (the game server's requests): any member of the wrong type or range,
// at any depth, makes the whole record unreadable, and nothing is logged.
// Supported field types: bool, integers, float, double, std::string, nested
// records, and std::vector of any of these.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"

namespace JsonRecord {

using Json = nlohmann::ordered_json;

template <class T, class = void>
struct IsRecord : std::false_type {};
struct ProbeVisitor {
    template <class U>
    void operator()(const char*, U&) {}
};
template <class T>
struct IsRecord<T, std::void_t<decltype(std::declval<T&>().visit(std::declval<ProbeVisitor&>()))>>
    : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// A float is written with its shortest decimal form (0.1f as 0.1, not 0.10000000149).
inline double floatForJson(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

template <class T>
Json valueToJson(const T& v);

struct Writer {
    Json out = Json::object();
    template <class T>
    void operator()(const char* name, T& value) {
        out[name] = valueToJson(value);
    }
};

template <class T>
Json valueToJson(const T& v) {
    if constexpr (IsRecord<T>::value) {
        Writer w;
        const_cast<T&>(v).visit(w);
        return w.out;
    } else if constexpr (IsVector<T>::value) {
        Json arr = Json::array();
        for (const auto& e : v) arr.push_back(valueToJson(e));
        return arr;
    } else if constexpr (std::is_same_v<T, float>) {
        return floatForJson(v);
    } else {
        return Json(v);
    }
}

// Reads one value; returns false (leaving `out` untouched) when the JSON value
// does not have the field's type or range.
// With `exact`, a wrong member or element inside a record or list fails it
// too, instead of being logged and left at its default.
template <class T>
bool valueFromJson(const Json& j, T& out, const std::string& where, bool exact = false);

struct Reader {
    const Json* in;
    std::string where;
    bool exact = false;
    bool failed = false;
    template <class T>
    void operator()(const char* name, T& value) {
        if (failed) return;
        auto it = in->find(name);
        if (it == in->end()) return;
        T fresh = value;
        if (valueFromJson(*it, fresh, exact ? where : where + "." + name, exact)) {
            value = std::move(fresh);
        } else if (exact) {
            failed = true;
        } else {
            Log::error("json: member '{}' has the wrong type or range ({}); default kept",
                       where + "." + name, it->dump().substr(0, 80));
        }
    }
};

template <class T>
bool valueFromJson(const Json& j, T& out, const std::string& where, bool exact) {
    if constexpr (IsRecord<T>::value) {
        if (!j.is_object()) return false;
        Reader r{&j, where, exact};
        out.visit(r);
        return !r.failed;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T result;
        result.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            if (exact) {
                if (!valueFromJson(j[i], e, where, true)) return false;
            } else if (!valueFromJson(j[i], e, where + "[" + std::to_string(i) + "]")) {
                Log::error("json: element '{}[{}]' has the wrong type; default used", where, i);
            }
            result.push_back(std::move(e));
        }
        out = std::move(result);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                const uint64_t u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
                out = static_cast<T>(u);
                return true;
            }
            const int64_t s = j.get<int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                    s > static_cast<int64_t>(std::numeric_limits<T>::max()))
                    return false;
            } else {
                if (s < 0 || static_cast<uint64_t>(s) > std::numeric_limits<T>::max()) return false;
            }
            out = static_cast<T>(s);
            return true;
        }
        if (j.is_number_float()) {
            // A whole number written as 3.0 still reads as 3.
            // The range is checked first: converting a double outside the
            // integer's range is undefined.
            const double d = j.get<double>();
            constexpr double lo = std::is_signed_v<T> ? -0x1p63 : 0.0;
            constexpr double hi = std::is_signed_v<T> ? 0x1p63 : 0x1p64;
            if (!(d >= lo && d < hi) || d != std::trunc(d)) return false;
            if constexpr (std::is_signed_v<T>) {
                const int64_t s = static_cast<int64_t>(d);
                if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                    s > static_cast<int64_t>(std::numeric_limits<T>::max()))
                    return false;
                out = static_cast<T>(s);
            } else {
                const uint64_t u = static_cast<uint64_t>(d);
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
                out = static_cast<T>(u);
            }
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        // A number too large for the field (1e300 in a float) is out of range, not infinity.
        const double d = j.get<double>();
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    } else {
        static_assert(sizeof(T) == 0, "unsupported record field type");
    }
}

template <class T>
Json toJson(const T& rec) {
    return valueToJson(rec);
}

template <class T>
std::string toText(const T& rec) {
    return valueToJson(rec).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Reads `rec` from an already parsed object. `context` names it in errors.
template <class T>
bool fromJson(const Json& j, T& rec, const std::string& context = "record") {
    if (!j.is_object()) {
        Log::error("json: {} is not an object", context);
        return false;
    }
    return valueFromJson(j, rec, context);
}

// Parses without throwing; on failure logs the reason and returns a discarded value.
Json parse(const std::string& text, const std::string& context);

template <class T>
bool fromText(const std::string& text, T& rec, const std::string& context = "record") {
    Json j = parse(text, context);
    if (j.is_discarded()) return false;
    return fromJson(j, rec, context);
}

// Reads `rec` only when `text` is a JSON object whose members, where present,
// all have their field's type and range, nested records and lists included;
// otherwise returns false and leaves `rec` as it was. Logs nothing.
template <class T>
bool readExact(const std::string& text, T& rec) {
    const Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return false;
    T fresh = rec;
    if (!valueFromJson(j, fresh, std::string(), true)) return false;
    rec = std::move(fresh);
    return true;
}

}  // namespace JsonRecord
