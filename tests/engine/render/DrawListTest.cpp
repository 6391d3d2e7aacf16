#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Each mesh is tagged by its single vertex's x, so the drawn order can be read back.
void AddTagged(DrawList& list, const DrawKey& key, float tag) {
    ScreenMesh mesh;
    mesh.vertices.push_back({{tag, 0.f}, Color::White(), {0.f, 0.f}});
    list.AddMesh(key, std::move(mesh));
}

std::vector<int> Order(const DrawList& list) {
    std::vector<int> out;
    for (const DrawCommand& cmd : list.Commands())
        out.push_back(static_cast<int>(std::get<MeshCommand>(cmd.content).Mesh().vertices[0].position.x));
    return out;
}

TEST(DrawList, SortsByCameraThenLayerThenOrderThenFarToNear) {
    DrawList list;
    // Submitted scrambled; the tag is the expected draw position.
    AddTagged(list, {1, 0, 0, 0.f}, 6);     // second camera draws after everything of the first
    AddTagged(list, {0, 1, 0, 5.f}, 4);     // higher sorting layer beats depth
    AddTagged(list, {0, 0, 2, 0.f}, 3);     // higher order in layer
    AddTagged(list, {0, 0, 0, 1.f}, 1);     // nearer (smaller z) ...
    AddTagged(list, {0, 0, 0, 9.f}, 0);     // ... than this far one, which goes first
    AddTagged(list, {0, 0, 0, -3.f}, 2);
    AddTagged(list, {0, 2, -5, 0.f}, 5);
    AddTagged(list, {-1, 9, 9, 0.f}, -1);   // a camera of lower depth draws first whatever its layers
    list.Sort();
    EXPECT_EQ(Order(list), (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6}));
}

TEST(DrawList, TiesKeepSubmissionOrder) {
    DrawList list;
    for (int i = 0; i < 50; ++i) AddTagged(list, {0, 0, i % 2, 0.f}, static_cast<float>(i));
    list.Sort();
    std::vector<int> expected;
    for (int i = 0; i < 50; i += 2) expected.push_back(i);
    for (int i = 1; i < 50; i += 2) expected.push_back(i);
    EXPECT_EQ(Order(list), expected);
}

TEST(DrawList, NanDepthSortsAsZeroInsteadOfBreakingTheSort) {
    DrawList list;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 40; ++i) AddTagged(list, {0, 0, 0, i % 3 == 0 ? nan : static_cast<float>(i % 5) - 2.f}, i);
    list.Sort();
    float previous = std::numeric_limits<float>::infinity();
    for (const DrawCommand& cmd : list.Commands()) {
        float d = std::isnan(cmd.key.depth) ? 0.f : cmd.key.depth;
        EXPECT_LE(d, previous);
        previous = d;
    }
    EXPECT_EQ(list.Size(), 40u);
}

// The extremes of every key field, and -0 against 0, sort as the plain comparison says.
TEST(DrawList, ExtremeKeysAndSignedZeroSortLikeTheComparison) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    DrawList list;
    AddTagged(list, {0, kMax, 0, 0.f}, 7);
    AddTagged(list, {0, 0, kMin, 0.f}, 2);
    AddTagged(list, {0, 0, 0, -0.f}, 4);  // ties with the 0 below: submission order
    AddTagged(list, {0, 0, 0, kInf}, 3);  // farthest of its order
    AddTagged(list, {0, 0, 0, 0.f}, 5);
    AddTagged(list, {0, 0, 0, -kInf}, 6);
    AddTagged(list, {kMin, kMax, kMax, 0.f}, 0);
    AddTagged(list, {0, kMin, kMax, 0.f}, 1);
    AddTagged(list, {kMax, kMin, kMin, kInf}, 8);
    list.Sort();
    EXPECT_EQ(Order(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// A kept mesh is drawn as it is and stays shared, however often it is added.
TEST(DrawList, SharedMeshesAreDrawnWithoutACopy) {
    auto mesh = std::make_shared<ScreenMesh>();
    mesh->vertices.push_back({{3.f, 0.f}, Color::White(), {0.f, 0.f}});
    DrawList list;
    list.AddMesh({0, 0, 1, 0.f}, std::shared_ptr<const ScreenMesh>(mesh));
    AddTagged(list, {0, 0, 0, 0.f}, 1);
    list.AddMesh({0, 0, 2, 0.f}, std::shared_ptr<const ScreenMesh>(mesh));
    list.Sort();
    ASSERT_EQ(list.Size(), 3u);
    const auto& first = std::get<MeshCommand>(list.Commands()[0].content);
    const auto& second = std::get<MeshCommand>(list.Commands()[1].content);
    EXPECT_EQ(first.Mesh().vertices[0].position.x, 1.f);
    EXPECT_EQ(&second.Mesh(), mesh.get());
    EXPECT_EQ(mesh.use_count(), 3);
}

TEST(DrawList, ClipsNestIntersectAndTravelWithTheirCommandsThroughSorting) {
    DrawList list;
    AddTagged(list, {0, 0, 5, 0.f}, 0);
    list.PushClip({0.f, 0.f, 100.f, 100.f});
    AddTagged(list, {0, 0, 1, 0.f}, 1);
    list.PushClip({50.f, 50.f, 100.f, 100.f});
    AddTagged(list, {0, 0, 0, 0.f}, 2);
    EXPECT_TRUE(list.PopClip());
    AddTagged(list, {0, 0, 9, 0.f}, 3);
    EXPECT_TRUE(list.PopClip());
    EXPECT_FALSE(list.PopClip());  // one too many: ignored
    AddTagged(list, {0, 0, 0, 0.f}, 4);
    list.Sort();

    std::vector<std::optional<ScreenRect>> clips(5);
    for (const DrawCommand& cmd : list.Commands())
        clips[static_cast<size_t>(std::get<MeshCommand>(cmd.content).mesh.vertices[0].position.x)] = cmd.clip;
    EXPECT_FALSE(clips[0].has_value());
    EXPECT_EQ(clips[1], (ScreenRect{0.f, 0.f, 100.f, 100.f}));
    EXPECT_EQ(clips[2], (ScreenRect{50.f, 50.f, 50.f, 50.f}));
    EXPECT_EQ(clips[3], (ScreenRect{0.f, 0.f, 100.f, 100.f}));
    EXPECT_FALSE(clips[4].has_value());
}

TEST(DrawList, DisjointClipsGiveAnEmptyClip) {
    DrawList list;
    list.PushClip({0.f, 0.f, 10.f, 10.f});
    list.PushClip({20.f, 20.f, 10.f, 10.f});
    AddTagged(list, {}, 0);
    ASSERT_TRUE(list.Commands()[0].clip.has_value());
    EXPECT_TRUE(list.Commands()[0].clip->Empty());
}

TEST(DrawList, ClearForgetsCommandsAndClips) {
    DrawList list;
    list.PushClip({0.f, 0.f, 10.f, 10.f});
    AddTagged(list, {}, 0);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.ClipDepth(), 0u);
    AddTagged(list, {}, 1);
    EXPECT_FALSE(list.Commands()[0].clip.has_value());
}

}  // namespace
}  // namespace engine
