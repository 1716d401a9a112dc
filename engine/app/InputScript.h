#pragma once
// Timed input for whole runs: one event a line, "#" starts a comment.
//
//   # frame  event  arguments        (pixels of the 540 x 960 reference window)
//   60       down   270 800
//   61       move   300 800
//   90       up
//   95       finger 1 down 100 300   (touch: finger id, down/move/up, position)
//   200      back
//   300      tap    GameUI/home/btnSkin
//   400      event  TEST_STOP        (a named game event; the rest of the line is its text)
//   500      app    background       (what the system tells the app: background,
//                                     foreground, lowmemory; a window: minimize, restore)
//   900      quit
//   950      kill                 (test hook: SIGKILL now, as a phone ends a game)
//   960      kill 2               (SIGKILL at the 2nd store step from now, see Settings)
//
// Events of one frame are delivered in file order.
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

class InputScript {
public:
    enum class Kind { Down, Move, Up, Finger, Back, Tap, Event, App, Quit, Kill };
    static constexpr const char* kAppEvents[] = {
        "background", "foreground", "lowmemory", "minimize", "restore", "focuslost", "focusgained"};
    struct Event {
        int64_t frame = 0;
        Kind kind = Kind::Quit;
        float x = 0.f, y = 0.f;
        int64_t finger = 0;       // finger: its id; kill: store steps to wait, 0 none
        Kind phase = Kind::Down;  // finger: Down, Move or Up
        std::string path;         // tap: the node path; event: the event name; app: which
        std::string text;         // event: what follows the name, may be empty
    };

    // Parses the whole text; on the first unreadable line returns nothing and
    // sets `error` to a message naming the line.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& file, std::string& error);

    // Delivers the events of `frame` to Input; returns true when a quit event came.
    bool deliver(int64_t frame);
    // The app events of the frame last delivered, in file order.
    const std::vector<std::string>& appEvents() const { return appEvents_; }

    // In a window the fingers go to the platform layer instead of Input, which
    // raises them as the system would (positions in reference pixels).
    struct Touch {
        int64_t finger;
        Input::PointerPhase phase;
        glm::vec2 pos;
    };
    void setTouchesToPlatform(bool on) { touchesToPlatform_ = on; }
    const std::vector<Touch>& touches() const { return touches_; }
    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;
    size_t next_ = 0;
    std::vector<std::string> appEvents_;
    bool touchesToPlatform_ = false;
    std::vector<Touch> touches_;
    std::map<int64_t, glm::vec2> lastAt_;  // each finger's last position
};
