#pragma once
// Music and sound effects, with the player's switches for them. One looping
// source on the manager's node plays the music; a pool of further sources on
// the same node plays effects, so several can sound at once. With
// IsOneToggle the effects switch also switches the music.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"
#include "game/device/ISoundPlayer.h"
#include "game/frame/GoSingle.h"

class SoundManager : public GoSingle<SoundManager> {
    GLOMER_COMPONENT(SoundManager)

public:
    void Init(std::shared_ptr<ISoundPlayer> player = nullptr, bool isOneToggle = true);
    void attach(std::shared_ptr<ISoundPlayer> player);

    void PlayBgm(int32_t type);
    void PlayBgmPrev() { PlayBgm(_type); }
    void StopBgm();

    void PlaySe(int32_t id, bool isLoop = false);
    void PlaySe(const ClipPtr& clip, bool isLoop = false);
    void PlaySe(const std::string& name, bool isLoop = false);
    void PlaySe(const char* name, bool isLoop = false) { PlaySe(std::string(name), isLoop); }

    void StopSe(int32_t id);
    void StopSe(const ClipPtr& clip);
    void StopSe(const std::string& name);
    void StopSe(const char* name) { StopSe(std::string(name)); }
    void StopAllSe();

    bool IsPlaying(const std::string& name) const;
    bool IsPlaying(const ClipPtr& clip) const;

    bool IsOpenSe() const { return isOpenSe; }
    void IsOpenSe(bool v);
    bool IsOpenBGM() const { return IsOneToggle ? isOpenSe : isOpenBGM; }
    void IsOpenBGM(bool v);
    int32_t type() const { return _type; }

    // A sound by asset name, through the asset manager (the override folder applies).
    // A missing one is reported once ("找不到资源：") and remembered, so later plays
    // cost nothing and log nothing.
    static ClipPtr LoadClip(const std::string& name);
    // Looks the named effects up now, so that playing them later looks up nothing new.
    template <size_t N>
    void Preload(const char* const (&names)[N]) {
        for (const char* n : names) remember(LoadClip(n));
    }

    // Settings keys, under the product name as every stored switch is.
    static std::string SeKey();
    static std::string BgmKey();

    // Test hooks, raised from an input script ("event TEST_PLAY_SE se/go",
    // "event TEST_SE_SWITCH 0"): play an effect by name / set the effects switch.
    static constexpr const char* TEST_PLAY_SE = "TEST_PLAY_SE";
    static constexpr const char* TEST_SE_SWITCH = "TEST_SE_SWITCH";

    void onDestroy() override;

    // More effects than this at once cut the one that started first.
    static constexpr size_t kMaxSes = 16;

    std::shared_ptr<ISoundPlayer> player;
    bool IsOneToggle = true;
    bool isOpenSe = true;
    bool isOpenBGM = true;
    Ref<AudioSource> bgm;
    std::vector<Ref<AudioSource>> ses;
    int32_t _type = 0;

private:
    AudioSource* freeSource();
    void remember(const ClipPtr& clip);
    void onTestPlaySe(const std::any& param);
    void onTestSeSwitch(const std::any& param);

    std::vector<uint64_t> sesStarted_;        // when each source of ses last started
    std::map<std::string, int64_t> started_;  // effects started, by name (run report)
    uint64_t plays_ = 0;
};
