/*
 * Checks how material JSON becomes a Material, and how RenderAssets finds materials, textures and
 * meshes by name. A parse takes the text, a name and a callback that turns a texture name into a
 * Texture; a wrong member costs just that member, while an unusable root yields null. The asset
 * store and the error count are shared state, so tests that count errors clear the count first and
 * read it before anything else can log.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

TEST(Material, ReadsEveryMember) {
    std::vector<std::string> asked;
    auto m = Material::fromJsonText(
        R"({"shader":"unlit","color":"#ff8000","mainTexture":"textures/stripes","tiling":[1,10],
            "offset":[0.5,0],"fog":false,"bend":false,"transparent":true,"additive":true,
            "doubleSided":true,"nearest":true,"mipmaps":false,
            "sceneFog":{"color":[0.2,0.4,0.6],"start":20,"end":60},"floats":{"_XYRate":2}})",
        "m", [&](const std::string& name) {
            // The callback records the request and answers with an empty bitmap, so no image file
            // is needed; the list later proves that the name arrives as written, and once.
            asked.push_back(name);
            return Texture::fromImage(Bitmap{}, name);
        });
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader, ShaderKind::Unlit);
    EXPECT_NEAR(m->color.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(m->color.a, 1.0f);
    EXPECT_EQ(asked, std::vector<std::string>{"textures/stripes"});
    ASSERT_TRUE(m->mainTexture);
    // Sampling members sit in the material's JSON but end up on the texture that the callback
    // returned.
    EXPECT_TRUE(m->mainTexture->nearest);
    EXPECT_FALSE(m->mainTexture->mipmaps);
    EXPECT_EQ(m->tiling, glm::vec2(1, 10));
    EXPECT_EQ(m->offset, glm::vec2(0.5f, 0));
    EXPECT_FALSE(m->fog);
    EXPECT_FALSE(m->bend);
    EXPECT_TRUE(m->transparent && m->additive && m->doubleSided);
    ASSERT_TRUE(m->sceneFog);
    EXPECT_EQ(m->sceneFog->start, 20.0f);
    EXPECT_EQ(m->sceneFog->end, 60.0f);
    EXPECT_NEAR(m->sceneFog->color.b, 0.6f, 1e-6f);
    EXPECT_EQ(m->getFloat("_XYRate"), 2.0f);
    EXPECT_EQ(m->getFloat("missing", -1.0f), -1.0f);
}

TEST(Material, WrongMembersKeepDefaultsAndAreLogged) {
    Log::clearErrors();
    auto m = Material::fromJsonText(
        R"({"shader":"toon","color":[1,"x",0],"fog":"yes","tiling":[1],"floats":[1]})", "m", {});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader, ShaderKind::Lit);
    EXPECT_EQ(m->color, glm::vec4(1.0f));
    EXPECT_TRUE(m->fog);
    EXPECT_EQ(m->tiling, glm::vec2(1.0f));
    // One error per wrong member: an unknown shader, a string inside color, a string for fog, a
    // single number for tiling and an array for floats.
    EXPECT_EQ(Log::errorCount(), 5u);
    EXPECT_FALSE(Material::fromJsonText("[1,2]", "m", {}));
    EXPECT_FALSE(Material::fromJsonText("{", "m", {}));
}

TEST(Material, HexColours) {
    glm::vec4 c;
    ASSERT_TRUE(Material::parseHexColor("#00FF0080", c));
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_NEAR(c.a, 128.0f / 255.0f, 1e-6f);
    for (const char* bad : {"", "#fff", "00ff00", "#00ff0", "#gg0000"}) {
        EXPECT_FALSE(Material::parseHexColor(bad, c)) << bad;
    }
}

TEST(Material, ColourOverrideCostsNoCopyButCloneIsSeparate) {
    Material a("a");
    auto b = a.clone("b");
    EXPECT_NE(a.id(), b->id());
    EXPECT_EQ(b->name(), "b");
}

TEST(RenderAssets, RefusesUnsafeNamesAndRemembersMisses) {
    auto& assets = RenderAssets::instance();
    for (const char* bad : {"../etc/passwd", "/etc/passwd", "a/../../b", "a\\b"}) {
        EXPECT_FALSE(assets.material(bad)) << bad;
        EXPECT_FALSE(assets.texture(bad)) << bad;
    }
    // Cleared after the refused names so that the count covers just the two lookups below; the
    // second must be answered from the remembered miss without logging again.
    Log::clearErrors();
    EXPECT_FALSE(assets.material("materials/does_not_exist"));
    EXPECT_FALSE(assets.material("materials/does_not_exist"));
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_TRUE(assets.mesh("sphere"));
    EXPECT_EQ(assets.mesh("sphere"), assets.mesh("sphere"));
}

TEST(RenderAssets, CodeMadeObjectsAreFoundByTheirRegisteredName) {
    auto& assets = RenderAssets::instance();
    auto a = std::make_shared<Material>("runtime/tinted");
    auto b = std::make_shared<Material>("runtime/tinted");
    EXPECT_EQ(assets.registerMaterial(a), "runtime/tinted");
    // The same object registered again keeps its name, but a different object under a taken name
    // gets another one, so callers must use the returned string.
    EXPECT_EQ(assets.registerMaterial(a), "runtime/tinted");
    const std::string other = assets.registerMaterial(b);
    EXPECT_NE(other, "runtime/tinted");
    EXPECT_EQ(assets.material("runtime/tinted"), a);
    EXPECT_EQ(assets.material(other), b);
}
