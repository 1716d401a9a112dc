#include "game/frame/RunLog.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Shortest text that reads back as the same float.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

bool readFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// A steer more than a frame can carry is no finger: it bounds what one log may ask for.
constexpr size_t kMaxEventsPerFrame = 8;

}  // namespace

std::string RunLog::toText() const {
    std::string out = "# glomer run log 1\n";
    out += "content " + content + "\n";
    out += "mode " + std::to_string(mode) + "\n";
    out += "seed " + std::to_string(seed) + "\n";
    out += "lvl " + std::to_string(lvl) + "\n";
    if (decks.empty()) out += "deck fresh\n";
    for (size_t c = 1; c < decks.size(); ++c) {
        if (decks[c].empty()) continue;
        out += "deck " + std::to_string(c);
        for (int32_t n : decks[c]) out += " " + std::to_string(n);
        out += "\n";
    }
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
    if (endFrame >= 0) out += std::to_string(endFrame) + " end " + std::to_string(score) + "\n";
    return out;
}

std::optional<RunLog> RunLog::parse(const std::string& text, int64_t maxFrames,
                                    std::string& error) {
    RunLog log;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool hasContent = false, hasMode = false, hasSeed = false, fresh = false;
    const auto bad = [&](const std::string& why) {
        error = "run log line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        if (log.endFrame >= 0) return bad("nothing may follow the end");
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        std::string extra;
        if (word == "content") {
            if (!(ls >> log.content)) return bad("content needs a version");
            hasContent = true;
        } else if (word == "mode") {
            if (!(ls >> log.mode)) return bad("mode needs a number");
            hasMode = true;
        } else if (word == "seed") {
            if (!(ls >> log.seed)) return bad("seed needs a number");
            hasSeed = true;
        } else if (word == "lvl") {
            if (!(ls >> log.lvl) || log.lvl < 1) return bad("lvl needs a level from 1");
        } else if (word == "deck") {
            std::string what;
            ls >> what;
            if (what == "fresh") {
                fresh = true;
            } else {
                int32_t c = 0;
                if (std::sscanf(what.c_str(), "%d", &c) != 1 || c < 1 || c > 16)
                    return bad("deck needs fresh or a class from 1");
                if (log.decks.size() <= static_cast<size_t>(c)) log.decks.resize(c + 1);
                int32_t n = 0;
                while (ls >> n) {
                    if (n < 1 || log.decks[c].size() >= 10000) return bad("a deck holds modules");
                    log.decks[c].push_back(n);
                }
                if (!ls.eof()) return bad("a deck holds module numbers");
                if (log.decks[c].empty()) return bad("a deck holds modules");
            }
        } else {
            char* end = nullptr;
            const long long frame = std::strtoll(word.c_str(), &end, 10);
            if (word.empty() || *end != '\0' || frame < 0)
                return bad("unknown item '" + word + "'");
            if (frame > maxFrames)
                return bad("the run is longer than " + std::to_string(maxFrames) + " frames");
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
                    e.kind = ls >> when ? Event::Kind::ReviveInUpdate : Event::Kind::Revive;
                    if (!when.empty() && when != "update") return bad("revive update, or revive");
                } else {
                    return bad("unknown event '" + kind + "'");
                }
                size_t same = 0;
                for (auto it = log.events.rbegin(); it != log.events.rend() && it->frame == frame;
                     ++it)
                    ++same;
                if (same >= kMaxEventsPerFrame) return bad("too many events in one frame");
                log.events.push_back(e);
            }
        }
        if (ls >> extra) return bad("unexpected '" + extra + "'");
    }
    const auto incomplete = [&](const std::string& why) {
        error = "run log: " + why;
        return std::nullopt;
    };
    if (!hasContent || !hasMode || !hasSeed) return incomplete("content, mode and seed are needed");
    if (!fresh && log.decks.empty()) return incomplete("the decks are missing");
    if (fresh && !log.decks.empty()) return incomplete("fresh decks and given decks at once");
    if (log.endFrame < 0) return incomplete("the log has no end");
    return log;
}
