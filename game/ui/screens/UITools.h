#pragma once
// Shared routines of the screens. For now the rewarded-video gate that every
// button paying for a watched video goes through.
#include <cstdint>
#include <functional>
#include <string>

class UITools {
public:
    // The text key of the tip shown when no video is ready.
    static constexpr const char* NO_VIDEO_KEY = "没有可用视频";
    // Shows the message tip for a text key; until the screens set it, the tip is a log line.
    static inline std::function<void(const std::string&)> ShowTip;

    // Plays a rewarded video of placement `type` and calls `callBack` once
    // when its reward comes. Without a ready video: the tip, a new load, and
    // no reward. The reward slot is emptied when it pays, so one video never
    // pays twice; a later LookAdsDo replaces a slot that has not paid.
    static void LookAdsDo(int32_t type, std::function<void()> callBack);
};
