/*
 * Writes a run's inputs to a text log and reads such a log back for replay. While a recording is
 * open, onFed() turns what Input reports into one line each and write() appends it;
 * startRecording() writes the header first and finishRecording() ends the file. On the way back
 * parse() keeps the seed, end and store lines for itself and leaves the rest to InputScript. The
 * state keys are shared by both directions, so addStateKey() must have run before
 * startRecording(), parse() or restoreStore(), which all filter by isStateKey().
 */
#include "engine/app/InputLog.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

struct StateKey {
    std::string key;
    bool prefix;
};
// A local static is built on first use, so keys can be added even while other globals are still
// being set up.
std::vector<StateKey>& stateKeys() {
    static std::vector<StateKey> keys;
    return keys;
}

struct Recorder {
    std::ofstream out;
    std::string file;
    int64_t (*frame)() = nullptr;
    // Once set, write() drops every later line, so the file ends at the failure instead of going
    // on with a gap.
    bool failed = false;
};
// Null means no recording is open; recording() and write() go by that alone.
std::unique_ptr<Recorder>& recorder() {
    static std::unique_ptr<Recorder> r;
    return r;
}

// Shortest text that reads back as the same float.
std::string number(float v) {
    // Nine significant digits tell any two floats apart: 0.1f gives 0.100000001, while 301.5f
    // stays 301.5. The longest result, such as -1.17549435e-38, is 15 characters and fits.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

void write(const std::string& line) {
    Recorder* r = recorder().get();
    if (!r || r->failed) return;
    r->out << line << '\n';
    // The stream buffers, so a failure may show only some lines after the one that caused it.
    if (!r->out) {
        r->failed = true;
        Log::error("input log: cannot write {}; the rest of the run is not recorded", r->file);
    }
}

// The words carry their own trailing space, because onFed() appends the coordinates directly.
const char* phaseWord(Input::PointerPhase p) {
    return p == Input::PointerPhase::Down   ? "down "
           : p == Input::PointerPhase::Move ? "move "
                                            : "up ";
}

void onFed(const Input::Fed& f) {
    const Recorder* r = recorder().get();
    const int64_t frame = r && r->frame ? r->frame() : Time::frameCount();
    std::string line = std::to_string(frame) + " ";
    switch (f.kind) {
        case Input::Fed::Kind::Pointer:
            line += phaseWord(f.phase) + number(f.pos.x) + " " + number(f.pos.y);
            break;
        case Input::Fed::Kind::Finger:
            line += "finger " + std::to_string(f.finger) + " " + phaseWord(f.phase) +
                    number(f.pos.x) + " " + number(f.pos.y);
            break;
        case Input::Fed::Kind::Back:
            line += "back";
            break;
        case Input::Fed::Kind::Tap:
            line += "tap " + *f.name;
            break;
        case Input::Fed::Kind::Event:
            line += "event " + *f.name;
            // An empty text adds nothing after the name, and InputScript::parse() reads the
            // missing text back as empty.
            if (f.text && !f.text->empty()) line += " " + *f.text;
            break;
    }
    write(line);
}

// ["KEY",VALUE]: an integer for an int, a number with a point for a float, a string.
std::string storedLine(const std::string& key, const Settings::Value& v) {
    nlohmann::json j = nlohmann::json::array({key});
    // The type has to survive the trip: an int 3 is dumped as 3 and a float 3 as 3.0, which
    // parse() tells apart again. dump() also escapes line breaks within a string, so an item stays
    // on one line.
    if (const int32_t* i = std::get_if<int32_t>(&v))
        j.push_back(*i);
    else if (const float* f = std::get_if<float>(&v))
        j.push_back(static_cast<double>(*f));
    else
        j.push_back(std::get<std::string>(v));
    return "store " + j.dump();
}

}  // namespace

void InputLog::addStateKey(const std::string& key, bool prefix) {
    auto& keys = stateKeys();
    for (StateKey& k : keys) {
        if (k.key != key) continue;
        // Adding a key twice keeps one entry, and a prefix is never narrowed again: a later plain
        // add of the same key leaves it a prefix.
        k.prefix = k.prefix || prefix;
        return;
    }
    keys.push_back({key, prefix});
}

bool InputLog::isStateKey(const std::string& key) {
    // rfind() with position 0 can match only at the start, so as a prefix PREV_LVL covers
    // PREV_LVLINTS0, and without the flag only itself.
    for (const StateKey& k : stateKeys())
        if (k.prefix ? key.rfind(k.key, 0) == 0 : key == k.key) return true;
    return false;
}

bool InputLog::startRecording(const std::string& file, uint64_t seed, int64_t (*frame)()) {
    auto r = std::make_unique<Recorder>();
    r->file = file;
    r->frame = frame;
    r->out.open(file, std::ios::trunc);
    if (!r->out) {
        Log::error("input log: cannot write {}", file);
        return false;
    }
    // The recorder is replaced only after the new file has opened, so a failed start leaves a
    // recording in progress as it was.
    recorder() = std::move(r);
    write("# glomer input log 1");
    write("seed " + std::to_string(seed));
    for (const auto& [key, value] : Settings::get().entries())
        if (isStateKey(key)) write(storedLine(key, value));
    // The hook goes in after the header, so no input line can come before the seed and the stored
    // state.
    Input::setRecorder(&onFed);
    return true;
}

void InputLog::recordQuit(int64_t frame) {
    // Quit and app events are not among the kinds onFed() handles, so their lines come through
    // this call and recordApp().
    write(std::to_string(frame) + " quit");
}

void InputLog::recordApp(int64_t frame, const std::string& event) {
    write(std::to_string(frame) + " app " + event);
}

void InputLog::finishRecording(int64_t frames) {
    if (!recorder()) return;
    // The hook is taken out first, so no input can land behind the end line. A second call returns
    // above, as the recorder is gone by then.
    Input::setRecorder(nullptr);
    write("end " + std::to_string(frames));
    recorder()->out.close();
    recorder().reset();
}

bool InputLog::recording() {
    return recorder() != nullptr;
}

std::optional<InputLog> InputLog::parse(const std::string& text, std::string& error) {
    InputLog log;
    std::istringstream in(text);
    std::ostringstream events;
    std::string line;
    int lineNo = 0;
    // Needed beside log.seed because 0 is a valid seed and also the default.
    bool seeded = false;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        const auto bad = [&](const std::string& why) {
            error = "input log line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        if (word == "seed" || word == "end" || word == "store") {
            if (word == "seed") {
                if (!(ls >> log.seed)) return bad("seed needs a number");
                seeded = true;
            } else if (word == "end") {
                // A negative count is refused because -1 stands for a log without an end line.
                if (!(ls >> log.frames) || log.frames < 0) return bad("end needs a frame count");
            } else {
                std::string rest;
                // Takes the whole rest of the line, since a JSON string may hold spaces.
                std::getline(ls >> std::ws, rest);
                // With exceptions turned off, bad JSON comes back as a discarded value, which is
                // tested next.
                const nlohmann::json j = nlohmann::json::parse(rest, nullptr, false);
                if (j.is_discarded() || !j.is_array() || j.size() != 2 || !j[0].is_string())
                    return bad("store needs [\"KEY\", VALUE]");
                Stored s;
                s.key = j[0].get<std::string>();
                const nlohmann::json& v = j[1];
                // A number must fit what the store keeps: an int32, or a float that stays
                // finite (an unsigned above INT64_MAX must not wrap round to a small one).
                const bool int32 = v.is_number_unsigned()
                                       ? v.get<uint64_t>() <= INT32_MAX
                                       : v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                                             v.get<int64_t>() <= INT32_MAX;
                // 3 becomes an int32 and 3.0 a float. 3000000000 is refused: it is too large for
                // an int32, and an integer does not pass the float test.
                if (int32)
                    s.value = static_cast<int32_t>(v.get<int64_t>());
                else if (v.is_number_float() && std::fabs(v.get<double>()) <= FLT_MAX)
                    s.value = v.get<float>();
                else if (v.is_string())
                    s.value = v.get<std::string>();
                else
                    return bad("a stored value is an int32, a float or a string");
                // Refusing other keys keeps a log from setting anything outside the run's state
                // when restoreStore() applies it.
                if (!isStateKey(s.key)) return bad("'" + s.key + "' is not part of a run's state");
                log.store.push_back(std::move(s));
            }
            std::string extra;
            if (word != "store" && (ls >> extra)) return bad("unexpected '" + extra + "'");
            events << '\n';  // keeps the line numbers of the inputs
            continue;
        }
        events << line << '\n';
    }
    if (!seeded) {
        error = "input log: no seed line";
        return std::nullopt;
    }
    auto script = InputScript::parse(events.str(), error);
    if (!script) {
        const std::string prefix = "input script";
        if (error.rfind(prefix, 0) == 0) error = "input log" + error.substr(prefix.size());
        return std::nullopt;
    }
    log.script = std::move(*script);
    return log;
}

std::optional<InputLog> InputLog::load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "input log " + file + " cannot be read";
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file arrives here as empty text and is refused for its missing seed line.
    auto log = parse(ss.str(), error);
    if (!log) error = file + ": " + error;
    return log;
}

void InputLog::restoreStore() const {
    Settings& s = Settings::get();
    auto tx = s.transaction();
    // The removal must come before the writes below; the other way round it would delete the
    // values just restored.
    for (const auto& [key, value] : s.entries())
        if (isStateKey(key)) s.remove(key);
    for (const Stored& e : store) {
        // The setter follows the type parse() chose, so a float such as 3.0 is not put back as an
        // int.
        if (const int32_t* i = std::get_if<int32_t>(&e.value))
            s.setInt(e.key, *i);
        else if (const float* f = std::get_if<float>(&e.value))
            s.setFloat(e.key, *f);
        else
            s.setString(e.key, std::get<std::string>(e.value));
    }
    tx.commit();
}
