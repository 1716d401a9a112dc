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
//   900      quit
//   950      kill                 (test hook: SIGKILL now, as a phone ends a game)
//   960      kill 2               (SIGKILL at the 2nd store step from now, see Settings)
//
// Events of one frame are delivered in file order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class InputScript {
public:
    enum class Kind { Down, Move, Up, Finger, Back, Tap, Event, Quit, Kill };
    struct Event {
        int64_t frame = 0;
        Kind kind = Kind::Quit;
        float x = 0.f, y = 0.f;
        int64_t finger = 0;       // finger: its id; kill: store steps to wait, 0 none
        Kind phase = Kind::Down;  // finger: Down, Move or Up
        std::string path;         // tap: the node path; event: the event name
        std::string text;         // event: what follows the name, may be empty
    };

    // Parses the whole text; on the first unreadable line returns nothing and
    // sets `error` to a message naming the line.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& file, std::string& error);

    // Delivers the events of `frame` to Input; returns true when a quit event came.
    bool deliver(int64_t frame);
    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;
    size_t next_ = 0;
    int64_t finger_ = -1;  // the finger that drives the pointer, -1 none
};
