#pragma once
// Switches the weather of a run: snow or nothing.
#include <cstdint>

#include "engine/scene/Ref.h"
#include "game/frame/Single.h"

enum class WeatherType : int32_t { None = 0, Snow = 1 };

class WeatherMgr : public Single<WeatherMgr> {
public:
    static constexpr const char* SNOW = "snow";

    Ref<Node> weather;
    WeatherType pt = WeatherType::None;

    void Init();
    void SetWeather(WeatherType type);
    // Snow for half of the runs.
    void RandomWeather();
};
