/*
 * Checks how a draw list turns items into batches, mostly without a graphics device. A test adds a
 * pass for a camera, pushes items, calls prepare, and then reads the batches, instances and counts
 * left behind. Prepare drops what cannot be seen, groups items with the same mesh, material and
 * texture, orders opaque batches nearest first and transparent items farthest first, and chooses
 * level of detail and fog mode. Overlay quads are batched apart from the passes, in the order they
 * were added.
 */
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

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
    // Depth runs from 20 to about 170, within the camera's range, so none of the 3000 is culled.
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
    // The calls are the coin cubes, the road cube and the coin sphere: sharing only the mesh or
    // only the material is not enough to merge.
    EXPECT_EQ(r.stats().drawCalls, 3u);
    EXPECT_EQ(r.stats().instances, 3002u);
    EXPECT_EQ(r.stats().triangles, 3001u * 12 + sphere->triangleCount());
    // Each instance keeps its own colour and position.
    const Batch* cubes = nullptr;
    // Looked up by its keys, because the batch's place in the list depends on distance.
    for (const Batch& b : pass.batches) {
        if (b.mesh == cube.get() && b.material == &coin) cubes = &b;
    }
    ASSERT_TRUE(cubes);
    ASSERT_EQ(cubes->instanceCount, 3000u);
    // Depth grows with i, so sorting nearest first leaves the cubes in the order they were added,
    // and the eighth instance is i = 7.
    const InstanceData& i7 = pass.instances[cubes->firstInstance + 7];
    EXPECT_NEAR(i7.color.r, 7.0f / 250.0f, 1e-6f);
    // The model matrix is stored by rows, so row2.w is the z translation: 20.35 here.
    EXPECT_NEAR(i7.row2.w, 20 + 7 * 0.05f, 1e-5f);
}

TEST(DrawList, TextureOverrideSplitsTheBatch) {
    auto cube = MeshBuilder::box();
    Material m("m");
    // An empty picture will do, since batching looks at which texture it is and not at its pixels.
    auto skin = Texture::fromImage(Bitmap{}, "skin");
    DrawList list;
    RenderPass& pass = list.addPass(cameraLookingAlongZ());
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 0, 5), glm::vec4(1)});
    pass.items.push_back({cube.get(), &m, skin.get(), at(1, 0, 5), glm::vec4(1)});
    pass.items.push_back({cube.get(), &m, nullptr, at(2, 0, 5), glm::vec4(1)});
    list.prepare();
    // The two items without an override are grouped although another item was pushed between them.
    EXPECT_EQ(list.stats().drawCalls, 2u);
}

TEST(DrawList, TransparentItemsComeLastFarthestFirst) {
    auto quad = MeshBuilder::quad();
    Material glass("glass"), solid("solid");
    glass.transparent = true;
    DrawList list;
    RenderPass& pass = list.addPass(cameraLookingAlongZ());
    // Pushed out of depth order with the solid quad in between, so neither the order nor the
    // grouping can come from the pushes. Blending needs the farthest first, as each layer mixes
    // with what is already drawn behind it.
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
    // The drop is y times w times depth squared. Culling has to allow for it, or things would
    // vanish while the bent picture still shows them.
    cam.bend = {0.0f, -2.0f, 0.0f, 0.001f};
    DrawList list;
    RenderPass& pass = list.addPass(cam);
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 0, 10), glm::vec4(1)});   // seen
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 0, -10), glm::vec4(1)});  // behind
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 0, 500), glm::vec4(1)});  // too far
    pass.items.push_back({cube.get(), &m, nullptr, at(80, 0, 10), glm::vec4(1)});  // aside
    // Above the view unbent, but the bend pulls it down by 0.002 * 100^2 = 20 into view.
    pass.items.push_back({cube.get(), &m, nullptr, at(0, 70, 100), glm::vec4(1)});
    // An item with no mesh is counted as culled and must not be followed as a pointer.
    pass.items.push_back({nullptr, &m, nullptr, at(0, 0, 10), glm::vec4(1)});  // no mesh
    list.prepare();
    // The cube straight ahead and the bent one remain.
    EXPECT_EQ(list.stats().instances, 2u);
    EXPECT_EQ(list.stats().culled, 4u);
}

TEST(DrawList, OpaqueBatchesAndTheirInstancesNearestFirst) {
    auto cube = MeshBuilder::box();
    auto quad = MeshBuilder::quad();
    Material near("near"), far("far"), glass("glass");
    glass.transparent = true;
    DrawList list;
    RenderPass& pass = list.addPass(cameraLookingAlongZ());
    // Created so that the batching keys alone would put `far` first.
    const float farZ[] = {40, 20, 30};
    // Nearest first lets the depth test reject hidden pixels before they are shaded. The far batch
    // ranks by its nearest cube, at 20, behind the near one's 6.
    for (float z : farZ) pass.items.push_back({cube.get(), &far, nullptr, at(0, 0, z), {}});
    pass.items.push_back({cube.get(), &near, nullptr, at(1, 0, 12), {}});
    pass.items.push_back({cube.get(), &near, nullptr, at(1, 0, 6), {}});
    pass.items.push_back({quad.get(), &glass, nullptr, at(0, 0, 2), {}});
    list.prepare();
    ASSERT_EQ(pass.batches.size(), 3u);
    EXPECT_EQ(pass.batches[0].material, &near);
    EXPECT_EQ(pass.batches[1].material, &far);
    // The glass at depth 2 is nearer than anything else, but it has to blend over finished opaque
    // pixels.
    EXPECT_EQ(pass.batches[2].material, &glass);  // transparent still last, however near
    const uint32_t f = pass.batches[1].firstInstance;
    EXPECT_EQ(pass.instances[f].row2.w, 20.0f);
    EXPECT_EQ(pass.instances[f + 1].row2.w, 30.0f);
    EXPECT_EQ(pass.instances[f + 2].row2.w, 40.0f);
}

TEST(DrawList, RoundMeshesSmallOnScreenUseFewerTriangles) {
    // This sphere carries simpler meshes in lods(), which prepare can choose from.
    auto sphere = MeshBuilder::byName("sphere");
    ASSERT_FALSE(sphere->lods().empty());
    Material m("m");
    // A fresh list each time keeps the counts apart. The pixel height is set before prepare, which
    // needs it to judge the size on screen.
    const auto trianglesAt = [&](float z, int pixelHeight) {
        DrawList list;
        list.setPixelHeight(pixelHeight);
        list.addPass(cameraLookingAlongZ())
            .items.push_back({sphere.get(), &m, nullptr, at(0, 0, z), {}});
        list.prepare();
        EXPECT_EQ(list.passes()[0].batches.size(), 1u);
        return list.stats().triangles;
    };
    EXPECT_EQ(trianglesAt(1.5f, 960), sphere->triangleCount());  // close: the full mesh
    const uint32_t mid = trianglesAt(12, 960), far = trianglesAt(100, 960);
    EXPECT_LT(mid, sphere->triangleCount());
    // Being below both the full mesh and `mid` shows that detail falls in more than one step.
    EXPECT_LT(far, mid);
    // The last entry in lods() is the coarsest mesh, and distance never goes beyond it.
    EXPECT_EQ(far, sphere->lods().back().mesh->triangleCount());
    // The same distance on a screen with more pixels needs more triangles.
    EXPECT_GT(trianglesAt(12, 2400), mid);
}

TEST(DrawList, ThingsWhollyInTheFogAreLeftOutWhenTheFogHasTheBackgroundColour) {
    auto cube = MeshBuilder::box();
    Material fogged("fogged"), clear("clear"), glow("glow");
    // Turning fog off marks a material whose own colour stays visible at any distance, so fog must
    // not hide it. The glow has it off too, but is dropped because it is additive.
    clear.fog = false;
    glow.fog = false;
    glow.transparent = glow.additive = true;  // additive effects fade to nothing in the fog
    struct Case {
        glm::vec3 background;
        bool clearColor;
        uint32_t drawn;
    };
    const Case cases[] = {
        {{0.7f, 0.8f, 0.9f}, true, 3},   // fog colour: the fogged cube and the glow go
        {{0.2f, 0.2f, 0.2f}, true, 5},   // another colour: they would show as fog, kept
        {{0.7f, 0.8f, 0.9f}, false, 5},  // not cleared: what is behind is unknown, kept
    };
    for (const Case& c : cases) {
        CameraSetup cam = cameraLookingAlongZ();
        // Fog starts at 10 and is complete at 50.
        cam.fog = {true, {0.7f, 0.8f, 0.9f}, 10.0f, 50.0f};
        cam.background = glm::vec4(c.background, 1.0f);
        cam.clearColor = c.clearColor;
        DrawList list;
        RenderPass& pass = list.addPass(cam);
        pass.items.push_back({cube.get(), &fogged, nullptr, at(0, 0, 49.8f), {}});  // reaches in
        pass.items.push_back({cube.get(), &fogged, nullptr, at(0, 0, 60), {}});
        pass.items.push_back({cube.get(), &glow, nullptr, at(0, 0, 70), {}});
        pass.items.push_back({cube.get(), &clear, nullptr, at(0, 0, 60), {}});  // not fogged
        pass.items.push_back({cube.get(), &fogged, nullptr, at(0, 0, 20), {}});
        list.prepare();
        // Five items go in. Only the fogged cube at 60 and the glow at 70 may be left out, which
        // gives 3 or 5.
        EXPECT_EQ(list.stats().instances, c.drawn) << c.background.r << " " << c.clearColor;
    }
}

TEST(DrawList, AFadeInTheFogColourPastTheFogIsLeftOutWhereItChangesNothing) {
    // The fog backdrop: a big quad tinted with the fog's colour, its picture
    // white with alpha fading out, standing past the fog's end.
    auto quad = MeshBuilder::quad();
    const glm::vec3 fogColour{0.75f, 0.9f, 1.0f};
    Bitmap fade;
    fade.width = 1;
    fade.height = 4;
    // Four pixels, each white, with alpha 0, 90, 200 and 255. Tinted with the fog's colour, they
    // blend that colour over itself.
    fade.pixels = {255, 255, 255, 0, 255, 255, 255, 90, 255, 255, 255, 200, 255, 255, 255, 255};
    Bitmap tinted = fade;
    // Byte 8 is the red of the third pixel, at four bytes a pixel. One pixel that is not white is
    // enough to make the fade visible.
    tinted.pixels[8] = 200;
    auto whiteFade = Texture::fromImage(fade, "fade");
    auto tintedFade = Texture::fromImage(tinted, "tinted");
    Material backdrop("backdrop"), unfogged("unfogged"), lit("lit");
    backdrop.shader = ShaderKind::Unlit;
    backdrop.transparent = true;
    backdrop.fog = backdrop.bend = false;
    // Copied after the backdrop's flags are set, so the two differ only in their shader.
    lit = backdrop;
    lit.shader = ShaderKind::Lit;  // its light changes its colour
    unfogged.fog = false;
    auto cube = MeshBuilder::box();
    // Stands at 78, just past the fog's end at 74, and is wide enough to fill the view.
    const glm::mat4 wall = glm::scale(at(0, 0, 78), {260, 90, 1});
    struct Case {
        const char* what;
        glm::mat4 model;
        glm::vec3 tint;
        const Texture* texture;
        const Material* material;
        glm::vec3 background;
        // In front of the wall such a cube is untouched by it, so the wall can go. Behind it, the
        // fade would tint the cube, so the wall must stay.
        float unfoggedAt;  // an unfogged cube there; 0 for none
        bool drawn;
    };
    // The first two cases may be dropped; each of the others breaks one condition. In the turned
    // case the wall's half width of 130 swings its near edge by 130 * sin 30 = 65, to depth 13,
    // well inside the fog.
    const Case cases[] = {
        {"fog colour over fog colour", wall, fogColour, whiteFade.get(), &backdrop, fogColour, 0,
         false},
        {"an unfogged piece in front", wall, fogColour, whiteFade.get(), &backdrop, fogColour, 40,
         false},
        {"another tint", wall, {1, 0.85f, 0.9f}, whiteFade.get(), &backdrop, fogColour, 0, true},
        {"a picture with colour", wall, fogColour, tintedFade.get(), &backdrop, fogColour, 0, true},
        {"lit", wall, fogColour, whiteFade.get(), &lit, fogColour, 0, true},
        {"reaching into the fog", glm::scale(at(0, 0, 60), {260, 90, 1}), fogColour,
         whiteFade.get(), &backdrop, fogColour, 0, true},
        {"turned, its near edge in the fog",
         glm::scale(glm::rotate(at(0, 0, 78), glm::radians(30.0f), glm::vec3(0, 1, 0)),
                    {260, 90, 1}),
         fogColour, whiteFade.get(), &backdrop, fogColour, 0, true},
        {"an unfogged piece behind it", wall, fogColour, whiteFade.get(), &backdrop, fogColour, 150,
         true},
        {"another background",
         wall,
         fogColour,
         whiteFade.get(),
         &backdrop,
         {0.2f, 0.3f, 0.9f},
         0,
         true},
    };
    for (const Case& c : cases) {
        CameraSetup cam = cameraLookingAlongZ();
        cam.fog = {true, fogColour, 18.0f, 74.0f};
        cam.background = glm::vec4(c.background, 1.0f);
        DrawList list;
        RenderPass& pass = list.addPass(cam);
        pass.items.push_back({quad.get(), c.material, c.texture, c.model, glm::vec4(c.tint, 1)});
        if (c.unfoggedAt > 0)
            pass.items.push_back({cube.get(), &unfogged, nullptr, at(0, 0, c.unfoggedAt), {}});
        list.prepare();
        // Looks for the quad's own batch, since the unfogged cube may add one as well.
        const bool drawn = std::any_of(pass.batches.begin(), pass.batches.end(),
                                       [&](const Batch& b) { return b.mesh == quad.get(); });
        EXPECT_EQ(drawn, c.drawn) << c.what;
    }
}

// Fog worked out at the corners and blended across a triangle is close to the true value only if
// depth changes little over it. Large triangles in the fog therefore need it per pixel.
TEST(DrawList, FogIsTakenPerVertexOnlyWhereTrianglesAreSmallForTheirDistance) {
    auto cube = MeshBuilder::box();
    auto floor = MeshBuilder::plane(10);
    // Takes the same model matrix as the plain cube below, so the two kerb cases differ only in
    // how finely the mesh is cut.
    auto kerb = MeshBuilder::box(10);
    Material fogged("fogged"), clear("clear");
    clear.fog = false;
    struct Case {
        const char* what;
        const Mesh* mesh;
        const Material* material;
        glm::mat4 model;
        bool vertexFog;
    };
    // The piece short of the fog may be big: it ends well before 18, where the fog is zero at
    // every corner, so blending loses nothing.
    const Case cases[] = {
        {"a small piece in the fog", cube.get(), &fogged, at(0, 0, 30), true},
        {"a big piece near it", cube.get(), &fogged, glm::scale(at(0, 0, 20), glm::vec3(8)), false},
        {"a big piece short of the fog", cube.get(), &fogged, glm::scale(at(0, 0, 5), glm::vec3(3)),
         true},
        {"a wide floor", floor.get(), &fogged, glm::scale(at(0, -1, 30), {14, 1, 10}), false},
        // Long but cut into short strips: its scale stretches no edge much.
        {"a long kerb in strips", kerb.get(), &fogged, glm::scale(at(1, -1, 30), {0.2f, 0.1f, 10}),
         true},
        {"a long kerb in one piece", cube.get(), &fogged,
         glm::scale(at(1, -1, 30), {0.2f, 0.1f, 10}), false},
        {"no fog on it", cube.get(), &clear, at(0, 0, 30), false},
    };
    for (const Case& c : cases) {
        CameraSetup cam = cameraLookingAlongZ();
        cam.fog = {true, {0.7f, 0.8f, 0.9f}, 18.0f, 74.0f};
        DrawList list;
        RenderPass& pass = list.addPass(cam);
        pass.items.push_back({c.mesh, c.material, nullptr, c.model, {}});
        list.prepare();
        // Exactly one batch must exist before its flag is read; an item culled by mistake would
        // leave none.
        ASSERT_EQ(pass.batches.size(), 1u) << c.what;
        EXPECT_EQ(pass.batches[0].vertexFog, c.vertexFog) << c.what;
    }
}

TEST(DrawList, ClearKeepsNothingButTheMemory) {
    auto cube = MeshBuilder::box();
    Material m("m");
    DrawList list;
    list.addPass(cameraLookingAlongZ()).items.push_back({cube.get(), &m, nullptr, at(0, 0, 5), {}});
    list.addOverlay({});
    list.prepare();
    // One call for the cube and one for the overlay quad.
    EXPECT_EQ(list.stats().drawCalls, 2u);
    list.clear();
    // Prepare must cope with an empty list and bring the counts back to zero.
    list.prepare();
    EXPECT_TRUE(list.passes().empty());
    EXPECT_EQ(list.stats().drawCalls, 0u);
}

// Overlay quads are painted in the order they are added, so only neighbours may merge. Grouping
// equal textures from further apart would change which quad covers which.
TEST(DrawList, OverlayBatchesFollowTextureAndClipChanges) {
    auto a = Texture::fromImage(Bitmap{}, "a");
    DrawList list;
    OverlayQuad q;
    list.addOverlay(q);
    list.addOverlay(q);  // same white texture: merged
    q.texture = a.get();
    list.addOverlay(q);
    // A new clip rectangle alone is enough to start another batch.
    q.clip = {0, 0, 10, 10};
    list.addOverlay(q);
    q.texture = nullptr;
    // A negative width and height mean no clip.
    q.clip = {0, 0, -1, -1};
    list.addOverlay(q);  // white again, but not next to the first two
    list.prepare();
    // The batches are two plain white quads, the textured one, the textured and clipped one, and
    // the last white one. Five quads make 10 triangles.
    ASSERT_EQ(list.overlayBatches().size(), 4u);
    EXPECT_EQ(list.overlayBatches()[0].quadCount, 2u);
    EXPECT_EQ(list.stats().triangles, 10u);
}

TEST(DrawList, OverlayCoverIsWhatOpaqueFullWidthBandsHideFromTheEdges) {
    const glm::vec2 window{100, 200};
    // Corners are in window pixels with y growing downwards, and the clip is x, y, width and
    // height. Left out, the clip does not limit the band.
    struct Band {
        float x0, y0, x1, y1;
        bool opaque;
        glm::ivec4 clip{0, 0, -1, -1};
    };
    struct Case {
        const char* what;
        std::vector<Band> bands;
        // How many pixels are hidden without a gap, counted inwards from each edge.
        float top, bottom;
    };
    // A band counts only if it touches the edge or the cover already found. "Off the edge" ends at
    // 190 of 200, so it hides nothing. The stack joins up from 200 to 185, 150 and then 120, which
    // makes 80, although its bands come in another order. The clip starting at 180 leaves only 20
    // of a band 30 high.
    const Case cases[] = {
        {"an opaque banner at the bottom", {{0, 170, 100, 200, true}}, 0, 30},
        {"wider than the window", {{-5, -2, 120, 20.5f, true}}, 20.5f, 0},
        {"translucent", {{0, 170, 100, 200, false}}, 0, 0},
        {"short of the width", {{1, 170, 100, 200, true}}, 0, 0},
        {"clipped narrower", {{0, 170, 100, 200, true, {0, 0, 50, 200}}}, 0, 0},
        {"clipped shorter", {{0, 170, 100, 200, true, {0, 180, 100, 20}}}, 0, 20},
        {"off the edge", {{0, 150, 100, 190, true}}, 0, 0},
        {"stacked, in any order",
         {{0, 120, 100, 160, true}, {0, 150, 100, 185, true}, {0, 185, 100, 200, true}},
         0,
         80},
        {"both edges", {{0, 0, 100, 10, true}, {0, 190, 100, 200, true}}, 10, 10},
        {"the whole window", {{0, 0, 100, 120, true}, {0, 100, 100, 200, true}}, 200, 200},
    };
    for (const Case& c : cases) {
        DrawList list;
        for (const Band& b : c.bands) {
            OverlayQuad q;
            // The corners go round from the top left to the top right, bottom right and bottom
            // left.
            q.corners[0] = {b.x0, b.y0};
            q.corners[1] = {b.x1, b.y0};
            q.corners[2] = {b.x1, b.y1};
            q.corners[3] = {b.x0, b.y1};
            q.opaque = b.opaque;
            q.clip = b.clip;
            list.addOverlay(q);
        }
        const OverlayCover cover = list.overlayCover(window);
        EXPECT_FLOAT_EQ(cover.top, c.top) << c.what;
        EXPECT_FLOAT_EQ(cover.bottom, c.bottom) << c.what;
    }
    // A rotated quad hides a band only where it is axis-aligned: never here.
    DrawList list;
    OverlayQuad q;
    q.corners[0] = {0, 170};
    // The top edge slopes by 2 pixels. The quad spans the full width and reaches the bottom, so a
    // check of its bounding box alone would count it.
    q.corners[1] = {100, 168};
    q.corners[2] = {100, 200};
    q.corners[3] = {0, 200};
    q.opaque = true;
    list.addOverlay(q);
    EXPECT_FLOAT_EQ(list.overlayCover(window).bottom, 0);
}
