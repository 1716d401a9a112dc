/*
 * Lets a test put a colour, text or alpha target on a node without a real graphic. Each component
 * keeps its value in a public field, so a test can seed what a tween starts from and read back
 * what it wrote.
 */
#pragma once
// Stand-ins for the things on a node that tweens drive: a graphic, a label, a fader.
#include <string>

#include "engine/scene/AlphaTarget.h"
#include "engine/scene/ColorTarget.h"
#include "engine/scene/Component.h"
#include "engine/scene/TextTarget.h"

class FakeGraphic : public Component, public ColorTarget {
    GLOMER_COMPONENT(FakeGraphic)
public:
    glm::vec4 c{1.f, 1.f, 1.f, 1.f};
    // Goes up only through setColor; seeding c directly leaves it alone.
    int sets = 0;
    glm::vec4 color() const override { return c; }
    void setColor(const glm::vec4& v) override {
        c = v;
        ++sets;
    }
};

class FakeLabel : public Component, public TextTarget {
    GLOMER_COMPONENT(FakeLabel)
public:
    std::string s;
    std::string text() const override { return s; }
    void setText(const std::string& t) override { s = t; }
};

class FakeFader : public Component, public AlphaTarget {
    GLOMER_COMPONENT(FakeFader)
public:
    float a = 1.f;
    float alpha() const override { return a; }
    void setAlpha(float v) override { a = v; }
};
