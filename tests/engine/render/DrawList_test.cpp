#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/NullRenderer.h"

namespace {

CameraSetup cameraLookingAlongZ() {
    CameraSetup c;
    c.position = {0, 0, 0};
    c.view = glm::lookAtLH(c.position, glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    c.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5625f, 0.3f, 200.0f);
    return c;
}

glm::mat4 at(float x, float y, float z) {
    return glm::translate(glm::mat4(1.0f), {x, y, z});
}

}  // namespace

TEST(DrawList, SameMeshAndMaterialIsOneCallWhateverTheColours) {
    auto cube = MeshBuilder::box();
    auto sphere = MeshBuilder::sphere();
    Material coin("coin"), road("road");
    DrawList list;
    RenderPass& pass = list.addPass(cameraLookingAlongZ());
    for (int i = 0; i < 3000; ++i) {
        const float c = float(i % 250) / 250.0f;
        pass.items.push_back({cube.get(),
                              &coin,
                              nullptr,
                              at(float(i % 10) - 5, 0, 20 + i * 0.05f),
                              {c, 1 - c, 0.5f, 1}});
    }
    pass.items.push_back({cube.get(), &road, nullptr, at(0, -1, 10), {1, 1, 1, 1}});
    pass.items.push_back({sphere.get(), &coin, nullptr, at(0, 0, 10), {1, 1, 1, 1}});
    NullRenderer r;
    r.render(list, {540, 960}, {540, 960});
    EXPECT_EQ(r.stats().drawCalls, 3u);
    EXPECT_EQ(r.stats().instances, 3002u);
    EXPECT_EQ(r.stats().triangles, 3001u * 12 + sphere->triangleCount());
    // Each instance keeps its own colour and position.
    const Batch* cubes = nullptr;
    for (const Batch& b : pass.batches) {
        if (b.mesh == cube.get() && b.material == &coin) cubes = &b;
    }
    ASSERT_TRUE(cubes);
    ASSERT_EQ(cubes->instanceCount, 3000u);
    const InstanceData& i7 = pass.instances[cubes->firstInstance + 7];
    EXPECT_NEAR(i7.color.r, 7.0f / 250.0f, 1e-6f);
    EXPECT_NEAR(i7.row2.w, 20 + 7 * 0.05f, 1e-5f);
}

TEST(DrawList, TextureOverrideSplitsTheBatch) {
    auto cube = MeshBuilder::box();
    Material m("m");
    auto skin = Texture::fromImage(Image{}, "skin");
    DrawList list;
    RenderPass& pass = list.addPass(cameraLookingAlongZ());
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 0, 5), glm::vec4(1)});
    pass.items.push_back({cube.get(), &m, skin.get(), at(1, 0, 5), glm::vec4(1)});
    pass.items.push_back({cube.get(), &m, nullptr, at(2, 0, 5), glm::vec4(1)});
    list.prepare();
    EXPECT_EQ(list.stats().drawCalls, 2u);
}

TEST(DrawList, TransparentItemsComeLastFarthestFirst) {
    auto quad = MeshBuilder::quad();
    Material glass("glass"), solid("solid");
    glass.transparent = true;
    DrawList list;
    RenderPass& pass = list.addPass(cameraLookingAlongZ());
    pass.items.push_back({quad.get(), &glass, nullptr, at(0, 0, 5), glm::vec4(1)});
    pass.items.push_back({quad.get(), &glass, nullptr, at(0, 0, 50), glm::vec4(1)});
    pass.items.push_back({quad.get(), &solid, nullptr, at(0, 0, 20), glm::vec4(1)});
    pass.items.push_back({quad.get(), &glass, nullptr, at(0, 0, 30), glm::vec4(1)});
    list.prepare();
    ASSERT_EQ(pass.batches.size(), 2u);  // the three glass quads are neighbours after sorting
    EXPECT_EQ(pass.batches[0].material, &solid);
    ASSERT_EQ(pass.batches[1].instanceCount, 3u);
    const uint32_t f = pass.batches[1].firstInstance;
    EXPECT_EQ(pass.instances[f].row2.w, 50.0f);
    EXPECT_EQ(pass.instances[f + 1].row2.w, 30.0f);
    EXPECT_EQ(pass.instances[f + 2].row2.w, 5.0f);
}

TEST(DrawList, CullsWhatTheCameraCannotSeeEvenBent) {
    auto cube = MeshBuilder::box();
    Material m("m");
    CameraSetup cam = cameraLookingAlongZ();
    cam.bend = {0.0f, -2.0f, 0.0f, 0.001f};
    DrawList list;
    RenderPass& pass = list.addPass(cam);
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 0, 10), glm::vec4(1)});   // seen
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 0, -10), glm::vec4(1)});  // behind
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 0, 500), glm::vec4(1)});  // too far
    pass.items.push_back({cube.get(), &m, nullptr, at(80, 0, 10), glm::vec4(1)});  // aside
    // Above the view unbent, but the bend pulls it down by 0.002 * 100^2 = 20 into view.
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 70, 100), glm::vec4(1)});
    pass.items.push_back({nullptr, &m, nullptr, at(0, 0, 10), glm::vec4(1)});  // no mesh
    list.prepare();
    EXPECT_EQ(list.stats().instances, 2u);
    EXPECT_EQ(list.stats().culled, 4u);
}

TEST(DrawList, ClearKeepsNothingButTheMemory) {
    auto cube = MeshBuilder::box();
    Material m("m");
    DrawList list;
    list.addPass(cameraLookingAlongZ()).items.push_back({cube.get(), &m, nullptr, at(0, 0, 5), {}});
    list.addOverlay({});
    list.prepare();
    EXPECT_EQ(list.stats().drawCalls, 2u);
    list.clear();
    list.prepare();
    EXPECT_TRUE(list.passes().empty());
    EXPECT_EQ(list.stats().drawCalls, 0u);
}

TEST(DrawList, OverlayBatchesFollowTextureAndClipChanges) {
    auto a = Texture::fromImage(Image{}, "a");
    DrawList list;
    OverlayQuad q;
    list.addOverlay(q);
    list.addOverlay(q);  // same white texture: merged
    q.texture = a.get();
    list.addOverlay(q);
    q.clip = {0, 0, 10, 10};
    list.addOverlay(q);
    q.texture = nullptr;
    q.clip = {0, 0, -1, -1};
    list.addOverlay(q);  // white again, but not next to the first two
    list.prepare();
    ASSERT_EQ(list.overlayBatches().size(), 4u);
    EXPECT_EQ(list.overlayBatches()[0].quadCount, 2u);
    EXPECT_EQ(list.stats().triangles, 10u);
}
