/*
 * Builds small scenes from cameras, renderers, fog, lights, particles and animations, then
 * inspects the draw list they produce. RenderSystem collects the active components into one pass
 * per camera, and a prepared list reports its instances and draw calls. A pass into a render
 * target comes first, and cameras that draw to the window follow by depth. Most tests change the
 * scene and take another frame to see the effect, while animation needs steps of the world in
 * between.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/FogMesh.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/WorldBend.h"
#include "support/Fixture.h"

namespace {

// Fixture for tests that draw: addCamera and addBlock make a node with one component, and frame
// yields what would be drawn at that moment. The helpers return plain pointers into the scene,
// which must not be used once their node is destroyed.
class RenderScene : public WorldTest {
protected:
    Scene& scene = Scene::get();
    std::shared_ptr<Material> coin = std::make_shared<Material>("test/coin");

    // Without rotation a camera looks along +z, so from z = -5 the blocks placed at positive z are
    // in front of it.
    Camera* addCamera(const std::string& name = "camera", glm::vec3 pos = {0, 2, -5}) {
        Node* n = scene.createNode(name);
        n->setPosition(pos);
        return n->addComponent<Camera>();
    }
    MeshRenderer* addBlock(const std::string& name, glm::vec3 pos, Node* parent = nullptr) {
        Node* n = scene.createNode(name, parent);
        n->setPosition(pos);
        auto* r = n->addComponent<MeshRenderer>();
        r->setMesh("box");
        r->setMaterial(coin);
        return r;
    }
    DrawList frame() {
        DrawList list;
        // The aspect is width over height, 540 / 960 = 0.5625, as for a portrait window.
        RenderSystem::get().collect(list, 540.0f / 960.0f);
        list.prepare();
        return list;
    }
};

}  // namespace

TEST_F(RenderScene, ColourOverridesShareOneMaterialAndOneDrawCall) {
    addCamera();
    std::vector<MeshRenderer*> blocks;
    // Ten columns 0.4 apart from x = -2 to 1.6, with z growing by 0.2 a block from 3 to 22.8.
    for (int i = 0; i < 100; ++i)
        blocks.push_back(addBlock("b", {float(i % 10) * 0.4f - 2, 0, 3.0f + i * 0.2f}));
    blocks[3]->setColor({1, 0, 0, 1});
    coin->color = {0, 0, 1, 1};  // a change of the shared material reaches every other block
    DrawList list = frame();
    // The colour travels in the instance data, so a block with its own colour doesn't split the
    // draw call.
    EXPECT_EQ(list.stats().drawCalls, 1u);
    EXPECT_EQ(list.stats().instances, 100u);
    EXPECT_EQ(blocks[3]->material(), blocks[4]->material());
    EXPECT_EQ(blocks[3]->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(blocks[4]->color(), glm::vec4(0, 0, 1, 1));
    int red = 0, blue = 0;
    for (const InstanceData& d : list.passes()[0].instances) {
        red += d.color == glm::vec4(1, 0, 0, 1);
        blue += d.color == glm::vec4(0, 0, 1, 1);
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(blue, 99);
    blocks[3]->clearColor();
    EXPECT_EQ(blocks[3]->color(), glm::vec4(0, 0, 1, 1));
}

TEST_F(RenderScene, InactiveOrDisabledRenderersAreNotDrawnAndComeBack) {
    addCamera();
    MeshRenderer* a = addBlock("a", {0, 0, 3});
    MeshRenderer* b = addBlock("b", {1, 0, 3});
    Node* parent = scene.createNode("parent");
    addBlock("c", {-1, 0, 3}, parent);
    EXPECT_EQ(frame().stats().instances, 3u);
    a->setEnabled(false);
    // Switching off the parent hides block c beneath it, although c's own renderer stays enabled;
    // with a disabled too, b alone is left.
    parent->setActive(false);
    EXPECT_EQ(frame().stats().instances, 1u);
    b->node().destroy();
    step();
    EXPECT_EQ(frame().stats().instances, 0u);
    a->setEnabled(true);
    parent->setActive(true);
    // Blocks a and c return with their switches, while b was destroyed and stays away.
    EXPECT_EQ(frame().stats().instances, 2u);
}

TEST_F(RenderScene, CamerasDrawTheirLayersInDepthOrder) {
    // Made first but given the greater depth, so the order of the passes can't come from the order
    // of creation.
    Camera* ui = addCamera("uiCamera");
    ui->depth = 5;
    ui->cullingMask = 1 << 5;
    ui->clearMode = Camera::ClearDepthOnly;
    Camera* main = addCamera("main");
    // The two masks are complements: bit 5 belongs to the UI camera and the other layers to this
    // one, so no block is drawn by both.
    main->cullingMask = ~(1 << 5);
    addBlock("world", {0, 0, 3});
    addBlock("preview", {0.5f, 0, 3})->node().setLayer(5);
    addBlock("preview2", {-0.5f, 0, 3})->node().setLayer(5);
    DrawList list = frame();
    ASSERT_EQ(list.passes().size(), 2u);
    EXPECT_EQ(list.passes()[0].items.size(), 1u);  // the main camera first
    EXPECT_EQ(list.passes()[1].items.size(), 2u);
    EXPECT_FALSE(list.passes()[1].camera.clearColor);
    EXPECT_TRUE(list.passes()[1].camera.clearDepth);
    EXPECT_EQ(Camera::main(), main);
}

TEST_F(RenderScene, CameraLooksAlongItsNodeWithXToTheRight) {
    Camera* cam = addCamera("cam", {0, 0, 0});
    const float aspect = 0.5625f;
    // Viewport coordinates put the centre at 0.5 with y running downwards, and z holds the
    // distance ahead of the camera in world units, here 10.
    const glm::vec3 ahead = cam->worldToViewport({0, 0, 10}, aspect);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->worldToViewport({1, 1, 10}, aspect).x, 0.5f);
    EXPECT_LT(cam->worldToViewport({1, 1, 10}, aspect).y, 0.5f);  // up is towards the top
    cam->node().setLocalEulerAngles({0, 90, 0});                  // turned to look along +x
    EXPECT_NEAR(cam->worldToViewport({10, 0, 0}, aspect).x, 0.5f, 1e-5f);
    const CameraSetup s = cam->setup(aspect);
    EXPECT_NEAR(s.forward.x, 1.0f, 1e-5f);
    // A quarter turn about y takes forward from +z to +x, and right from +x to -z.
    EXPECT_NEAR(s.right.z, -1.0f, 1e-5f);
}

TEST_F(RenderScene, FogFollowsTheFogMeshMaterialSwappedAtRunTime) {
    addCamera();
    EXPECT_FALSE(frame().passes()[0].camera.fog.enabled);  // no fog mesh, no fog
    Node* fogNode = scene.createNode("fog");
    auto* r = fogNode->addComponent<MeshRenderer>();
    r->setMesh("quad");
    auto* fog = fogNode->addComponent<FogMesh>();
    // The renderer has been given no material yet, so the fog comes from these fields.
    fog->fogColor = {0.5f, 0.5f, 0.5f, 1};
    fog->fogStart = 10;
    fog->fogEnd = 20;
    FogSettings f = frame().passes()[0].camera.fog;
    EXPECT_TRUE(f.enabled);
    EXPECT_EQ(f.end, 20.0f);
    auto pink = std::make_shared<Material>("test/fog0");
    // A sceneFog on the material takes precedence over the component's fields: start becomes 30
    // although fogStart is still 10.
    pink->sceneFog = FogSettings{true, {1, 0.8f, 0.9f}, 30, 90};
    r->setMaterial(pink);
    f = frame().passes()[0].camera.fog;
    EXPECT_EQ(f.color, glm::vec3(1, 0.8f, 0.9f));
    EXPECT_EQ(f.start, 30.0f);
    fog->fogOn = false;
    // This material has no sceneFog, so the component's fields count again and fogOn decides.
    r->setMaterial(std::make_shared<Material>("test/plain"));
    EXPECT_FALSE(frame().passes()[0].camera.fog.enabled);
}

TEST_F(RenderScene, BendAndLightComeFromTheirComponents) {
    addCamera();
    EXPECT_EQ(frame().passes()[0].camera.bend.y, 0.0f);
    auto* bend = scene.createNode("bend")->addComponent<WorldBend>();
    bend->setSideways(-2);
    bend->setVertical(1.5f);
    EXPECT_EQ(WorldBend::active(), bend);
    Node* ln = scene.createNode("light");
    ln->setLocalEulerAngles({90, 0, 0});  // straight down
    auto* light = ln->addComponent<Light>();
    light->intensity = 0.5f;
    light->color = {1, 1, 1, 1};
    // Copied, since the list returned by frame() is a temporary and a reference into it would
    // dangle.
    const CameraSetup s = frame().passes()[0].camera;
    EXPECT_EQ(s.bend.x, -2.0f);
    EXPECT_EQ(s.bend.y, 1.5f);
    EXPECT_NEAR(s.light.direction.y, -1.0f, 1e-5f);
    // White times an intensity of 0.5: the setup carries the product, not the two factors.
    EXPECT_EQ(s.light.color, glm::vec3(0.5f));
}

TEST_F(RenderScene, ClonesDrawWithTheSameMaterialTextureAndColour) {
    addCamera();
    MeshRenderer* src = addBlock("template", {0, 0, 3});
    auto tinted = coin->clone("test/coin-tinted");
    src->setMaterial(tinted);
    src->setColor({0, 1, 0, 1});
    src->setMainTexture(Texture::fromImage(Bitmap{}, "test/skin"));
    Node* copy = scene.instantiate(src->node());
    auto* r = copy->getComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->material(), tinted);
    // Pointers are compared: the copy shares the source's texture, as it does the material, so
    // both objects fit into one draw call.
    EXPECT_EQ(r->mainTexture(), src->mainTexture());
    EXPECT_EQ(r->color(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(frame().stats().drawCalls, 1u);
}

TEST_F(RenderScene, SceneFilesConfigureRenderers) {
    auto made = scene.buildFromJson(nlohmann::json::parse(R"([
        {"name": "cam", "position": [0, 0, -5], "components": [{"type": "Camera", "fields": {"fieldOfView": 40}}]},
        {"name": "gem", "components": [{"type": "MeshRenderer", "fields":
            {"mesh": "sphere", "material": "materials/particle", "color": [1, 0, 0, 1], "useColor": true}}]},
        {"name": "broken", "components": [{"type": "MeshRenderer", "fields": {"mesh": "teapot", "material": "materials/nope"}}]}
    ])"),
                                    nullptr, "test");
    ASSERT_EQ(made.size(), 3u);
    auto* gem = made[1]->getComponent<MeshRenderer>();
    EXPECT_EQ(gem->mesh()->name(), "sphere");
    ASSERT_TRUE(gem->material());
    // The scene text doesn't mention additive, so this shows that the named material was really
    // loaded.
    EXPECT_TRUE(gem->material()->additive);
    EXPECT_EQ(gem->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(made[0]->getComponent<Camera>()->fieldOfView, 40.0f);
    // The broken one is logged and simply not drawn; the frame goes on.
    EXPECT_GE(Log::errorCount(), 2u);
    EXPECT_EQ(frame().stats().instances, 1u);
}

TEST_F(RenderScene, ParticlesPlayOnANodeAndItsDirectChildrenOnly) {
    addCamera();
    Node* eff = scene.createNode("eff");
    eff->setPosition({0, 0, 4});
    Node* child = scene.createNode("child", eff);
    Node* grandchild = scene.createNode("grandchild", child);
    auto* a = eff->addComponent<ParticleSystem>();
    auto* b = child->addComponent<ParticleSystem>();
    auto* c = grandchild->addComponent<ParticleSystem>();
    // The three systems get the same burst, so the ten instances below are two systems of 5; a
    // playing grandchild would make it 15.
    for (ParticleSystem* p : {a, b, c}) p->settings().burst = 5;
    ParticleSystem::playOn(*eff);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_FALSE(c->isPlaying());
    DrawList list = frame();
    EXPECT_EQ(list.stats().instances, 10u);
    EXPECT_EQ(list.stats().drawCalls, 1u);  // every particle of the same look in one call
    step(3);
    EXPECT_EQ(a->particleCount(), 5u);
    ParticleSystem::stopOn(*eff, true);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(frame().stats().instances, 0u);
}

TEST_F(RenderScene, BillboardParticlesFaceTheCamera) {
    Camera* cam = addCamera("cam", {0, 0, 0});
    cam->node().setLocalEulerAngles({0, 90, 0});
    Node* eff = scene.createNode("eff");
    eff->setPosition({5, 0, 0});
    auto* p = eff->addComponent<ParticleSystem>();
    p->settings().burst = 1;
    p->settings().speedMin = p->settings().speedMax = 0;
    p->play();
    DrawList list = frame();
    ASSERT_EQ(list.passes()[0].items.size(), 1u);
    // The quad's normal (-z in its own space) points back at the camera (-x).
    const glm::vec3 n =
        glm::normalize(glm::mat3(list.passes()[0].items[0].model) * glm::vec3(0, 0, -1));
    // mat3 drops the translation and normalize removes the particle's size, which leaves the
    // direction alone.
    EXPECT_NEAR(n.x, -1.0f, 1e-4f);
}

TEST_F(RenderScene, AnimationPlaysNamedStatesOnTheNodeAndBelow) {
    Node* gate = scene.createNode("gate");
    MeshRenderer* body = addBlock("body", {0, 0, 0}, gate);
    auto* anim = gate->addComponent<Animation>();
    // Keys start with the time, followed by the values; a track without a path drives the node
    // itself, and a path names a node below it.
    anim->setClips(AnimationSet::fromJsonText(R"({"states":[
        {"name":"rise","length":1,"tracks":[{"property":"position","keys":[[0,0,0,0],[1,0,6,0]]}]},
        {"name":"blink","length":0.5,"loop":true,"tracks":[
            {"path":"body","property":"color","keys":[[0,1,1,1,1],[0.5,1,0,0,1]]}]}]})",
                                              "t"));
    ASSERT_TRUE(anim->play("rise"));
    step(30);
    // 30 steps are half a second, so y is half way to 6.
    EXPECT_NEAR(gate->localPosition().y, 3.0f, 1e-3f);
    step(60);
    EXPECT_NEAR(gate->localPosition().y, 6.0f, 1e-5f);  // held at the end
    EXPECT_FALSE(anim->isPlaying());
    // Restart puts the first key's pose on the node at once, without a step.
    anim->restart();
    EXPECT_NEAR(gate->localPosition().y, 0.0f, 1e-5f);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->currentState(), "rise");
    ASSERT_TRUE(anim->play("blink"));
    step(15);  // a quarter second: half way to red
    EXPECT_NEAR(body->color().g, 0.5f, 1e-3f);
    step(30);  // looped round to the same point
    EXPECT_NEAR(body->color().g, 0.5f, 1e-3f);
    EXPECT_TRUE(anim->isPlaying());
    // An unknown state is refused and leaves the running one alone.
    EXPECT_FALSE(anim->play("dance"));
    EXPECT_EQ(anim->currentState(), "blink");
}

TEST_F(RenderScene, AnimationFromAnAssetPlaysItsDefaultStateOnAwake) {
    auto made = scene.buildFromJson(nlohmann::json::parse(R"({"name": "gem",
        "components": [{"type": "Animation", "fields": {"clips": "anims/showcase", "defaultState": "spin"}}],
        "children": [{"name": "body"}]})"),
                                    nullptr, "test");
    ASSERT_EQ(made.size(), 1u);
    auto* anim = made[0]->getComponent<Animation>();
    EXPECT_EQ(anim->currentState(), "spin");
    EXPECT_TRUE(anim->isPlaying());
    step(30);
    // Half a second is a quarter of the state, which makes spin two seconds long.
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-3f);
}

TEST_F(RenderScene, ACameraWithATargetDrawsItFirstAsAStageOfItsOwn) {
    // The world: fog and a bend, seen by the main camera.
    auto* bend = scene.createNode("bend")->addComponent<WorldBend>();
    bend->setVertical(1.5f);
    Node* fogNode = scene.createNode("fog");
    fogNode->addComponent<MeshRenderer>()->setMesh("quad");
    fogNode->addComponent<FogMesh>();
    Camera* main = addCamera("main");
    main->cullingMask = ~(1 << 5);
    // A preview: a wide target, drawn by a camera whose depth would make it the main one.
    Camera* preview = addCamera("preview", {0, 0, -1});
    preview->depth = -10;
    preview->cullingMask = 1 << 5;
    // The camera shares ownership of its target, but the pass refers to the target's texture by
    // plain pointer, so the target must outlive the use of the list.
    preview->target = std::make_shared<RenderTarget>("preview", glm::ivec2{200, 100});
    addBlock("world", {0, 0, 3});
    addBlock("ball", {0, 0, 0})->node().setLayer(5);
    DrawList list = frame();
    ASSERT_EQ(list.passes().size(), 2u);
    const CameraSetup& first = list.passes()[0].camera;
    EXPECT_EQ(first.target, preview->target->texture().get());
    EXPECT_EQ(list.passes()[0].items.size(), 1u);
    // The scene has both fog and a bend, yet the pass into the target takes neither.
    EXPECT_FALSE(first.fog.enabled);
    EXPECT_EQ(first.bend.y, 0.0f);
    // Its picture has the target's aspect (2:1), not the window's.
    EXPECT_NEAR(first.projection[1][1] / first.projection[0][0], 2.0f, 1e-4f);
    const CameraSetup& second = list.passes()[1].camera;
    // A null target stands for the window.
    EXPECT_EQ(second.target, nullptr);
    EXPECT_TRUE(second.fog.enabled);
    EXPECT_EQ(second.bend.y, 1.5f);
    // A camera with a target is passed over here; by depth alone, -10 would win.
    EXPECT_EQ(Camera::main(), main);
    // Disabled (its screen closed): no pass at all.
    preview->setEnabled(false);
    EXPECT_EQ(frame().passes().size(), 1u);
}

TEST(RenderTargetSize, IsKeptWithinItsLimitsAndAResizeBumpsTheVersion) {
    // Both sides are clamped: 0 is raised to 1, and 5000 is lowered to kMaxSide.
    RenderTarget t("t", {0, 5000});
    EXPECT_EQ(t.size(), glm::ivec2(1, RenderTarget::kMaxSide));
    EXPECT_TRUE(t.texture()->isRenderTarget());
    // The version tells users of the texture that it has to be built again, so it must rise on a
    // real change of size and stay put otherwise.
    const uint32_t v = t.texture()->version();
    t.setSize({1, RenderTarget::kMaxSide});
    EXPECT_EQ(t.texture()->version(), v);  // the same size builds nothing again
    t.setSize({64, 32});
    EXPECT_EQ(t.size(), glm::ivec2(64, 32));
    EXPECT_GT(t.texture()->version(), v);
    EXPECT_EQ(t.texture()->image().width, 64);  // a clear picture for whoever asks
}
