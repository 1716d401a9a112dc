/*
 * Builds a RunLog from the events that the game broadcasts during play. begin opens a log and
 * notes the current frame; from then on each listener goes through add, which stamps the event
 * with the frames passed since. finish returns a closed copy and leaves the log open. Before the
 * first begin, events are dropped and finish returns an empty string.
 */
#include "game/frame/RunRecorder.h"

#include <fstream>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/ball/GameInput.h"
#include "game/frame/ContentVersion.h"
#include "game/frame/EventBroader.h"
#include "game/frame/GameMgr.h"
#include "game/track/LvlMgr.h"

RunRecorder::RunRecorder() {
    EventBroader& ev = EventBroader::inst();
    ev.AddEvent(GameInput::ON_X_CHANGE, EventBroader::Listener(this, &RunRecorder::onSteer));
    ev.AddEvent(GameMgr::OnToGame, EventBroader::Listener(this, &RunRecorder::onPlay));
    ev.AddEvent(GameMgr::OnRevive, EventBroader::Listener(this, &RunRecorder::onRevive));
}

RunRecorder::~RunRecorder() {
    // At teardown the broadcaster may be gone before the recorder, and then there is nothing to
    // unsubscribe from.
    if (!EventBroader::exists()) return;
    EventBroader& ev = EventBroader::inst();
    ev.RemoveEvent(GameInput::ON_X_CHANGE, EventBroader::Listener(this, &RunRecorder::onSteer));
    ev.RemoveEvent(GameMgr::OnToGame, EventBroader::Listener(this, &RunRecorder::onPlay));
    ev.RemoveEvent(GameMgr::OnRevive, EventBroader::Listener(this, &RunRecorder::onRevive));
}

void RunRecorder::begin(int32_t mode, int32_t lvl) {
    log_ = RunLog{};
    // Room for the inputs of a long run up front, rather than growing it during play.
    log_.events.reserve(kEventsAhead);
    log_.content = ContentVersion::current();
    log_.mode = mode;
    log_.lvl = lvl;
    if (mode == RunLog::kModeEndless) {
        // The run's own seed, drawn from the game's generator (so a whole recorded game
        // still plays back the same) and set before the reset deals the decks.
        log_.seed = Random::engine()();
        Random::seed(log_.seed);
    }
    // The decks are copied by value, so the shuffle at the reset does not change what the log says
    // they were before it.
    if (LvlMgr::exists() && LvlMgr::inst().endless_lvlInt)
        log_.decks = *LvlMgr::inst().endless_lvlInt;
    // A set with nothing but entry 0 has no class in it. Cleared, it is written as "deck fresh";
    // left as it is, no deck line would be written and the log would be refused.
    if (!log_.decks.empty() && log_.decks.size() < 2) log_.decks.clear();
    startFrame_ = Time::frameCount();
    active_ = true;
}

std::string RunRecorder::finish(int32_t score) {
    if (!active_) return {};
    // Closing a copy lets a revive go on in the same log: the next finish then holds both parts,
    // with the later end and score.
    RunLog done = log_;
    done.endFrame = Time::frameCount() - startFrame_;
    done.score = score;
    if (!file.empty()) {
        std::ofstream out(file, std::ios::trunc);
        out << done.toText();
        if (!out) Log::error("run log: cannot write {}", file);
    }
    return done.toCompact();
}

void RunRecorder::add(RunLog::Event::Kind kind, float x) {
    if (!active_) return;
    RunLog::Event e;
    e.frame = Time::frameCount() - startFrame_;
    e.kind = kind;
    e.x = x;
    log_.events.push_back(e);
}

void RunRecorder::onSteer(const std::any& x) {
    // A payload that is not a float is ignored.
    if (const float* v = std::any_cast<float>(&x)) add(RunLog::Event::Kind::Steer, *v);
}

void RunRecorder::onPlay(const std::any&) {
    add(RunLog::Event::Kind::Play);
}

void RunRecorder::onRevive(const std::any&) {
    // The engine's current step tells the two revives apart, so the replay can repeat each at the
    // same point of the frame.
    add(Engine::get().step() == Engine::Step::Update ? RunLog::Event::Kind::ReviveInUpdate
                                                     : RunLog::Event::Kind::Revive);
}
