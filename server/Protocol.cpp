/*
 * Turns protocol records into JSON text and back, and picks the command number out of an envelope
 * that may be cut short. Whole texts go through one template over JsonRecord, which the named
 * readers instantiate for their record type. The partial read uses an event-driven parser instead,
 * since a cut text can't fill a record. Calls share no state.
 */
#include "server/Protocol.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRecord.h"

namespace Protocol {
namespace {

template <class T>
std::optional<T> read(const std::string& text) {
    T r;
    if (!JsonRecord::readExact(text, r)) return std::nullopt;
    return r;
}

// Follows the JSON events of a text until the envelope's top-level cmd has a value; the
// text may stop anywhere after it (a parse error then ends the walk).
class CommandSax : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<int32_t> cmd;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    // Negative integers arrive here; the parser reports non-negative ones, such as 102, through
    // number_unsigned.
    bool number_integer(number_integer_t v) override { return integer(v); }
    bool number_unsigned(number_unsigned_t v) override {
        return integer(v > static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max())
                           ? -1
                           : static_cast<int64_t>(v));
    }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        atCmd_ = false;
        return ++depth_ > 0;
    }
    // The depth test keeps a nested cmd from counting: in {"content":{"cmd":7}} the inner key is
    // seen at depth 2.
    bool key(string_t& k) override {
        atCmd_ = depth_ == 1 && k == "cmd";
        return true;
    }
    bool end_object() override { return --depth_ >= 0; }
    // Clearing the flag keeps the 5 in {"cmd":[5]} from being taken as the command. The postfix
    // increment tests the old depth, so 0 stops the walk and 1 or more goes on.
    bool start_array(std::size_t) override {
        atCmd_ = false;
        // An envelope is an object; a top-level array is none.
        return depth_++ > 0;
    }
    bool end_array() override { return --depth_ >= 0; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // A plain value: the walk stops once it was cmd's (a wrong type leaves cmd unset).
    bool value() { return !std::exchange(atCmd_, false); }
    // The range is checked before the narrowing cast: 3000000000 leaves cmd unset, yet still ends
    // the walk.
    bool integer(int64_t v) {
        if (atCmd_ && v >= std::numeric_limits<int32_t>::min() &&
            v <= std::numeric_limits<int32_t>::max())
            cmd = static_cast<int32_t>(v);
        // Must come after the test above, because value() clears atCmd_.
        return value();
    }

    // Open objects and arrays; 1 means directly inside the envelope.
    int depth_ = 0;
    bool atCmd_ = false;
};

}  // namespace

std::optional<int32_t> commandAhead(const std::string& start) {
    CommandSax sax;
    // The result is ignored because it is false both when the walk stops at cmd and on a parse
    // error.
    nlohmann::json::sax_parse(start, &sax);
    return sax.cmd;
}

std::optional<MsgData> readMsgData(const std::string& text) {
    return read<MsgData>(text);
}
std::optional<SVLogin> readLogin(const std::string& text) {
    return read<SVLogin>(text);
}
std::optional<SVRank> readRank(const std::string& text) {
    return read<SVRank>(text);
}
std::optional<SVCommonInt> readCommonInt(const std::string& text) {
    return read<SVCommonInt>(text);
}

std::optional<SVScoreRun> readScoreRun(const std::string& text) {
    return read<SVScoreRun>(text);
}
std::optional<SVErrorCode> readErrorCode(const std::string& text) {
    return read<SVErrorCode>(text);
}
std::optional<SVLoginRet> readLoginRet(const std::string& text) {
    return read<SVLoginRet>(text);
}
std::optional<SVRankRet> readRankRet(const std::string& text) {
    return read<SVRankRet>(text);
}

// A payload is written first, and its text becomes the envelope's content before this call.
std::string toText(const MsgData& m) {
    return JsonRecord::toText(m);
}
std::string toText(const SVErrorCode& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVLogin& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVLoginRet& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVRank& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVRankRet& r) {
    return JsonRecord::toText(r);
}
std::string toText(const SVCommonInt& r) {
    return JsonRecord::toText(r);
}

std::string toText(const SVScoreRun& r) {
    return JsonRecord::toText(r);
}

}  // namespace Protocol
