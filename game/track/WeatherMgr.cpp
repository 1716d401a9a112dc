#include "game/track/WeatherMgr.h"

#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/RundleNodePoolManager.h"

void WeatherMgr::Init() {
    weather = Scene::get().findByName("weather");
    pt = WeatherType::None;
}

void WeatherMgr::SetWeather(WeatherType type) {
    if (type == pt) return;
    pt = type;
    auto& pools = Rundle::NodePoolManager::inst();
    if (Node* w = weather.get()) {
        std::vector<Node*> old;
        for (const auto& c : w->children()) old.push_back(c.get());
        for (Node* c : old) pools.ReturnGoPool(c, c->name());
    }
    if (type != WeatherType::Snow) return;
    Node* src = GameSceneMgr::inst().loadTemplate(SNOW);
    if (!src) return;
    if (Node* snow = pools.GetGoFromPool(src, SNOW, weather.get())) snow->setName(SNOW);
}

void WeatherMgr::RandomWeather() {
    SetWeather(Random::value() > 0.5f ? WeatherType::Snow : WeatherType::None);
}
