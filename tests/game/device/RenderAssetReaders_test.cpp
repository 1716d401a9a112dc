/*
 * Loads a material and textures through the shared AssetManager and checks what comes back,
 * including the null result for a path with no texture.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/device/AssetManager.h"
#include "support/Fixture.h"

namespace {
class RenderAssetReaders : public WorldTest {
protected:
};
}  // namespace

TEST_F(RenderAssetReaders, MaterialsAndTexturesLoadThroughTheAssetManager) {
    AssetManager& am = AssetManager::inst();
    std::shared_ptr<Material> fog = am.Load<Material>("materials/showcase/fog0");
    ASSERT_TRUE(fog);
    ASSERT_TRUE(fog->sceneFog);
    // Asserted rather than expected, because the next line dereferences the texture.
    ASSERT_TRUE(fog->mainTexture);
    EXPECT_EQ(fog->mainTexture->image().height, 128);
    EXPECT_EQ(am.Load<Material>("materials/showcase/fog0"), fog);  // cached, shared
    std::shared_ptr<Texture> dot = am.Load<Texture>("textures/particle");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->image().width, 64);
    EXPECT_FALSE(am.Load<Texture>("textures/none"));
}
