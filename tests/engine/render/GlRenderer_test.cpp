#include "engine/render/GlRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextShaper.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiQuadWriter.h"
#include "support/GlTestContext.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 90, H = 160;

// A camera at the origin looking along +z (x to the right, y up).
CameraSetup camera() {
    CameraSetup c;
    c.view = glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    c.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(W) / H, 0.3f, 300.0f);
    c.background = {0.2f, 0.4f, 0.8f, 1.0f};
    return c;
}

glm::mat4 placed(glm::vec3 p, glm::vec3 s = glm::vec3(1)) {
    return glm::scale(glm::translate(glm::mat4(1.0f), p), s);
}

int near(glm::u8vec4 px, glm::vec3 want, int tolerance = 6) {
    const glm::ivec3 d = glm::abs(glm::ivec3(px) - glm::ivec3(want * 255.0f + 0.5f));
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

struct GlRendererTest : ::testing::Test {
    GlTestContext ctx{W, H};
    std::unique_ptr<GlRenderer> r;
    int n = 0;
    void SetUp() override {
        ASSERT_TRUE(ctx.ok()) << ctx.error();
        r = GlRenderer::create(false);
        ASSERT_TRUE(r);
    }
    // GLOMER_TEST_DUMP=dir writes every frame drawn here as a PNG, to look at.
    Bitmap draw(DrawList& list) {
        r->render(list, {W, H}, {W, H});
        Bitmap img = r->readPixels();
        if (const char* d = getenv("GLOMER_TEST_DUMP"))
            img.savePng(std::string(d) + "/" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                        std::to_string(n++) + ".png");
        return img;
    }
};

}  // namespace

TEST_F(GlRendererTest, ClearsToTheCameraBackground) {
    DrawList list;
    list.addPass(camera());
    const Bitmap img = draw(list);
    ASSERT_EQ(img.width, W);
    EXPECT_TRUE(near(img.at(5, 5), {0.2f, 0.4f, 0.8f}));
    EXPECT_TRUE(near(img.at(W - 1, H - 1), {0.2f, 0.4f, 0.8f}));
}

TEST_F(GlRendererTest, DrawsFrontFacesWithInstanceColoursAndXToTheRight) {
    auto cube = MeshBuilder::box();
    Material m("unlit");
    m.shader = ShaderKind::Unlit;
    DrawList list;
    RenderPass& pass = list.addPass(camera());
    pass.items.push_back({cube.get(), &m, nullptr, placed({-1.5f, 0, 8}), {1, 0, 0, 1}});
    pass.items.push_back({cube.get(), &m, nullptr, placed({1.5f, 0, 8}), {0, 1, 0, 1}});
    const Bitmap img = draw(list);
    EXPECT_EQ(r->stats().drawCalls, 1u);
    EXPECT_EQ(r->stats().instances, 2u);
    // Red (negative x) on the left half, green on the right half, background between.
    EXPECT_TRUE(near(img.at(W / 2 - 26, H / 2), {1, 0, 0}));
    EXPECT_TRUE(near(img.at(W / 2 + 26, H / 2), {0, 1, 0}));
    EXPECT_TRUE(near(img.at(W / 2, H / 2), {0.2f, 0.4f, 0.8f}));
}

TEST_F(GlRendererTest, BackFacesAreCulled) {
    // A plane facing up seen from below is invisible; seen from above it is drawn.
    auto plane = MeshBuilder::plane();
    Material m("unlit");
    m.shader = ShaderKind::Unlit;
    for (float y : {-2.0f, 2.0f}) {
        DrawList list;
        list.addPass(camera()).items.push_back(
            {plane.get(), &m, nullptr, placed({0, y, 10}, {20, 1, 20}), {1, 1, 0, 1}});
        const Bitmap img = draw(list);
        const glm::u8vec4 px = img.at(W / 2, y < 0 ? H - 10 : 10);
        EXPECT_EQ(near(px, {1, 1, 0}), y < 0) << "plane at y " << y;
    }
}

TEST_F(GlRendererTest, LitFacesAreShadedByTheLight) {
    auto cube = MeshBuilder::box();
    Material m("lit");
    CameraSetup cam = camera();
    cam.light.direction = {0, 0, 1};  // shining straight at the face we see
    cam.light.color = glm::vec3(0.5f);
    cam.light.skyAmbient = cam.light.groundAmbient = glm::vec3(0.25f);
    DrawList list;
    list.addPass(cam).items.push_back({cube.get(), &m, nullptr, placed({0, 0, 5}), {1, 1, 1, 1}});
    Bitmap img = draw(list);
    EXPECT_TRUE(near(img.at(W / 2, H / 2), glm::vec3(0.75f)));
    cam.light.direction = {0, 0, -1};  // from behind: ambient only
    list.clear();
    list.addPass(cam).items.push_back({cube.get(), &m, nullptr, placed({0, 0, 5}), {1, 1, 1, 1}});
    img = draw(list);
    EXPECT_TRUE(near(img.at(W / 2, H / 2), glm::vec3(0.25f)));
}

TEST_F(GlRendererTest, TwoSidedLitFacesAreLitOnTheSideSeen) {
    // A plane facing away from the camera, lit from behind it: the side seen
    // (its back) faces away from the light and gets the ambient only.
    auto quad = MeshBuilder::quad();  // faces -z, towards the camera
    Material m("leaf");
    m.doubleSided = true;
    CameraSetup cam = camera();
    cam.light.color = glm::vec3(0.5f);
    cam.light.skyAmbient = cam.light.groundAmbient = glm::vec3(0.25f);
    for (const float towardsCamera : {1.0f, -1.0f}) {
        cam.light.direction = {0, 0, towardsCamera};  // +z: shines on the face we see
        DrawList list;
        const glm::mat4 turned =
            glm::rotate(placed({0, 0, 5}, glm::vec3(4)), glm::pi<float>(), glm::vec3(0, 1, 0));
        list.addPass(cam).items.push_back({quad.get(), &m, nullptr, turned, {1, 1, 1, 1}});
        const Bitmap img = draw(list);
        EXPECT_TRUE(near(img.at(W / 2, H / 2), glm::vec3(towardsCamera > 0 ? 0.75f : 0.25f)))
            << int(img.at(W / 2, H / 2).r);
    }
}

TEST_F(GlRendererTest, FogFadesFarThingsToTheFogColourUnlessTheMaterialOptsOut) {
    auto cube = MeshBuilder::box();
    Material fogged("fogged"), clear("clear");
    fogged.shader = clear.shader = ShaderKind::Unlit;
    clear.fog = false;
    CameraSetup cam = camera();
    cam.fog = {true, {1, 1, 1}, 10.0f, 50.0f};
    DrawList list;
    RenderPass& pass = list.addPass(cam);
    // Near cube (distance 8 minus the half size): no fog. Far cubes at 30 (half way).
    pass.items.push_back({cube.get(), &fogged, nullptr, placed({0, 0, 8}), {0, 0, 0, 1}});
    pass.items.push_back(
        {cube.get(), &fogged, nullptr, placed({-4, 0, 30.5f}, glm::vec3(3)), {0, 0, 0, 1}});
    pass.items.push_back(
        {cube.get(), &clear, nullptr, placed({4, 0, 30.5f}, glm::vec3(3)), {0, 0, 0, 1}});
    const Bitmap img = draw(list);
    EXPECT_TRUE(near(img.at(W / 2, H / 2), {0, 0, 0}));
    const glm::u8vec4 mid = img.at(W / 2 - 18, H / 2);
    EXPECT_TRUE(near(mid, glm::vec3(0.5f), 12)) << int(mid.r);
    EXPECT_TRUE(near(img.at(W / 2 + 18, H / 2), {0, 0, 0}));
}

TEST_F(GlRendererTest, FogTakenPerVertexWhereItWillDoLooksTheSameAsPerPixel) {
    // Small lit and textured pieces across the fog, and a wide floor whose
    // fog must be taken per pixel; then all of it with the fog per pixel.
    auto cube = MeshBuilder::box();
    auto sphere = MeshBuilder::sphere();
    auto floor = MeshBuilder::plane(10);
    Material lit("lit"), unlit("unlit"), textured("textured");
    unlit.shader = ShaderKind::Unlit;
    Bitmap stripes;
    stripes.width = stripes.height = 2;
    stripes.pixels = {255, 255, 255, 255, 40, 40, 40, 255, 40, 40, 40, 255, 255, 255, 255, 255};
    textured.mainTexture = Texture::fromImage(stripes, "stripes");
    CameraSetup cam = camera();
    cam.fog = {true, {0.9f, 0.85f, 0.8f}, 10.0f, 50.0f};
    DrawList list;
    RenderPass& pass = list.addPass(cam);
    for (int i = 0; i < 12; ++i) {
        const float z = 6.0f + float(i) * 4.0f;
        const float x = float(i % 3 - 1) * 0.12f * z;
        pass.items.push_back({i % 2 ? cube.get() : sphere.get(),
                              i % 3 ? &lit : &textured,
                              nullptr,
                              placed({x, 0.04f * float(i) * z, z}),
                              {0.3f, 0.6f, 0.2f, 1}});
        pass.items.push_back({cube.get(),
                              &unlit,
                              nullptr,
                              placed({-x - 1.2f, 0.04f * float(i) * z, z}),
                              {0.8f, 0.1f, 0.1f, 1}});
    }
    pass.items.push_back(
        {floor.get(), &lit, nullptr, placed({0, -1, 30}, {60, 1, 60}), {0.5f, 0.5f, 0.9f, 1}});
    list.prepare();
    int perVertex = 0;
    for (const Batch& b : pass.batches) {
        perVertex += b.vertexFog;
        if (b.mesh == floor.get()) {
            EXPECT_FALSE(b.vertexFog);
        }
    }
    EXPECT_GT(perVertex, 0);
    const Bitmap chosen = draw(list);
    for (Batch& b : pass.batches) b.vertexFog = false;  // every pixel takes its own
    const Bitmap swapped = draw(list);
    int differ = 0, most = 0;
    for (size_t i = 0; i < chosen.pixels.size(); ++i) {
        const int d = std::abs(int(chosen.pixels[i]) - int(swapped.pixels[i]));
        differ += d > 0;
        most = std::max(most, d);
    }
    EXPECT_LE(most, 1) << differ << " channels differ";
}

TEST_F(GlRendererTest, BendPullsTheFarTrackDownAndSideways) {
    auto cube = MeshBuilder::box();
    Material m("unlit");
    m.shader = ShaderKind::Unlit;
    // A cube 40 ahead, straight in the middle of the view; a bend of y = -1 at
    // scale 0.005 moves it down by 0.005 * 40^2 = 8 units, out of the middle.
    auto frame = [&](BendSettings bend) {
        CameraSetup cam = camera();
        cam.bend = bend;
        DrawList list;
        list.addPass(cam).items.push_back(
            {cube.get(), &m, nullptr, placed({0, 0, 40}, glm::vec3(3)), {1, 0, 0, 1}});
        return draw(list);
    };
    EXPECT_TRUE(near(frame({}).at(W / 2, H / 2), {1, 0, 0}));
    const Bitmap down = frame({0, -1, 0, 0.005f});
    EXPECT_FALSE(near(down.at(W / 2, H / 2), {1, 0, 0}));
    // 8 units down at 40 ahead is 11.3 degrees below the axis: about 0.34 of the half height.
    EXPECT_TRUE(near(down.at(W / 2, H / 2 + int(0.34f * H / 2)), {1, 0, 0}));
    const Bitmap right = frame({1, 0, 0, 0.005f});
    EXPECT_TRUE(near(right.at(W / 2 + int(0.35f * H / 2), H / 2), {1, 0, 0}));
    // Material that does not bend stays put.
    m.bend = false;
    EXPECT_TRUE(near(frame({0, -1, 0, 0.005f}).at(W / 2, H / 2), {1, 0, 0}));
}

TEST_F(GlRendererTest, MinifiedTexturesShowTheAverageOfTheirPixels) {
    // A fine black and white checker drawn small reads as grey, from its smaller levels.
    Bitmap checker;
    checker.width = 64;
    checker.height = 32;  // not square: the levels halve each side down to 1 x 1
    for (int y = 0; y < checker.height; ++y) {
        for (int x = 0; x < checker.width; ++x) {
            const uint8_t v = (x + y) % 2 ? 255 : 0;
            checker.pixels.insert(checker.pixels.end(), {v, v, v, 255});
        }
    }
    auto quad = MeshBuilder::quad();
    Material m("checker");
    m.shader = ShaderKind::Unlit;
    m.mainTexture = Texture::fromImage(checker, "checker");
    DrawList list;
    list.addPass(camera()).items.push_back(
        {quad.get(), &m, nullptr, placed({0, 0, 10}, {2, 1, 1}), {1, 1, 1, 1}});
    const Bitmap img = draw(list);
    const glm::u8vec4 px = img.at(W / 2, H / 2);
    EXPECT_TRUE(near(px, glm::vec3(0.5f), 10)) << int(px.r);
}

TEST_F(GlRendererTest, LinkedProgramsAreKeptAndReadBackForTheSameDriverOnly) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats == 0) GTEST_SKIP() << "this driver keeps no program binaries";
    const fs::path dir = fs::temp_directory_path() / "glomer_program_cache";
    fs::remove_all(dir);
    auto first = GlRenderer::create(false, dir.string());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->programsFromCache(), 0);
    EXPECT_GT(first->programsCompiled(), 0);
    auto second = GlRenderer::create(false, dir.string());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->programsCompiled(), 0);
    EXPECT_EQ(second->programsFromCache(), first->programsCompiled());
    // Programs read from the cache draw like built ones.
    auto cube = MeshBuilder::box();
    Material lit("lit");
    DrawList list;
    list.addPass(camera()).items.push_back(
        {cube.get(), &lit, nullptr, placed({0, 0, 5}), {1, 0, 0, 1}});
    second->render(list, {W, H}, {W, H});
    const glm::u8vec4 px = second->readPixels().at(W / 2, H / 2);
    EXPECT_GT(px.r, 60);
    EXPECT_LT(px.g, 10);
    // A file of another driver (or damaged) is not used: the program is built again.
    for (const auto& f : fs::directory_iterator(dir)) {
        std::fstream io(f.path(), std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(9);
        io.put('\x5a');
    }
    auto third = GlRenderer::create(false, dir.string());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->programsFromCache(), 0);
    EXPECT_EQ(third->programsCompiled(), first->programsCompiled());
    fs::remove_all(dir);
}

// A program built at start that nothing draws with for the first two seconds
// is let go when the cache can give it back, and comes back from it, not
// compiled again, at its first use; without a cache it stays.
TEST_F(GlRendererTest, ProgramsNotDrawnWithAtStartAreLetGoOnlyWhenTheCacheKeepsThem) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats == 0) GTEST_SKIP() << "this driver keeps no program binaries";
    const fs::path dir = fs::temp_directory_path() / "glomer_program_cache_idle";
    fs::remove_all(dir);
    auto cube = MeshBuilder::box();
    Material unlit("unlit");
    unlit.shader = ShaderKind::Unlit;
    Material lit("lit");
    for (const bool cached : {true, false}) {
        auto g = GlRenderer::create(false, cached ? dir.string() : "");
        ASSERT_TRUE(g);
        const int compiled = g->programsCompiled(), read = g->programsFromCache();
        DrawList plain;
        plain.addPass(camera()).items.push_back(
            {cube.get(), &unlit, nullptr, placed({0, 0, 5}), {0, 1, 0, 1}});
        for (int i = 0; i < 130; ++i) g->render(plain, {W, H}, {W, H});
        DrawList shaded;
        shaded.addPass(camera()).items.push_back(
            {cube.get(), &lit, nullptr, placed({0, 0, 5}), {1, 0, 0, 1}});
        g->render(shaded, {W, H}, {W, H});
        const glm::u8vec4 px = g->readPixels().at(W / 2, H / 2);
        EXPECT_GT(px.r, 60) << cached;
        EXPECT_LT(px.g, 10) << cached;
        EXPECT_EQ(g->programsCompiled(), compiled) << cached;
        EXPECT_EQ(g->programsFromCache(), read + (cached ? 1 : 0));
    }
    fs::remove_all(dir);
}

TEST_F(GlRendererTest, TexturesTilingAndTransparency) {
    Bitmap checker;
    checker.width = checker.height = 2;
    checker.pixels = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};
    auto tex = Texture::fromImage(checker, "checker");
    tex->nearest = true;
    auto quad = MeshBuilder::quad();
    Material textured("t"), glass("g");
    textured.shader = glass.shader = ShaderKind::Unlit;
    textured.mainTexture = tex;
    glass.transparent = true;
    DrawList list;
    RenderPass& pass = list.addPass(camera());
    // A quad filling the view 2 units ahead: left half of the view shows the
    // first texture column (red on top, blue below) and the right half the second.
    pass.items.push_back(
        {quad.get(), &textured, nullptr, placed({0, 0, 2}, {4, 4, 1}), glm::vec4(1)});
    // Half-transparent white over the lower right quarter.
    pass.items.push_back(
        {quad.get(), &glass, nullptr, placed({0.5f, -0.5f, 1.5f}, {1, 1, 1}), {1, 1, 1, 0.5f}});
    const Bitmap img = draw(list);
    // The picture appears upright: its top row (red, blue) at the top.
    EXPECT_TRUE(near(img.at(W / 2 - 5, H / 2 - 5), {1, 0, 0}));
    EXPECT_TRUE(near(img.at(W / 2 + 5, H / 2 - 5), {0, 0, 1}));
    EXPECT_TRUE(near(img.at(W / 2 - 5, H / 2 + 5), {0, 0, 1}));
    EXPECT_TRUE(near(img.at(W / 2 + 5, H / 2 + 5), {1.0f, 0.5f, 0.5f}));
}

TEST_F(GlRendererTest, BlocksEditedInATextureAreDrawnWithTheRestKept) {
    Bitmap red;
    red.width = red.height = 2;
    red.pixels = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    auto tex = Texture::fromImage(red, "blocks");
    tex->nearest = true;
    tex->mipmaps = false;
    auto quad = MeshBuilder::quad();
    Material m("t");
    m.shader = ShaderKind::Unlit;
    m.mainTexture = tex;
    DrawList list;
    list.addPass(camera()).items.push_back(
        {quad.get(), &m, nullptr, placed({0, 0, 2}, {4, 4, 1}), glm::vec4(1)});
    const auto pixel = [](Bitmap& b, int x, int y) { return &b.pixels[size_t(y * 2 + x) * 4]; };
    const auto set = [](uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    EXPECT_TRUE(near(draw(list).at(W / 2 + 5, H / 2 - 5), {1, 0, 0}));

    set(pixel(tex->editImage(1, 0, 1, 1), 1, 0), 0, 255, 0);  // top right
    EXPECT_EQ(tex->changed().x, 1);
    EXPECT_EQ(tex->changed().w, 1);
    Bitmap img = draw(list);
    EXPECT_TRUE(near(img.at(W / 2 - 5, H / 2 - 5), {1, 0, 0}));
    EXPECT_TRUE(near(img.at(W / 2 + 5, H / 2 - 5), {0, 1, 0}));
    EXPECT_TRUE(near(img.at(W / 2 - 5, H / 2 + 5), {1, 0, 0}));
    EXPECT_TRUE(tex->changed().empty());

    // Two blocks before the next frame go up as the one block around both.
    set(pixel(tex->editImage(0, 1, 1, 1), 0, 1), 0, 0, 255);
    set(pixel(tex->editImage(1, 1, 1, 1), 1, 1), 255, 255, 255);
    EXPECT_EQ(tex->changed().x, 0);
    EXPECT_EQ(tex->changed().y, 1);
    EXPECT_EQ(tex->changed().w, 2);
    EXPECT_EQ(tex->changed().h, 1);
    img = draw(list);
    EXPECT_TRUE(near(img.at(W / 2 - 5, H / 2 - 5), {1, 0, 0}));
    EXPECT_TRUE(near(img.at(W / 2 + 5, H / 2 - 5), {0, 1, 0}));
    EXPECT_TRUE(near(img.at(W / 2 - 5, H / 2 + 5), {0, 0, 1}));
    EXPECT_TRUE(near(img.at(W / 2 + 5, H / 2 + 5), {1, 1, 1}));
}

TEST_F(GlRendererTest, OverlayQuadsInWindowUnitsAndClipped) {
    DrawList list;
    list.addPass(camera());
    OverlayQuad q;
    q.corners[0] = {10, 10};
    q.corners[1] = {30, 10};
    q.corners[2] = {30, 30};
    q.corners[3] = {10, 30};
    q.color = {1, 1, 0, 1};
    list.addOverlay(q);
    for (auto& c : q.corners) c += glm::vec2(0, 50);
    q.clip = {10, 60, 10, 20};  // only the left half of the second quad
    list.addOverlay(q);
    // Logical window half the drawable: everything doubles in pixels.
    r->render(list, {W, H}, {W / 2.0f, H / 2.0f});
    const Bitmap img = r->readPixels();
    EXPECT_TRUE(near(img.at(25, 25), {1, 1, 0}));
    EXPECT_TRUE(near(img.at(55, 55), {1, 1, 0}));
    EXPECT_TRUE(near(img.at(65, 25), {0.2f, 0.4f, 0.8f}));
    EXPECT_TRUE(near(img.at(30, 130), {1, 1, 0}));
    EXPECT_TRUE(near(img.at(50, 130), {0.2f, 0.4f, 0.8f}));
}

// A preview stage drawn into a target: a red block above a green one on a
// clear background, and the target shown by an overlay quad over the left
// half of the window (45 x 80 pixels at the top-left corner).
struct TargetFrame {
    std::shared_ptr<Mesh> cube = MeshBuilder::box();
    Material m{"unlit"}, glass{"glass"};
    RenderTarget target{"stage", {40, 40}};
    TargetFrame() {
        m.shader = glass.shader = ShaderKind::Unlit;
        glass.transparent = true;
    }

    void fill(DrawList& list, bool drawStage) {
        if (drawStage) {
            CameraSetup c = camera();
            c.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 300.0f);
            c.background = {0, 0, 0, 0};
            c.target = target.texture().get();
            RenderPass& stage = list.addPass(c);
            stage.items.push_back(
                {cube.get(), &m, nullptr, placed({0, 1.5f, 8}, glm::vec3(2)), {1, 0, 0, 1}});
            stage.items.push_back(
                {cube.get(), &m, nullptr, placed({0, -1.5f, 8}, glm::vec3(2)), {0, 1, 0, 1}});
            // Half-transparent white at the right, between the two.
            stage.items.push_back(
                {cube.get(), &glass, nullptr, placed({2.2f, 0, 8}, glm::vec3(2)), {1, 1, 1, 0.5f}});
        }
        list.addPass(camera());
        OverlayQuad q;
        q.texture = target.texture().get();
        q.corners[0] = {0, 0};
        q.corners[1] = {45, 0};
        q.corners[2] = {45, 80};
        q.corners[3] = {0, 80};
        list.addOverlay(q);
    }
    // Red above green, upright, with the window's blue between them and beside the quad; the
    // half-transparent block lets half the window's blue through, as if drawn on the window.
    static void expectStage(const Bitmap& img) {
        EXPECT_TRUE(near(img.at(33, 40), {0.6f, 0.7f, 0.9f}));
        EXPECT_TRUE(near(img.at(22, 27), {1, 0, 0}));
        EXPECT_TRUE(near(img.at(22, 53), {0, 1, 0}));
        EXPECT_TRUE(near(img.at(22, 40), {0.2f, 0.4f, 0.8f}));
        EXPECT_TRUE(near(img.at(70, 27), {0.2f, 0.4f, 0.8f}));
    }
};

TEST_F(GlRendererTest, ACameraDrawsIntoATargetThatTheOverlayShowsUprightOverTheWindow) {
    TargetFrame t;
    DrawList list;
    t.fill(list, false);  // shown before anything drew into it: clear
    Bitmap img = draw(list);
    EXPECT_TRUE(near(img.at(22, 27), {0.2f, 0.4f, 0.8f}));
    list.clear();
    t.fill(list, true);
    img = draw(list);
    TargetFrame::expectStage(img);
    // The window's own pass is untouched by the stage's clear and viewport.
    EXPECT_TRUE(near(img.at(W - 1, H - 1), {0.2f, 0.4f, 0.8f}));
}

TEST_F(GlRendererTest, TargetBuffersFollowTheSizeComeBackWithANewRendererAndGoWhenUnused) {
    TargetFrame t;
    const auto frame = [&](bool stage) {
        DrawList list;
        t.fill(list, stage);
        return draw(list);
    };
    TargetFrame::expectStage(frame(true));
    EXPECT_EQ(r->targets().count(), 1u);
    EXPECT_EQ(r->targets().builtSize(*t.target.texture()), glm::ivec2(40, 40));
    EXPECT_NE(r->targets().framebuffer(*t.target.texture()), 0u);
    EXPECT_GE(r->gpuMemory().textureBytes, size_t(40 * 40 * 8));
    // A new size (the window turned): built again, the picture still whole and upright.
    t.target.setSize({64, 20});
    TargetFrame::expectStage(frame(true));
    EXPECT_EQ(r->targets().builtSize(*t.target.texture()), glm::ivec2(64, 20));
    // The context went and came back: a new renderer builds the target again when it is drawn.
    r.reset();
    r = GlRenderer::create(false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->targets().count(), 0u);
    TargetFrame::expectStage(frame(true));
    EXPECT_EQ(r->targets().builtSize(*t.target.texture()), glm::ivec2(64, 20));
    // Neither drawn nor shown for a while (its screen closed): its buffers go.
    for (int i = 0; i < 800; ++i) {
        DrawList list;
        list.addPass(camera());
        r->render(list, {W, H}, {W, H});
    }
    EXPECT_EQ(r->targets().count(), 0u);
}

TEST_F(GlRendererTest, OpaqueOverlayQuadsLeaveTheTranslucentOnesAfterThemBlended) {
    DrawList list;
    list.addPass(camera());
    OverlayQuad q;
    const auto band = [&](float top, float bottom) {
        q.corners[0] = {0, top};
        q.corners[1] = {W, top};
        q.corners[2] = {W, bottom};
        q.corners[3] = {0, bottom};
    };
    band(0, 40);
    q.color = {1, 0, 0, 1};
    q.opaque = true;
    list.addOverlay(q);
    band(0, 80);
    q.color = {0, 1, 0, 0.5f};
    q.opaque = false;
    list.addOverlay(q);
    band(100, 120);
    q.color = {1, 1, 1, 1};
    q.opaque = true;
    list.addOverlay(q);
    const Bitmap img = draw(list);
    EXPECT_TRUE(near(img.at(45, 20), {0.5f, 0.5f, 0}, 2));     // green over the opaque red
    EXPECT_TRUE(near(img.at(45, 60), {0.1f, 0.7f, 0.4f}, 2));  // over the background
    EXPECT_TRUE(near(img.at(45, 110), {1, 1, 1}, 0));
    EXPECT_TRUE(near(img.at(45, 140), {0.2f, 0.4f, 0.8f}, 2));
}

// Under opaque UI across the window the cameras draw nothing; every row the
// band does not wholly cover is still drawn (not left from the frame before),
// and a band short of the width hides nothing.
TEST_F(GlRendererTest, CamerasLeaveOutWhatOpaqueBandsOfTheUiHide) {
    CameraSetup before = camera();
    before.background = {1, 0, 0, 1};
    DrawList first;
    first.addPass(before);
    draw(first);
    for (const float top : {100.f, 100.5f}) {
        DrawList list;
        list.addPass(camera());
        OverlayQuad q;
        q.corners[0] = {0, top};
        q.corners[1] = {W, top};
        q.corners[2] = {W, H};
        q.corners[3] = {0, H};
        q.opaque = true;
        list.addOverlay(q);
        q.corners[0] = {0, 20};
        q.corners[1] = {W - 1, 20};
        q.corners[2] = {W - 1, 30};
        q.corners[3] = {0, 30};
        list.addOverlay(q);
        const Bitmap img = draw(list);
        const glm::vec3 sky{0.2f, 0.4f, 0.8f};
        for (int y : {0, 25, 99}) EXPECT_TRUE(near(img.at(W - 1, y), sky)) << top << " " << y;
        EXPECT_TRUE(near(img.at(10, 25), {1, 1, 1}, 0));
        for (int y : {101, H - 1})
            EXPECT_TRUE(near(img.at(10, y), {1, 1, 1}, 0)) << top << " " << y;
        // The band's, or the camera's when the band starts past the row's middle.
        const glm::u8vec4 edge = img.at(10, 100);
        EXPECT_TRUE(near(edge, {1, 1, 1}, 0) || near(edge, sky)) << top;
    }
}

// UI quads are cut to where their picture shows; the pixels must not change,
// for a packed picture as for a big mipmapped one drawn smaller than its size.
TEST_F(GlRendererTest, UiQuadsCutToTheirPictureDrawTheSamePixels) {
    UiAtlas& atlas = UiAtlas::get();
    atlas.clear();
    RenderAssets::instance().clear();
    for (const char* name : {"ui/logo", "ui/icon_play", "@check"}) {
        SCOPED_TRACE(name);
        const UiAtlas::Region& r = atlas.sprite(name);
        ASSERT_TRUE(r.valid());
        const glm::vec4 xy{3.3f, 20.f, 86.1f, 51.7f};  // the logo at about a tenth
        DrawList cut;
        cut.addPass(camera());
        UiQuadWriter(&cut, glm::mat4(1.f), {0.f, 0.f, -1.f, -1.f}, 1.f, 1.f)
            .rect(xy, r, {0.f, 0.f, 1.f, 1.f}, glm::vec4(1.f));
        ASSERT_EQ(cut.overlay().size(), 1u);
        const glm::vec2 c0 = cut.overlay()[0].corners[0], c2 = cut.overlay()[0].corners[2];
        // (The logo this small keeps a wide margin for its smaller levels.)
        const float kept =
            std::abs((c2.x - c0.x) * (c2.y - c0.y)) / ((xy.z - xy.x) * (xy.w - xy.y));
        EXPECT_LT(kept, r.texture->mipmaps ? 1.f : 0.95f);
        DrawList whole;
        whole.addPass(camera());
        OverlayQuad q;
        q.texture = r.texture;
        // The writer's first corner is (x0, y1) with the picture's top-left.
        q.corners[0] = {xy.x, xy.w};
        q.corners[1] = {xy.z, xy.w};
        q.corners[2] = {xy.z, xy.y};
        q.corners[3] = {xy.x, xy.y};
        q.uvs[0] = {r.uv.x, r.uv.y};
        q.uvs[1] = {r.uv.z, r.uv.y};
        q.uvs[2] = {r.uv.z, r.uv.w};
        q.uvs[3] = {r.uv.x, r.uv.w};
        whole.addOverlay(q);
        const Bitmap a = draw(cut), b = draw(whole);
        int worst = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
        EXPECT_LE(worst, 1);
    }
    atlas.clear();
    RenderAssets::instance().clear();
}

// An atlas page lives in the driver alone once drawn: the blocks packed and
// the growth after that go straight to the driver's copy (grown there), and a
// new renderer (a lost context) gets the page made again. Both show the page
// to the pixel, drawn at its own size.
TEST(GlAtlasPage, GrowsAndTakesNewBlocksInTheDriverAndIsMadeAgainForANewRenderer) {
    constexpr int kSide = 512;
    GlTestContext ctx(kSide, kSide);
    ASSERT_TRUE(ctx.ok()) << ctx.error();
    ASSERT_TRUE(FontLibrary::get().ready());
    UiAtlas& atlas = UiAtlas::get();
    atlas.clear();
    const Texture* page = atlas.sprite("@circle").texture;
    ASSERT_TRUE(page);
    const auto show = [&](GlRenderer& r) {
        DrawList list;
        OverlayQuad q;
        q.texture = page;
        const auto w = float(page->width()), h = float(page->height());
        q.corners[0] = {0, 0};
        q.corners[1] = {w, 0};
        q.corners[2] = {w, h};
        q.corners[3] = {0, h};
        list.addOverlay(q);
        r.render(list, {kSide, kSide}, {kSide, kSide});
        return r.readPixels();
    };
    auto r = GlRenderer::create(false);
    ASSERT_TRUE(r);
    show(*r);
    EXPECT_FALSE(page->holdsPixels());
    ShapedText t;
    TextShaper::get().shape("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 50, -1.f, 1.f,
                            t);
    // Wider, then taller: the old texels move up to the new top rows.
    for (int px = 40; page->height() == 256 && px < 80; px += 10) {
        for (const ShapedGlyph& g : t.glyphs) atlas.glyph(g.face, g.glyph, px);
    }
    atlas.sprite("@check");
    ASSERT_GT(page->width(), 256);
    ASSERT_GT(page->height(), 256);
    ASSERT_LE(page->width(), kSide);
    ASSERT_LE(page->height(), kSide);
    const Bitmap driver = show(*r);
    EXPECT_FALSE(page->holdsPixels());
    r.reset();
    auto fresh = GlRenderer::create(false);
    ASSERT_TRUE(fresh);
    const Bitmap remade = show(*fresh);
    ASSERT_EQ(driver.pixels.size(), remade.pixels.size());
    int differ = 0;
    for (size_t i = 0; i < driver.pixels.size(); ++i)
        differ += driver.pixels[i] != remade.pixels[i];
    EXPECT_EQ(differ, 0);
    // The circle, the first block, is still where it was: opaque white in its middle.
    const UiAtlas::Region& circle = atlas.sprite("@circle");
    const int cx = int((circle.uv.x + circle.uv.z) * 0.5f * float(page->width()));
    const int cy = int((2.f - circle.uv.y - circle.uv.w) * 0.5f * float(page->height()));
    EXPECT_EQ(driver.at(cx, cy), glm::u8vec4(255, 255, 255, 255));
    atlas.clear();
}

TEST(GlesShaders, CompileInAGles3Context) {
    GlTestContext ctx(16, 16, true);
    ASSERT_TRUE(ctx.ok()) << ctx.error();
    EXPECT_TRUE(GlRenderer::create(true));
}
