#pragma once
// Writes the run log (RunLog) of the game's runs as they are played: the
// start state at the run's reset, then every steer, the start of the roll and
// every revive, frame by frame. An endless run starts from a fresh seed drawn
// at its reset, so that the server can rebuild it from the log alone, whatever
// the game did before. Made by the entry; the server's replays have none.
#include <any>
#include <cstdint>
#include <string>

#include "game/frame/RunLog.h"

class RunRecorder {
public:
    RunRecorder();
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // A run's reset, before the track is built: a new log (and, for an endless
    // run, a new seed).
    void begin(int32_t mode, int32_t lvl);
    // The log so far, closed by a death at this frame with `score`, in the
    // compact form a submission carries (the file gets the text); the run
    // goes on being recorded (a revive may follow).
    std::string finish(int32_t score);
    bool active() const { return active_; }
    const RunLog& log() const { return log_; }

    // Where every finished log is also written (--run-log FILE); empty: nowhere.
    static inline std::string file;

private:
    // Inputs a run's log has room for from its start (a drag is a few a second).
    static constexpr size_t kEventsAhead = 4096;
    void onSteer(const std::any& x);
    void onPlay(const std::any&);
    void onRevive(const std::any&);
    void add(RunLog::Event::Kind kind, float x = 0);

    RunLog log_;
    int64_t startFrame_ = 0;
    bool active_ = false;
};
