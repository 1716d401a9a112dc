#pragma once
// Debug controls for the ball's animations, placed in the scene: the finish,
// the drop-in and the flattening on demand. The ball is taken from `mover`
// when the scene sets one, else from the scene manager. An input script
// reaches them with "event TestActor PlayEnd" (or PlayStart, PlayFlaser).
#include <any>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Actor;
class Mover;

class TestActor : public Component {
    GLOMER_COMPONENT(TestActor)
public:
    static constexpr const char* kEvent = "TestActor";

    Ref<Mover> mover;
    // The ball: the mover's, else the scene manager's (looked up on each use).
    Actor* actor();

    void describe(Fields& f) override;
    void awake() override;
    void onDestroy() override;

    void PlayEnd();
    void PlayStart();
    void PlayFlaser();

private:
    void onEvent(const std::any& what);
};
