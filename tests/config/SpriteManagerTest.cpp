/*
 * Checks how sprite names map to files, which lookups are cached and what a cache clear drops.
 * Each test writes small SVG files into a temporary resource root, asks for them by name without
 * the extension, and compares the returned pointers and cache counts. The cache is shared by the
 * whole process, so the fixture empties it before and after every test; otherwise the exact counts
 * would depend on which tests ran earlier.
 */
#include "config/SpriteManager.h"
#include "tests/config/TempResources.h"

namespace {

// The 48 by 32 size is what the first test expects back as texture width and height.
const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32"><rect width="48" height="32"/></svg>)";

class SpriteManagerTest : public TempResources {
protected:
    void SetUp() override {
        TempResources::SetUp();
        SpriteManager::ClearCache();
    }
    void TearDown() override {
        SpriteManager::ClearCache();
        TempResources::TearDown();
    }
};

TEST_F(SpriteManagerTest, FindsPicturesUnderSpriteAndKeepsThem) {
    WriteFile("Sprite/ui2/gold.svg", kSvg);
    auto gold = SpriteManager::GetSprite("ui2/gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->name, "ui2/gold");
    EXPECT_EQ(gold->texture.path, "Sprite/ui2/gold");
    EXPECT_TRUE(gold->texture.isVector);
    EXPECT_FLOAT_EQ(gold->texture.width, 48.f);
    EXPECT_FLOAT_EQ(gold->texture.height, 32.f);
    // The same pointer and a count of still 1 show that the second call was answered from the
    // cache.
    EXPECT_EQ(SpriteManager::GetSprite("ui2/gold"), gold);
    EXPECT_EQ(SpriteManager::CachedSpriteCount(), 1u);
}

TEST_F(SpriteManagerTest, AMissingPictureIsNotCachedAndIsLookedForAgain) {
    EXPECT_EQ(SpriteManager::GetSprite("ui2/later"), nullptr);
    EXPECT_EQ(SpriteManager::CachedSpriteCount(), 0u);
    // The art arrives (the resources drop their own file lookups on a root change).
    WriteFile("Sprite/ui2/later.svg", kSvg);
    engine::Resources::SetRoot(m_root.string());
    EXPECT_NE(SpriteManager::GetSprite("ui2/later"), nullptr);
    EXPECT_EQ(SpriteManager::GetSprite(""), nullptr);
    EXPECT_EQ(SpriteManager::GetSprite("../secret"), nullptr);
}

TEST_F(SpriteManagerTest, AtlasesAreFoldersOfPictures) {
    WriteFile("Sprite/chest/chest_wood.svg", kSvg);
    // A folder that does not exist must leave no atlas entry behind.
    EXPECT_EQ(SpriteManager::GetSpriteFromAtlas("chest_wood", "nope"), nullptr);
    EXPECT_EQ(SpriteManager::CachedAtlasCount(), 0u);

    auto wood = SpriteManager::GetSpriteFromAtlas("chest_wood", "chest");
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->texture.path, "Sprite/chest/chest_wood");
    EXPECT_EQ(SpriteManager::GetSpriteFromAtlas("chest_wood", "chest"), wood);
    // A missing picture in a known folder gives null, and the atlas stays a single entry.
    EXPECT_EQ(SpriteManager::GetSpriteFromAtlas("chest_gold", "chest"), nullptr);
    EXPECT_EQ(SpriteManager::CachedAtlasCount(), 1u);
}

TEST_F(SpriteManagerTest, ClearCacheDropsPicturesAndAtlases) {
    WriteFile("Sprite/ui/gem.svg", kSvg);
    WriteFile("Sprite/chest/chest_wood.svg", kSvg);
    auto gem = SpriteManager::GetSprite("ui/gem");
    ASSERT_NE(SpriteManager::GetSpriteFromAtlas("chest_wood", "chest"), nullptr);
    SpriteManager::ClearCache();
    EXPECT_EQ(SpriteManager::CachedSpriteCount(), 0u);
    EXPECT_EQ(SpriteManager::CachedAtlasCount(), 0u);
    auto again = SpriteManager::GetSprite("ui/gem");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, gem);  // loaded anew
}

} // namespace
