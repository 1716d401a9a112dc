#pragma once
// One level module: a short stretch of track with everything placed on it.
#include <cstdint>
#include <vector>

#include "game/track/CoinUnitGroup.h"
#include "game/track/DataVectors.h"
#include "game/track/ObjectData.h"

struct LvlMoudoul {
    int32_t id = 0;              // equals the index in the module list; module 0 is never dealt
    int32_t length = 0;          // in road pieces
    std::vector<int32_t> roads;  // RoadType values in track order
    Vector2IntData includeLvl;   // acceptance window used when dealing
    std::vector<ObstacleData> obstacle;
    std::vector<DyObstacleData> dyobstacle;
    std::vector<ObjectData> brokens;
    std::vector<CoinUnitGroup> coinGroups;  // layouts of combinations
    std::vector<CoinUnitGroup> coinUnits;   // layouts of single units
    std::vector<ObjectData> tools;
    std::vector<ObjectData> ramps;
    std::vector<Decorate> decorate;
    std::vector<ObjectData> sliders;
    std::vector<ObjectData> hills;
    EndPointData endPoint;
    int32_t hardLvl = 0;  // HardType

    // Not in the file: whether the file gave an end point (set by the loader).
    bool hasEndPoint = false;

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("length", length);
        v("roads", roads);
        v("includeLvl", includeLvl);
        v("obstacle", obstacle);
        v("dyobstacle", dyobstacle);
        v("brokens", brokens);
        v("coinGroups", coinGroups);
        v("coinUnits", coinUnits);
        v("tools", tools);
        v("ramps", ramps);
        v("decorate", decorate);
        v("sliders", sliders);
        v("hills", hills);
        v("endPoint", endPoint);
        v("hardLvl", hardLvl);
    }
};
