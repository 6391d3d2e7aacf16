/*
 * Checks the data that materials, renderers and particle systems produce, with no real camera or
 * window. The renderer tests mostly call Emit with a hand-built view and read the resulting draw
 * list, so expected pixels can be worked out on paper. The particle test instead advances time
 * through Engine::Tick. Every test that creates game objects constructs a local Engine first, and
 * that engine lasts until the test ends.
 */
#include "engine/core/Engine.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// 100 pixels per world unit, world origin at screen (270, 480).
RenderView TestView() {
    RenderView v;
    // Scale applies before translation, so world (1, -1) lands at (270 + 100, 480 - 100) = (370,
    // 380). The z scale of 1 leaves world depth unchanged, which the depth check on the sort key
    // relies on.
    v.worldToScreen = glm::translate(Matrix4(1.f), Vector3(270, 480, 0)) * glm::scale(Matrix4(1.f), Vector3(100, 100, 1));
    v.pixelRect = {0, 0, 540, 960};
    v.cameraDepth = 1;
    // Has to match the x and y scale in the matrix, or sizes given in pixels would disagree with
    // positions.
    v.pixelsPerUnit = 100.f;
    return v;
}

TEST(MaterialTest, ParsesPropertiesAndRejectsBadInput) {
    auto m = Material::FromJson(R"({"color":"#FF0000","floats":{"_Scale":2},"colors":{"_Tip":[0,1,0]}})", "Cable_0");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Scale"), 2.f);
    EXPECT_EQ(m->GetColor("_Tip"), Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Missing", 7.f), 7.f);

    // In turn: a root that is no object, cut-off JSON, a colour that is not hex, text where a
    // float belongs, and a number as the texture.
    const char* bad[] = {"[]", "{", R"({"color":"red"})", R"({"floats":{"_Scale":"x"}})", R"({"texture":3})"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_EQ(Material::FromJson(text, "M", &error), nullptr) << text;
        EXPECT_NE(error.find("material M"), std::string::npos);
    }
}

TEST(RendererTest, InstanceMaterialLeavesSharedOneAlone) {
    Engine engine;
    auto shared = std::make_shared<Material>("Shared");
    shared->SetColor(Color(0, 0, 1));
    auto& a = GameObject::Create("A").AddComponent<MeshRenderer>();
    auto& b = GameObject::Create("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    // material() has to give this renderer its own copy before the colour is written; writing
    // through to the shared one would turn b red too.
    a.material().SetColor(Color(1, 0, 0));
    EXPECT_EQ(b.DrawColor(), Color(0, 0, 1));
    EXPECT_EQ(a.DrawColor(), Color(1, 0, 0));
    EXPECT_EQ(shared->color(), Color(0, 0, 1));
}

TEST(RendererTest, MeshGoesThroughObjectAndViewTransforms) {
    Engine engine;
    auto& go = GameObject::Create("Pin");
    go.transform().SetPosition({1, -1, 0.5f});
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetMesh(std::make_shared<Mesh>(Mesh::Quad(1, 1)));
    r.SetSortingOrder(3);
    DrawList list;
    r.Emit(TestView(), list);
    ASSERT_EQ(list.Size(), 1u);
    const auto& cmd = list.Commands()[0];
    EXPECT_EQ(cmd.key.cameraDepth, 1);
    EXPECT_EQ(cmd.key.sortingOrder, 3);
    EXPECT_FLOAT_EQ(cmd.key.depth, 0.5f);
    const auto& mesh = std::get<MeshCommand>(cmd.content).mesh;
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // Vertex 0 is the quad's lower-left corner, half a unit from the object's position on both
    // axes.
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, 270 + 50);   // (1 - 0.5) * 100
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.y, 480 - 150);  // (-1 - 0.5) * 100
}

TEST(RendererTest, BrokenMeshDrawsNothing) {
    Engine engine;
    auto& r = GameObject::Create("X").AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>(Mesh::Quad(1, 1));
    // The quad has only vertices 0 to 3, so 99 points past the end. Three indices are added to
    // form a whole triangle, leaving the range as the only fault. One bad index drops the entire
    // mesh, not just that triangle.
    mesh->indices.push_back(99);
    mesh->indices.push_back(0);
    mesh->indices.push_back(1);
    r.SetMesh(mesh);
    DrawList list;
    r.Emit(TestView(), list);
    EXPECT_TRUE(list.Empty());
}

TEST(RendererTest, SpriteAsksForRasterAtDrawnSize) {
    Engine engine;
    auto& go = GameObject::Create("S");
    go.transform().SetLocalScale({2, 2, 1});
    auto& s = go.AddComponent<SpriteRenderer>();
    s.SetSprite("Sprite/pin");
    s.SetSize({0.5f, 0.25f});
    DrawList list;
    s.Emit(TestView(), list);
    ASSERT_EQ(list.Size(), 1u);
    const auto& cmd = std::get<MeshCommand>(list.Commands()[0].content);
    EXPECT_EQ(cmd.texture.path, "Sprite/pin");
    // Size times object scale times pixels per unit: 0.5 * 2 * 100 = 100 wide, and 0.25 * 2 * 100
    // = 50 high.
    EXPECT_EQ(cmd.texture.width, 100);
    EXPECT_EQ(cmd.texture.height, 50);
}

TEST(RendererTest, LineWidthScalesWithZoom) {
    Engine engine;
    auto& l = GameObject::Create("L").AddComponent<LineRenderer>();
    l.SetPositions({{0, 0, 0}, {1, 0, 0}});
    l.width = 0.2f;
    DrawList list;
    l.Emit(TestView(), list);
    ASSERT_EQ(list.Size(), 1u);
    const auto& mesh = std::get<MeshCommand>(list.Commands()[0].content).Mesh();
    float minY = 1e9f, maxY = -1e9f;
    for (auto& v : mesh.vertices) {
        if (v.color.a < 0.01f) continue;  // skip the feather
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // 0.2 units at 100 pixels each is 20; the tolerance leaves room for how the soft edge is laid
    // out.
    EXPECT_NEAR(maxY - minY, 20.f, 1.5f);
}

TEST(ParticleSystemTest, BurstLivesAndDies) {
    Engine engine;
    auto& go = GameObject::Create("P");
    // Kept inactive while being set up, because activation starts the burst and would otherwise
    // use the default values.
    go.SetActive(false);
    auto& p = go.AddComponent<ParticleSystem>();
    p.burstCount = 12;
    p.startLifetimeMin = p.startLifetimeMax = 0.5f;
    p.duration = 0.3f;
    go.SetActive(true);  // plays on awake
    EXPECT_EQ(p.particles().size(), 12u);
    engine.Tick(0.f);
    // 20 steps of 0.02 make 0.4 s: past the 0.3 s duration but short of the 0.5 s lifetime, so
    // emission has ended and all 12 remain. Ten more steps reach 0.6 s and outlive them.
    for (int i = 0; i < 20; ++i) engine.Tick(0.02f);
    EXPECT_EQ(p.particles().size(), 12u);
    for (int i = 0; i < 10; ++i) engine.Tick(0.02f);
    EXPECT_TRUE(p.particles().empty());
    EXPECT_FALSE(p.IsAlive());
}

}  // namespace
