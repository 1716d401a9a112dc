#pragma once
// A piece placed inside a level module, and the kinds that carry more than the base.
// A derived record lists the base members first.
#include <cstdint>

#include "game/track/DataVectors.h"

struct ObjectData {
    int32_t id = 0;     // 1-based template number within the piece's kind
    Vector3Data pos;    // module-local position
    int32_t param = 0;  // pick-ups and decorations: chance in percent that it is placed

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("pos", pos);
        v("param", param);
    }
};

struct ObstacleData : ObjectData {
    int32_t speed = 0;  // handed to the obstacle component

    template <class V>
    void visit(V& v) {
        ObjectData::visit(v);
        v("speed", speed);
    }
};

struct DyObstacleData : ObjectData {
    Vector3Data trierPos;  // trigger zone, relative to the hazard
    Vector3Data sterPos;   // moving part at rest, relative to the hazard

    template <class V>
    void visit(V& v) {
        ObjectData::visit(v);
        v("trierPos", trierPos);
        v("sterPos", sterPos);
    }
};

struct Decorate : ObjectData {
    float scale = 1;
    Vector3Data rotation;  // Euler angles in degrees

    template <class V>
    void visit(V& v) {
        ObjectData::visit(v);
        v("scale", scale);
        v("rotation", rotation);
    }
};

struct EndPointData : ObjectData {
    template <class V>
    void visit(V& v) {
        ObjectData::visit(v);
    }
};
