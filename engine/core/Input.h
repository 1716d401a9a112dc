#pragma once
// Pointer and key state of the current frame. Positions are pixels of the
// 540 x 960 reference window, origin at the top left (the input script uses
// the same space); the window backend scales real window pixels into it.
// Steering reads them in canvas units of the 1080 x 1920 portrait reference
// the UI is laid out in (toCanvas), so a drag means the same at every size.
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

class Input {
public:
    static constexpr float kRefWidth = 540.f;
    static constexpr float kRefHeight = 960.f;
    static constexpr float kCanvasWidth = 1080.f;
    static constexpr float kCanvasHeight = 1920.f;
    static glm::vec2 toCanvas(glm::vec2 ref) {
        return {ref.x * (kCanvasWidth / kRefWidth), ref.y * (kCanvasHeight / kRefHeight)};
    }

    enum class PointerPhase { Down, Move, Up };
    struct PointerEvent {
        PointerPhase phase;
        glm::vec2 pos;
    };

    // Pointer state.
    static bool pointerDown() { return down_; }          // went down this frame
    static bool pointerUp() { return up_; }              // went up this frame
    static bool pointerHeld() { return held_; }          // is down now
    static glm::vec2 pointerPosition() { return pos_; }  // last known position
    // Every pointer event of this frame, in order (the UI dispatch reads these).
    static const std::vector<PointerEvent>& pointerEvents() { return events_; }

    // The back key (Escape on desktop) went down this frame.
    static bool backPressed() { return back_; }

    // Taps on UI nodes by path, delivered by the input script (the UI consumes them).
    static const std::vector<std::string>& taps() { return taps_; }

    // Named events from the input script (name, text), for the game to pass on.
    struct ScriptEvent {
        std::string name;
        std::string text;
    };
    static const std::vector<ScriptEvent>& scriptEvents() { return scriptEvents_; }

    static bool multiTouchEnabled() { return multiTouch_; }
    static void setMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // Engine side: feeding and frame bookkeeping.
    // What was fed, for the input log: a recorder sees every pointer event, finger, back key,
    // tap and script event as it is fed.
    struct Fed {
        enum class Kind { Pointer, Finger, Back, Tap, Event } kind;
        PointerPhase phase = PointerPhase::Down;
        glm::vec2 pos{0.f, 0.f};
        const std::string* name = nullptr;  // tap: the node path; event: its name
        const std::string* text = nullptr;  // event: its text
        int64_t finger = 0;                 // finger: its id
    };
    using Recorder = void (*)(const Fed&);
    static void setRecorder(Recorder r) { recorder_ = r; }

    static void beginFrame();
    static void feedPointer(PointerPhase phase, glm::vec2 pos);
    // A touch as the phone reports it, finger by finger. The first finger down
    // drives the pointer until it lifts; any other finger meanwhile is ignored
    // (it neither moves a drag in progress nor starts a second one). A recorder
    // sees every finger, the ignored ones too, and not the pointer events the
    // first one drives: a replay feeds the fingers again through the same rule.
    static void feedFinger(int64_t finger, PointerPhase phase, glm::vec2 pos);
    static bool fingerDown() { return finger_ >= 0; }
    static void feedBack() {
        back_ = true;
        if (recorder_) recorder_({Fed::Kind::Back});
    }
    static void feedTap(const std::string& path) {
        taps_.push_back(path);
        if (recorder_) recorder_({Fed::Kind::Tap, PointerPhase::Down, {}, &path});
    }
    static void feedScriptEvent(const std::string& name, const std::string& text) {
        if (recorder_) recorder_({Fed::Kind::Event, PointerPhase::Down, {}, &name, &text});
        scriptEvents_.push_back({name, text});
    }
    static void reset();

private:
    static void pointer(PointerPhase phase, glm::vec2 pos);
    static inline bool down_ = false, up_ = false, held_ = false, back_ = false;
    static inline bool multiTouch_ = false;
    static inline int64_t finger_ = -1;  // the finger that drives the pointer, -1 none
    static inline Recorder recorder_ = nullptr;
    static inline glm::vec2 pos_{0.f, 0.f};
    static inline std::vector<PointerEvent> events_;
    static inline std::vector<std::string> taps_;
    static inline std::vector<ScriptEvent> scriptEvents_;
};
