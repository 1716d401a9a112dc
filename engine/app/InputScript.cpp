/*
 * Reads a timed text script into events and plays them into Input as the frames go by. parse()
 * accepts only frames that do not go backwards, and deliver() relies on that: it walks the list
 * with one cursor and stops at the first event still to come. App events, and touches when these
 * are routed to the platform, are not fed to Input but left in lists that the caller must read
 * before the next deliver(). The cursor does not rewind, so a script object plays once.
 */
#include "engine/app/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <fstream>
#include <sstream>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    int64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The cut applies anywhere in the line, so an event's text or a node path ends at a '#'
        // too.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string frameText, word;
        if (!(ls >> frameText)) continue;  // blank or comment
        const auto bad = [&](const std::string& why) {
            error =
                "input script line " + std::to_string(lineNo) + ": " + why + " ('" + line + "')";
            return std::nullopt;
        };
        Event e;
        try {
            size_t used = 0;
            // stoll() stops at the first character that is no digit, so "12abc" uses 2 of 5
            // characters and is refused by the length check. It throws when there is no number or
            // the number overflows, hence the catch.
            e.frame = std::stoll(frameText, &used);
            if (used != frameText.size() || e.frame < 0) return bad("frame must be a number >= 0");
        } catch (...) {
            return bad("frame must be a number >= 0");
        }
        // Equal frames are fine; they keep their file order.
        if (e.frame < lastFrame) return bad("frames must not go backwards");
        lastFrame = e.frame;
        if (!(ls >> word)) return bad("missing event");
        // A finger line has one more word. After its id the phase is read into word, so the branch
        // below handles the position for fingers and pointer alike.
        if (word == "finger") {
            e.kind = Kind::Finger;
            if (!(ls >> e.finger)) return bad("finger needs an id");
            if (!(ls >> word) || (word != "down" && word != "move" && word != "up"))
                return bad("finger needs down, move or up");
        }
        if (word == "down" || word == "move" || word == "up") {
            const Kind phase = word == "down" ? Kind::Down : word == "move" ? Kind::Move : Kind::Up;
            // A finger event keeps its kind and carries the phase beside it; for the pointer the
            // phase is the kind.
            if (e.kind == Kind::Finger)
                e.phase = phase;
            else
                e.kind = phase;
            if (!(ls >> e.x >> e.y)) {
                if (phase != Kind::Up) return bad("expected x y");
                // NaN marks the missing position for deliver(). It cannot come from the text,
                // because the branch below refuses values that are not finite.
                e.x = e.y = NAN;  // up where the pointer is
                // The failed read left the stream in error; without the clear, the check for extra
                // words at the end would find nothing.
                ls.clear();
            } else if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
                return bad("x y must be finite");
            }
        } else if (word == "back") {
            e.kind = Kind::Back;
        } else if (word == "quit") {
            e.kind = Kind::Quit;
        } else if (word == "kill") {
            e.kind = Kind::Kill;
            // A bare "kill" stores 0, which deliver() takes as now. A written 0 is refused, so
            // "kill 2" and "kill" cannot be confused.
            if (!(ls >> e.finger)) {
                e.finger = 0;
                ls.clear();
            } else if (e.finger < 1 || e.finger > 1000) {
                return bad("kill waits 1 to 1000 store steps");
            }
        } else if (word == "tap") {
            e.kind = Kind::Tap;
            if (!(ls >> e.path)) return bad("tap needs a node path");
        } else if (word == "app") {
            e.kind = Kind::App;
            if (!(ls >> e.path) || std::find(std::begin(kAppEvents), std::end(kAppEvents),
                                             e.path) == std::end(kAppEvents))
                return bad("app needs background, foreground, lowmemory, minimize or restore");
        } else if (word == "event") {
            e.kind = Kind::Event;
            if (!(ls >> e.path)) return bad("event needs a name");
            // The text keeps its inner spaces but loses those at both ends, including the '\r' of
            // a Windows line ending: "event A  b c " gives "b c".
            std::getline(ls >> std::ws, e.text);
            while (!e.text.empty() && std::isspace(static_cast<unsigned char>(e.text.back())))
                e.text.pop_back();
        } else {
            return bad("unknown event '" + word + "'");
        }
        std::string extra;
        if (ls >> extra) return bad("unexpected '" + extra + "'");
        script.events_.push_back(e);
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "input script " + file + " cannot be read";
        return std::nullopt;
    }
    // An empty file is no error here: it gives a script without events.
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

bool InputScript::deliver(int64_t frame) {
    bool quit = false;
    // Both lists describe one call only, so they are emptied even when no event is due.
    appEvents_.clear();
    touches_.clear();
    // Events of skipped frames are caught up, not lost: after deliver(10), deliver(12) hands out
    // those of 11 and 12.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        switch (e.kind) {
            case Kind::Down:
                Input::feedPointer(Input::PointerPhase::Down, {e.x, e.y});
                break;
            case Kind::Move:
                Input::feedPointer(Input::PointerPhase::Move, {e.x, e.y});
                break;
            case Kind::Up:
                // The pointer's place is asked for at delivery, since it depends on what was fed
                // before.
                Input::feedPointer(Input::PointerPhase::Up, std::isnan(e.x)
                                                                ? Input::pointerPosition()
                                                                : glm::vec2{e.x, e.y});
                break;
            case Kind::Finger: {
                const auto phase = e.phase == Kind::Down   ? Input::PointerPhase::Down
                                   : e.phase == Kind::Move ? Input::PointerPhase::Move
                                                           : Input::PointerPhase::Up;
                // Where a finger lifts without a position: where it was last.
                glm::vec2 pos{e.x, e.y};
                // Testing x is enough, because parse() sets x and y to NaN together.
                if (std::isnan(e.x)) {
                    auto it = lastAt_.find(e.finger);
                    pos = it != lastAt_.end() ? it->second : Input::pointerPosition();
                }
                // Stored for lifts as well, so a later bare "up" of the same id still finds a
                // position. Only an id not seen before falls back to the pointer.
                lastAt_[e.finger] = pos;
                if (touchesToPlatform_)
                    touches_.push_back({e.finger, phase, pos});
                else
                    Input::feedFinger(e.finger, phase, pos);
                break;
            }
            case Kind::Back:
                Input::feedBack();
                break;
            case Kind::Tap:
                Input::feedTap(e.path);
                break;
            case Kind::Event:
                Input::feedScriptEvent(e.path, e.text);
                break;
            case Kind::App:
                appEvents_.push_back(e.path);
                break;
            case Kind::Quit:
                // The loop goes on, so events listed after a quit in the same frame are still
                // delivered before the caller is told.
                quit = true;
                break;
            case Kind::Kill:
                if (e.finger > 0) {
                    // The cast cannot lose anything, as parse() limits the count to 1000.
                    Settings::get().killAfterSteps(static_cast<int>(e.finger));
                } else {
                    // Logged first because SIGKILL cannot be caught: nothing after the raise would
                    // run.
                    Log::info("input script: killed at frame {} (test hook)", frame);
                    std::raise(SIGKILL);
                }
                break;
        }
    }
    return quit;
}
