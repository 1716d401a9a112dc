/*
 * Holds names used as EventBroader keys; BaseProjectEntry sends the focus and pause ones with a
 * bool payload.
 */
#pragma once
// App-wide event names.
struct EventKey {
    static constexpr const char* OnMoneyChange = "OnMoneyChange";
    static constexpr const char* OnFocus = "OnFocus";
    static constexpr const char* OnPause = "OnPause";
    static constexpr const char* CheckTaskCanComplete = "CheckTaskCanComplete";
    static constexpr const char* NotifyTaskComplete = "NotifyTaskComplete";
};
