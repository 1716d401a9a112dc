#pragma once
// Shared routines of the screens: the pop-in and pop-out of a panel, and the
// rewarded-video gate that every button paying for a watched video goes through.
#include <cstdint>
#include <functional>
#include <string>

class BasePage;
class ZelTweenBase;

class UITools {
public:
    // The text key of the tip shown when no video is ready.
    static constexpr const char* NO_VIDEO_KEY = "没有可用视频";
    // Shows the message tip for a text key; the screens set it (a log line until then).
    static inline std::function<void(const std::string&)> ShowTip;

    // Pop-in: scales the tween's node from 0 to 1 over twTime (BackOut) with
    // input blocked, then calls callBack. Without a tween nothing happens, not
    // even the callback.
    static void PlayTweenShow(ZelTweenBase* tw, std::function<void()> callBack, float twTime);
    // Pop-out: scales the tween's node to 0 (BackIn) with input blocked, then
    // hides the page. Without a tween the page is hidden at once.
    static void PlayTweenHide(ZelTweenBase* tw, BasePage* page, float twTime);

    // Plays a rewarded video of placement `type` and calls `callBack` once
    // when its reward comes. Without a ready video: the tip, a new load, and
    // no reward. The reward slot is emptied when it pays, so one video never
    // pays twice; a later LookAdsDo replaces a slot that has not paid. True
    // when a video is playing.
    static bool LookAdsDo(int32_t type, std::function<void()> callBack);
};
