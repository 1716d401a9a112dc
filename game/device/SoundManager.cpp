/*
 * Plays one looping music track and a pool of sound effects, both gated by switches kept in
 * Settings. A request by number gets its clip from the attached player and one by name from
 * LoadClip; effects then meet in the PlaySe overload that takes a clip, which borrows a source
 * from freeSource. Init has to come before any music, as it sets up the player and the music
 * source. ses and sesStarted_ run in parallel, so an index must mean the same source in both.
 */
#include "game/device/SoundManager.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/device/AssetManager.h"
#include "game/device/ZelSoundPlayer.h"
#include "game/frame/EventBroader.h"

GLOMER_REGISTER_COMPONENT(SoundManager)

std::string SoundManager::SeKey() {
    return Platform::productName() + "_IsOpenSe";
}

std::string SoundManager::BgmKey() {
    return Platform::productName() + "_IsOpenBGM";
}

namespace {
// Sounds asked for and not found; the asset manager has logged each once.
std::unordered_set<std::string>& missingClips() {
    static std::unordered_set<std::string> missing;
    return missing;
}
}  // namespace

ClipPtr SoundManager::LoadClip(const std::string& name) {
    auto& missing = missingClips();
    // A name that failed once gives null at once, until the set is cleared.
    if (missing.count(name)) return nullptr;
    // Through the asset manager, so that a bundle in the override folder replaces the
    // built-in sound; it keeps what it found, and the engine decodes each file once.
    ClipPtr clip = AssetManager::inst().Load<AudioClip>(name);
    if (!clip) {
        // Registered when the first name goes in, so one clean-up covers the whole set; after a
        // clear, the next miss registers it again.
        if (missing.empty()) Disposers::add(&missing, [] { missingClips().clear(); });
        missing.insert(name);
    }
    return clip;
}

void SoundManager::Init(std::shared_ptr<ISoundPlayer> p, bool isOneToggle) {
    attach(std::move(p));
    // A repeated Init drops the old effect sources, and both lists are emptied together to keep
    // their indexes matched.
    for (auto& s : ses) {
        if (s) s->destroy();
    }
    ses.clear();
    sesStarted_.clear();
    IsOneToggle = isOneToggle;
    isOpenSe = Settings::get().getInt(SeKey(), 1) == 1;
    isOpenBGM = Settings::get().getInt(BgmKey(), 1) == 1;
    // An AudioSource already on the node is taken for the music instead of adding a second one.
    AudioSource* source = node().getComponent<AudioSource>();
    if (!source) source = node().addComponent<AudioSource>();
    source->loop = true;
    source->stream = true;
    bgm = source;
    Engine::get().addReportSection("sound", [] {
        nlohmann::ordered_json j;
        j["backend"] = Audio::backend().name();
        // The report may be built when the manager is gone; then it holds just the backend name.
        if (!exists()) return j;
        const SoundManager& sm = *_inst.get();
        j["isOpenSe"] = sm.isOpenSe;
        // Asked through the method, so with IsOneToggle the report shows the effects switch that
        // really governs the music.
        j["isOpenBGM"] = sm.IsOpenBGM();
        j["bgm"] = sm._type;
        nlohmann::ordered_json effects = nlohmann::ordered_json::object();
        for (const auto& [name, n] : sm.started_) {
            if (n > 0) effects[name] = n;  // the preloaded ones count from their first play
        }
        j["effects"] = std::move(effects);
        return j;
    });
    EventBroader::inst().AddEvent(TEST_PLAY_SE,
                                  EventBroader::Listener(this, &SoundManager::onTestPlaySe));
    EventBroader::inst().AddEvent(TEST_SE_SWITCH,
                                  EventBroader::Listener(this, &SoundManager::onTestSeSwitch));
}

void SoundManager::onDestroy() {
    // The listeners point at this object, so they are taken out before it goes, unless the
    // broadcaster has gone first.
    if (!EventBroader::exists()) return;
    EventBroader::inst().RemoveEvent(TEST_PLAY_SE,
                                     EventBroader::Listener(this, &SoundManager::onTestPlaySe));
    EventBroader::inst().RemoveEvent(TEST_SE_SWITCH,
                                     EventBroader::Listener(this, &SoundManager::onTestSeSwitch));
}

void SoundManager::onTestPlaySe(const std::any& param) {
    if (const auto* name = std::any_cast<std::string>(&param)) PlaySe(*name);
}

void SoundManager::onTestSeSwitch(const std::any& param) {
    if (const auto* v = std::any_cast<std::string>(&param)) IsOpenSe(*v != "0");
}

void SoundManager::remember(const ClipPtr& clip) {
    // try_emplace leaves an existing count alone; a new name starts at 0, so its first play finds
    // the entry already there.
    if (clip) started_.try_emplace(clip->name(), 0);
    // The clip stays in the asset manager's cache, as every played one does.
}

void SoundManager::attach(std::shared_ptr<ISoundPlayer> p) {
    player = p ? std::move(p) : std::make_shared<ZelSoundPlayer>();
}

void SoundManager::PlayBgm(int32_t t) {
    if (!player) return;
    // Stored before the switch is checked: PlayBgm(3) with music off stays silent, but switching
    // music on later starts 3.
    _type = t;
    if (!IsOpenBGM()) return;
    ClipPtr clip = player->GetBGM(t);
    if (clip && bgm) {
        bgm->setClip(std::move(clip));
        bgm->play();
    }
}

void SoundManager::StopBgm() {
    if (bgm) bgm->stop();
}

void SoundManager::PlaySe(int32_t id, bool isLoop) {
    if (!player) return;
    PlaySe(player->GetSound(id), isLoop);
}

void SoundManager::PlaySe(const std::string& name, bool isLoop) {
    if (!isOpenSe)
        return;  // no look-up, and no error for a missing sound that would not sound anyway
    PlaySe(LoadClip(name), isLoop);
}

// Takes an idle source first, then grows the pool up to kMaxSes, then cuts the effect with the
// lowest stamp. plays_ goes up by one per hand-out: with stamps 1 to 16 all busy, the next effect
// takes the source stamped 1 and restamps it 17. A looping effect can be cut this way too.
AudioSource* SoundManager::freeSource() {
    for (size_t i = 0; i < ses.size(); ++i) {
        if (ses[i] && !ses[i]->isPlaying()) {
            sesStarted_[i] = ++plays_;
            return ses[i].get();
        }
    }
    if (ses.size() < kMaxSes) {
        AudioSource* s = node().addComponent<AudioSource>();
        ses.emplace_back(s);
        sesStarted_.push_back(++plays_);
        return s;
    }
    // Every source is busy: the effect that started first gives way.
    size_t oldest = 0;
    for (size_t i = 1; i < ses.size(); ++i) {
        if (sesStarted_[i] < sesStarted_[oldest]) oldest = i;
    }
    // An empty slot was skipped by the search above; when its stamp is the lowest it gets a new
    // source here, in place, so the lists stay aligned.
    if (!ses[oldest]) ses[oldest] = node().addComponent<AudioSource>();
    ses[oldest]->stop();
    sesStarted_[oldest] = ++plays_;
    return ses[oldest].get();
}

void SoundManager::PlaySe(const ClipPtr& clip, bool isLoop) {
    if (!isOpenSe || !clip) return;
    AudioSource* s = freeSource();
    s->setClip(clip);
    // Set on every play, because a reused source still has the flag of its previous effect.
    s->loop = isLoop;
    s->play();
    ++started_[clip->name()];
}

void SoundManager::StopSe(int32_t id) {
    if (!player) return;
    StopSe(player->GetSound(id));
}

void SoundManager::StopSe(const std::string& name) {
    StopSe(LoadClip(name));
}

void SoundManager::StopSe(const ClipPtr& clip) {
    if (!clip) return;
    for (auto& s : ses) {
        // Clips are compared as shared objects, which works by name because the asset manager
        // returns its cached clip. All sources playing it are stopped, not just the first.
        if (s && s->clip() == clip && s->isPlaying()) {
            s->stop();
            s->setClip(nullptr);
        }
    }
}

void SoundManager::StopAllSe() {
    for (auto& s : ses) {
        if (s && s->isPlaying()) {
            s->stop();
            s->setClip(nullptr);
        }
    }
}

bool SoundManager::IsPlaying(const std::string& name) const {
    return IsPlaying(LoadClip(name));
}

bool SoundManager::IsPlaying(const ClipPtr& clip) const {
    if (!clip) return false;
    for (const auto& s : ses) {
        if (s && s->clip() == clip && s->isPlaying()) return true;
    }
    return false;
}

void SoundManager::IsOpenSe(bool v) {
    // Set before PlayBgm below, which under IsOneToggle reads this same flag through IsOpenBGM and
    // would otherwise stay silent.
    isOpenSe = v;
    Settings::get().setInt(SeKey(), v ? 1 : 0);
    if (IsOneToggle) {
        if (v) {
            PlayBgm(_type);
            return;
        }
        StopBgm();
    } else if (v) {
        return;
    }
    // Reached only when switching off; switching on returned above, as cut effects are not
    // resumed.
    for (auto& s : ses) {
        if (s && s->isPlaying()) s->stop();  // their clips stay set
    }
}

void SoundManager::IsOpenBGM(bool v) {
    // With one toggle the call becomes an effects switch, so isOpenBGM and its stored key stay
    // untouched.
    if (IsOneToggle) {
        IsOpenSe(v);
        return;
    }
    isOpenBGM = v;
    Settings::get().setInt(BgmKey(), v ? 1 : 0);
    if (v) {
        PlayBgm(_type);
    } else {
        StopBgm();
    }
}
