/*
 * Writes a run log as text or in the compact form, and reads either back. Both writers take the
 * start state from startLines, and both readers pass it through startItem and end with whole, so
 * the forms differ just in how the events and the end are stored. parse looks at the first line
 * and hands compact data to parseCompact. A reader fills a new RunLog and returns it once every
 * check has passed; otherwise it returns nothing and leaves the reason in `error`.
 */
#include "game/frame/RunLog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Shortest text that reads back as the same float.
std::string number(float v) {
    // Nine significant digits tell any two IEEE singles apart, and %g drops trailing zeros, so 3.5
    // is written as "3.5". Sign, point and exponent still fit well inside the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The whole word must be used up, so "3.5a" fails. An empty word needs its own test, because
// strtof then stops at the terminator as if all had been read. The finite test refuses "inf",
// "nan" and numbers too large for a float.
bool readFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// A steer more than a frame can carry is no finger: it bounds what one log may ask for.
constexpr size_t kMaxEventsPerFrame = 8;

constexpr const char* kCompactMagic = "# glomer run log 2\n";

// Start items seen so far. The log's own fields cannot tell, since mode 0 and seed 0 are valid
// values. A missing lvl line is allowed and leaves level 1.
struct Start {
    bool content = false, mode = false, seed = false, fresh = false;
};

// NotStart lets the caller try the word as an item of its own form; Bad comes with the reason
// filled in.
enum class Item { Read, NotStart, Bad };

// One line of the start state (content, mode, seed, lvl, deck), whose first word is `word`.
Item startItem(const std::string& word, std::istringstream& ls, RunLog& log, Start& start,
               std::string& why) {
    const auto bad = [&](const char* w) {
        why = w;
        return Item::Bad;
    };
    if (word == "content") {
        if (!(ls >> log.content)) return bad("content needs a version");
        start.content = true;
    } else if (word == "mode") {
        if (!(ls >> log.mode)) return bad("mode needs a number");
        start.mode = true;
    } else if (word == "seed") {
        if (!(ls >> log.seed)) return bad("seed needs a number");
        start.seed = true;
    } else if (word == "lvl") {
        if (!(ls >> log.lvl) || log.lvl < 1) return bad("lvl needs a level from 1");
    } else if (word == "deck") {
        std::string what;
        ls >> what;
        if (what == "fresh") {
            start.fresh = true;
        } else {
            int32_t c = 0;
            if (std::sscanf(what.c_str(), "%d", &c) != 1 || c < 1 || c > 16)
                return bad("deck needs fresh or a class from 1");
            // Class c lives at index c, so a first line for class 2 makes three entries, 0 and 1
            // still empty. The vector is not shrunk here, so the classes may come in any order.
            // The limit of 16 above bounds this resize.
            if (log.decks.size() <= static_cast<size_t>(c)) log.decks.resize(c + 1);
            int32_t n = 0;
            while (ls >> n) {
                if (n < 1 || log.decks[c].size() >= 10000) return bad("a deck holds modules");
                log.decks[c].push_back(n);
            }
            // The loop ends at the end of the line or at a word that is no number; the
            // end-of-stream flag tells the two apart, so "4 2 x" is refused.
            if (!ls.eof()) return bad("a deck holds module numbers");
            if (log.decks[c].empty()) return bad("a deck holds modules");
        }
    } else {
        return Item::NotStart;
    }
    return Item::Read;
}

// What every whole log has, in either form.
bool whole(const RunLog& log, const Start& start, std::string& error) {
    const auto incomplete = [&](const char* why) {
        error = std::string("run log: ") + why;
        return false;
    };
    if (!start.content || !start.mode || !start.seed)
        return incomplete("content, mode and seed are needed");
    // One of the two must be stated, and not both. A log that lost its deck lines is thus refused
    // instead of being taken for one with fresh decks.
    if (!start.fresh && log.decks.empty()) return incomplete("the decks are missing");
    if (start.fresh && !log.decks.empty()) return incomplete("fresh decks and given decks at once");
    if (log.endFrame < 0) return incomplete("the log has no end");
    return true;
}

// Whether `frame` already holds as many events as a finger makes in one frame.
bool crowded(const std::vector<RunLog::Event>& events, int64_t frame) {
    // Events are in frame order, so those of one frame sit together at the back and the count
    // stops at the first other frame. With eight there already, the caller refuses the ninth.
    size_t same = 0;
    for (auto it = events.rbegin(); it != events.rend() && it->frame == frame; ++it) ++same;
    return same >= kMaxEventsPerFrame;
}

// Seven bits go out at a time, lowest first, with the top bit set on all bytes but the last. 300
// becomes 0xAC 0x02; a value below 128 takes one byte.
void putVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

// Reads at most nine bytes, so the value has no more than 63 bits and no shift goes past the type.
// It fails if `end` or the ninth byte comes before a byte with a clear top bit. `at` moves past
// what was read, also on failure.
bool getVarint(const std::string& in, size_t& at, size_t end, uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 63 && at < end; shift += 7) {
        const auto b = static_cast<uint8_t>(in[at++]);
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

}  // namespace

namespace {

std::string startLines(const RunLog& log) {
    std::string out = "content " + log.content + "\n";
    out += "mode " + std::to_string(log.mode) + "\n";
    out += "seed " + std::to_string(log.seed) + "\n";
    out += "lvl " + std::to_string(log.lvl) + "\n";
    if (log.decks.empty()) out += "deck fresh\n";
    // Entry 0 belongs to no class. An empty class is left out because startItem refuses a deck
    // line without modules.
    for (size_t c = 1; c < log.decks.size(); ++c) {
        if (log.decks[c].empty()) continue;
        out += "deck " + std::to_string(c);
        for (int32_t n : log.decks[c]) out += " " + std::to_string(n);
        out += "\n";
    }
    return out;
}

}  // namespace

std::string RunLog::toText() const {
    std::string out = "# glomer run log 1\n" + startLines(*this);
    for (const Event& e : events) {
        out += std::to_string(e.frame);
        switch (e.kind) {
            case Event::Kind::Steer:
                out += " x " + number(e.x);
                break;
            case Event::Kind::Play:
                out += " play";
                break;
            case Event::Kind::Revive:
                out += " revive";
                break;
            case Event::Kind::ReviveInUpdate:
                out += " revive update";
                break;
        }
        out += "\n";
    }
    // A log that has not ended can still be written, but without this line parse refuses it.
    if (endFrame >= 0) out += std::to_string(endFrame) + " end " + std::to_string(score) + "\n";
    return out;
}

// Expects an ended log with its events in frame order: an end of -1 would be refused on reading,
// and a frame that goes back would wrap in the unsigned difference. The varints and steers are
// gathered first because their counts are written ahead of them.
std::string RunLog::toCompact() const {
    std::string out = kCompactMagic + startLines(*this);
    out += "end " + std::to_string(endFrame) + " " + std::to_string(score) + "\n";
    std::string kinds;
    std::vector<uint32_t> steers;
    int64_t last = 0;
    for (const Event& e : events) {
        const auto delta = static_cast<uint64_t>(e.frame - last);
        last = e.frame;
        // The kind takes the two low bits. A play two frames after the last event gives 2 << 2 | 1
        // = 9, one byte. The first event counts from frame 0.
        putVarint(kinds, delta << 2 | static_cast<uint64_t>(e.kind));
        if (e.kind == Event::Kind::Steer) {
            uint32_t bits = 0;
            // The float's own bits are stored, so a steer reads back exactly, with no rounding
            // through digits.
            std::memcpy(&bits, &e.x, sizeof bits);
            steers.push_back(bits);
        }
    }
    out += "events " + std::to_string(events.size()) + " " + std::to_string(steers.size()) + "\n";
    out += kinds;
    // Steers 3.5 (0x40600000) and 1.0 (0x3f800000) come out as 40 3f, 60 80, 00 00, 00 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        for (uint32_t bits : steers) out += static_cast<char>((bits >> shift) & 0xff);
    return out;
}

// parse calls this once the mark has matched, so `at` may start right behind it. Lines are read up
// to the "events" line; after that the data is binary, where a newline byte means nothing.
std::optional<RunLog> RunLog::parseCompact(const std::string& data, int64_t maxFrames,
                                           std::string& error) {
    RunLog log;
    Start start;
    int lineNo = 1;
    size_t at = std::strlen(kCompactMagic);
    const auto bad = [&](const std::string& why) {
        error = "run log line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    uint64_t count = 0, steerCount = 0;
    while (true) {
        ++lineNo;
        const size_t nl = data.find('\n', at);
        if (nl == std::string::npos) return bad("the events are missing");
        std::istringstream ls(data.substr(at, nl - at));
        at = nl + 1;
        std::string word, extra, why;
        ls >> word;
        if (word == "events") {
            if (!(ls >> count >> steerCount) || steerCount > count)
                return bad("events needs its counts");
            if (ls >> extra) return bad("unexpected '" + extra + "'");
            break;
        }
        if (word == "end") {
            if (!(ls >> log.endFrame >> log.score) || log.endFrame < 0 || log.score < 0)
                return bad("end needs a frame and a score");
            if (log.endFrame > maxFrames)
                return bad("the run is longer than " + std::to_string(maxFrames) + " frames");
        } else {
            const Item item = startItem(word, ls, log, start, why);
            if (item == Item::Bad) return bad(why);
            if (item == Item::NotStart) return bad("unknown item '" + word + "'");
        }
        if (ls >> extra) return bad("unexpected '" + extra + "'");
    }
    // This has to come before the events: the frame check below subtracts from endFrame and relies
    // on it being set.
    if (!whole(log, start, error)) return std::nullopt;
    const auto broken = [&](const std::string& why) {
        error = "run log events: " + why;
        return std::nullopt;
    };
    // Every event takes a byte at least and every steer four more: counts the data cannot
    // hold are refused before anything is reserved for them.
    const size_t left = data.size() - at;
    // The first test keeps left - count from wrapping, and dividing by 4 avoids an overflow that
    // multiplying steerCount could cause. Three events with two steers need 3 + 8 = 11 bytes.
    if (count > left || steerCount > (left - count) / 4) return broken("shorter than its counts");
    // The steers fill the tail of the data, so their start is counted back from its end. The
    // varints are read up to this offset and cannot run into them.
    const size_t planes = data.size() - static_cast<size_t>(steerCount) * 4;
    log.events.reserve(static_cast<size_t>(count));
    std::vector<size_t> steerAt;
    int64_t frame = 0;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        if (!getVarint(data, at, planes, v)) return broken("an event cannot be read");
        const uint64_t delta = v >> 2;
        // Comparing with the frames that remain, before adding, keeps `frame` at or below endFrame
        // and the sum from overflowing.
        if (delta > static_cast<uint64_t>(log.endFrame - frame))
            return broken("events out of frame order");
        frame += static_cast<int64_t>(delta);
        if (crowded(log.events, frame)) return broken("too many events in one frame");
        Event e;
        e.frame = frame;
        // Two bits hold exactly the four kinds, so no value is invalid. The order of Event::Kind
        // is therefore part of the format.
        e.kind = static_cast<Event::Kind>(v & 3);
        // The value lies behind all the events, so the index is kept and x is filled in later.
        if (e.kind == Event::Kind::Steer) steerAt.push_back(log.events.size());
        log.events.push_back(e);
    }
    // No byte may be left between the varints and the planes, and the number of steers found must
    // match, since it is the width of each plane below.
    if (at != planes || steerAt.size() != steerCount)
        return broken("the steers do not match their count");
    for (size_t k = 0; k < steerAt.size(); ++k) {
        uint32_t bits = 0;
        // Byte b of steer k is at b * S + k. With two steers, the second takes offsets 1, 3, 5 and
        // 7, highest byte first.
        for (size_t b = 0; b < 4; ++b)
            bits = bits << 8 | static_cast<uint8_t>(data[planes + b * steerAt.size() + k]);
        float x = 0;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) return broken("a steer is no number");
        log.events[steerAt[k]].x = x;
    }
    return log;
}

std::optional<RunLog> RunLog::parse(const std::string& text, int64_t maxFrames,
                                    std::string& error) {
    // Without the compact mark the data is read as text. The text form's own header is not
    // required, as it is skipped like other lines that start with '#'.
    if (text.compare(0, std::strlen(kCompactMagic), kCompactMagic) == 0)
        return parseCompact(text, maxFrames, error);
    RunLog log;
    Start start;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    const auto bad = [&](const std::string& why) {
        error = "run log line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        // Blank lines and '#' lines are skipped before this test, so they may still follow the
        // end.
        if (log.endFrame >= 0) return bad("nothing may follow the end");
        std::istringstream ls(line);
        std::string word, extra, why;
        ls >> word;
        const Item item = startItem(word, ls, log, start, why);
        if (item == Item::Bad) return bad(why);
        if (item == Item::NotStart) {
            char* end = nullptr;
            const long long frame = std::strtoll(word.c_str(), &end, 10);
            // A line that is no start item must begin with a frame number, and the whole word has
            // to be digits that strtoll accepts: "12a" is an unknown item.
            if (word.empty() || *end != '\0' || frame < 0)
                return bad("unknown item '" + word + "'");
            if (frame > maxFrames)
                return bad("the run is longer than " + std::to_string(maxFrames) + " frames");
            // Equal frames are allowed, as one frame can hold several events. The end line passes
            // this test too, so it cannot lie before the last event.
            if (!log.events.empty() && frame < log.events.back().frame)
                return bad("events out of frame order");
            std::string kind;
            ls >> kind;
            if (kind == "end") {
                if (!(ls >> log.score) || log.score < 0) return bad("end needs a score");
                log.endFrame = frame;
            } else {
                Event e;
                e.frame = frame;
                if (kind == "x") {
                    std::string v;
                    ls >> v;
                    if (!readFloat(v, e.x)) return bad("x needs a number");
                    e.kind = Event::Kind::Steer;
                } else if (kind == "play") {
                    e.kind = Event::Kind::Play;
                } else if (kind == "revive") {
                    std::string when;
                    // A second word makes it a revive in the update; the next line then makes sure
                    // that the word was "update".
                    e.kind = ls >> when ? Event::Kind::ReviveInUpdate : Event::Kind::Revive;
                    if (!when.empty() && when != "update") return bad("revive update, or revive");
                } else {
                    return bad("unknown event '" + kind + "'");
                }
                if (crowded(log.events, frame)) return bad("too many events in one frame");
                log.events.push_back(e);
            }
        }
        // Anything after a complete item is refused. Where an item read up to the end of its line,
        // the stream has already failed and this finds nothing.
        if (ls >> extra) return bad("unexpected '" + extra + "'");
    }
    if (!whole(log, start, error)) return std::nullopt;
    return log;
}
