/*
 * Swaps the nodes under the weather node through the node pool when the weather type changes. Init
 * has to find that node before a type is set.
 */
#include "game/track/WeatherMgr.h"

#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/device/AssetManager.h"
#include "game/track/RundleNodePoolManager.h"

void WeatherMgr::Init() {
    weather = Scene::get().findByName("weather");
    pt = WeatherType::None;
}

void WeatherMgr::SetWeather(WeatherType type) {
    if (type == pt) return;
    // Recorded before loading, so when no template is found, repeating Snow returns early instead
    // of loading again.
    pt = type;
    auto& pools = Rundle::NodePoolManager::inst();
    if (Node* w = weather.get()) {
        std::vector<Node*> old;
        for (const auto& c : w->children()) old.push_back(c.get());
        for (Node* c : old) pools.ReturnGoPool(c, c->name());
    }
    if (type != WeatherType::Snow) return;
    // The loader keeps the template (inactive) and logs when there is none.
    Node* src = AssetManager::inst().Load<Node>(SNOW);
    if (!src) return;
    // The name serves as the pool key when the node is given back.
    if (Node* snow = pools.GetGoFromPool(src, SNOW, weather.get())) snow->setName(SNOW);
}

void WeatherMgr::RandomWeather() {
    SetWeather(Random::value() > 0.5f ? WeatherType::Snow : WeatherType::None);
}
