/*
 * Runs AssetBundleMgr against a temporary folder that each test fills with its own index and
 * package files. The manager's state is static and outlives a test, so the fixture clears it
 * before and after each one. A lookup needs InitlizeAssetBundle to have read the index first;
 * after that, the kind picks the package and the name picks the file within it.
 */
#include "config/AssetBundleMgr.h"
#include "tests/config/TempResources.h"

namespace {

class AssetBundleMgrTest : public TempResources {
protected:
    void SetUp() override {
        // The base goes first on the way in and last on the way out, so the temporary folder is
        // there while the manager points at it.
        TempResources::SetUp();
        AssetBundleMgr::Clear();
        AssetBundleMgr::SetAssetFolder(m_root / "assets");
    }
    void TearDown() override {
        AssetBundleMgr::Clear();
        // Puts the folder setting back, so that tests run later in the same process don't look in
        // this test's folder.
        AssetBundleMgr::SetAssetFolder("StreamingAssets");
        TempResources::TearDown();
    }
};

TEST_F(AssetBundleMgrTest, PackageNamesByKind) {
    const std::pair<int, const char*> cases[] = {
        {0, "ui_texture"}, {1, "effect"}, {2, "role"}, {3, "table"}, {4, "sound"}, {5, "ui"}, {6, ""}, {-1, ""},
    };
    for (const auto& [kind, name] : cases) EXPECT_EQ(AssetBundleMgr::GetAssetBundleNameByType(kind), name) << kind;
}

TEST_F(AssetBundleMgrTest, NothingIsFoundWithoutPackages) {
    EXPECT_FALSE(AssetBundleMgr::InitlizeAssetBundle());  // no index: the game ships no packages
    // rfind with position 0 is a prefix test: the line must start with this text, and what follows
    // is free.
    EXPECT_EQ(LastLog("AssetBundleMgr").rfind("[AssetBundleMgr] warning: no package index", 0), 0u);
    EXPECT_EQ(AssetBundleMgr::GetAssetObject(enResType::enResType_Export, "KNWProps"), nullptr);
}

TEST_F(AssetBundleMgrTest, LoadsListedPackagesAndCachesByLowerCaseName) {
    // The index mixes a comment line, a Windows line ending and a package with no folder. The last
    // is logged as an error, yet loading still succeeds with the other two.
    WriteFile("assets/StreamingAssets", "# packages\ntable\r\nsound\nmissing\n");
    WriteFile("assets/table/KNWProps.bytes", "rows");
    WriteFile("assets/table/sub/Deep.txt", "deep");
    WriteFile("assets/sound/click.wav", "RIFF");
    ASSERT_TRUE(AssetBundleMgr::InitlizeAssetBundle());
    EXPECT_EQ(LastLog("AssetBundleMgr"), "[AssetBundleMgr] error: package missing is listed but missing");

    auto props = AssetBundleMgr::GetAssetObject(enResType::enResType_Export, "knwPROPS");
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(std::string(props->bytes.begin(), props->bytes.end()), "rows");
    EXPECT_TRUE(props->isRawBytes);
    // Kind 3 is the table package, the same one as enResType_Export. Comparing pointers shows that
    // a different spelling of the name reaches the same object instead of a second copy.
    EXPECT_EQ(AssetBundleMgr::GetAssetObject(3, "KNWProps"), props);  // the cached object

    // A file in a subfolder is found by its path inside the package, without the extension and in
    // any case.
    ASSERT_NE(AssetBundleMgr::GetAssetObject(enResType::enResType_Export, "sub/deep"), nullptr);
    auto click = AssetBundleMgr::GetAssetObject(enResType::enResType_Sound, "Click");
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(click->isRawBytes);

    // Each kind looks in its own package; empty names and unknown kinds find nothing.
    EXPECT_EQ(AssetBundleMgr::GetAssetObject(enResType::enResType_UI, "other"), nullptr);
    EXPECT_EQ(AssetBundleMgr::GetAssetObject(enResType::enResType_Sound, "deep"), nullptr);
    EXPECT_EQ(AssetBundleMgr::GetAssetObject(enResType::enResType_Export, ""), nullptr);
    EXPECT_EQ(AssetBundleMgr::GetAssetObject(9, "KNWProps"), nullptr);
}

} // namespace
