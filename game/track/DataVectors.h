#pragma once
// The small value forms of the level data file: a float 3-vector {"x","y","z"},
// an int 2-vector {"x","y"} and an RGBA colour {"r","g","b","a"} (each 0..1).
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct Vector3Data {
    float x = 0, y = 0, z = 0;

    Vector3Data() = default;
    Vector3Data(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    glm::vec3 toGlm() const { return {x, y, z}; }

    template <class V>
    void visit(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
    }
};

struct Vector2IntData {
    int32_t x = 0, y = 0;

    template <class V>
    void visit(V& v) {
        v("x", x);
        v("y", y);
    }
};

struct ColorData {
    float r = 0, g = 0, b = 0, a = 0;

    ColorData() = default;
    ColorData(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    glm::vec4 toGlm() const { return {r, g, b, a}; }

    template <class V>
    void visit(V& v) {
        v("r", r);
        v("g", g);
        v("b", b);
        v("a", a);
    }
};
