// Switching nodes on and off from inside an activation callback.
#include <gtest/gtest.h>

#include "engine/scene/Ref.h"
#include "support/Fixture.h"

namespace {
std::vector<std::string> g_seen;

class Switcher : public Component {
    GLOMER_COMPONENT(Switcher)
public:
    std::string tag;
    Ref<Node> turnOn, turnOff;
    void onEnable() override {
        g_seen.push_back(tag + "+");
        if (turnOn) turnOn->setActive(true);
        if (turnOff) turnOff->setActive(false);
    }
    void onDisable() override { g_seen.push_back(tag + "-"); }
};
}  // namespace

TEST(SceneActivation, NestedSwitchesReachEveryComponentOnce) {
    Scene::get().clear();
    g_seen.clear();
    Node* x = Scene::get().createNode("x");
    Node* y = Scene::get().createNode("y");
    Node* z = Scene::get().createNode("z");
    x->setActive(false);
    y->setActive(false);
    auto add = [](Node* n, const char* tag) {
        auto* s = n->addComponent<Switcher>();
        s->tag = tag;
        return s;
    };
    // x's first component switches y on (whose component switches z off) while
    // x's own activation is still going through x, its child and its other component.
    add(x, "x1")->turnOn = y;
    add(Scene::get().createNode("xc", x), "xc");
    add(x, "x2");
    add(y, "y1")->turnOff = z;
    add(z, "z1");
    g_seen.clear();
    for (int round = 0; round < 3; ++round) {
        x->setActive(true);
        EXPECT_EQ(g_seen, (std::vector<std::string>{"x1+", "y1+", "z1-", "x2+", "xc+"})) << round;
        g_seen.clear();
        x->setActive(false);
        y->setActive(false);
        z->setActive(true);
        EXPECT_EQ(g_seen, (std::vector<std::string>{"x1-", "x2-", "xc-", "y1-", "z1+"})) << round;
        g_seen.clear();
    }
    Scene::get().clear();
}
