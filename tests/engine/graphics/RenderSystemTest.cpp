// The render system's frame: which renderer each camera emits, in which order, and the meshes that
// renderers keep from frame to frame.
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

using namespace engine;

namespace {

// Two cameras over two regions of the world, as the game has them: the board around the origin on
// the whole screen, the collect area 200 units below, drawn on top of it.
class TwoCameras : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        board = &AddCamera("Board", {0.f, 0.f, -10.f}, 0.f);
        area = &AddCamera("Area", {0.f, -200.f, -10.f}, 1.f);
        area->SetClearFlags(CameraClearFlags::Depth);
    }
    void TearDown() override { Screen::Reset(); }

    Camera& AddCamera(const char* name, Vector3 at, float depth) {
        auto& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        auto& cam = go.AddComponent<Camera>();
        cam.SetOrthographicSize(5.f);
        cam.SetDepth(depth);
        return cam;
    }

    SpriteRenderer& Sprite(const std::string& name, Vector3 at, Vector2 size = {1.f, 1.f}) {
        auto& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        auto& s = go.AddComponent<SpriteRenderer>();
        s.SetSprite("Sprite/" + name);
        s.SetSize(size);
        return s;
    }

    // The pictures each camera drew, by camera depth, in the order they were emitted.
    std::map<int, std::vector<std::string>> Drawn() {
        RenderSystem& render = engine.System<RenderSystem>();
        render.Build();
        std::map<int, std::vector<std::string>> out;
        for (const DrawCommand& cmd : render.drawList().Commands()) {
            const auto* mesh = std::get_if<MeshCommand>(&cmd.content);
            if (mesh && !mesh->texture.Empty()) out[cmd.key.cameraDepth].push_back(mesh->texture.path);
        }
        return out;
    }

    Engine engine;
    Camera* board = nullptr;
    Camera* area = nullptr;
};

TEST_F(TwoCameras, EachCameraEmitsOnlyWhatLiesInItsView) {
    // The board's view is 5.6 units wide and 10 high around the origin; the area's the same at y -200.
    Sprite("pin", {1.f, 2.f, 0.f});
    Sprite("box", {0.f, -203.f, 0.f});
    // Half in the board's view: drawn there, cut at the edge.
    Sprite("edge", {3.f, 0.f, 0.f}, {1.f, 1.f});
    // In neither view.
    Sprite("far", {40.f, 0.f, 0.f});

    auto drawn = Drawn();
    EXPECT_EQ(drawn[0], (std::vector<std::string>{"Sprite/pin", "Sprite/edge"}));
    EXPECT_EQ(drawn[1], (std::vector<std::string>{"Sprite/box"}));
}

TEST_F(TwoCameras, ARendererMovingFromOneViewToTheOtherFollows) {
    SpriteRenderer& ring = Sprite("ring", {0.f, 0.f, 0.f});
    EXPECT_EQ(Drawn()[1], std::vector<std::string>{});
    ring.transform().SetPosition({0.f, -199.f, 0.f});
    auto drawn = Drawn();
    EXPECT_EQ(drawn[0], std::vector<std::string>{});
    EXPECT_EQ(drawn[1], std::vector<std::string>{"Sprite/ring"});
    // A camera turned about its axis sees the box around its turned view.
    area->transform().SetEulerAngles({0.f, 0.f, 90.f});
    ring.transform().SetPosition({4.5f, -200.f, 0.f});  // outside the upright view's 2.8, inside the turned one's 5
    EXPECT_EQ(Drawn()[1], std::vector<std::string>{"Sprite/ring"});
}

TEST_F(TwoCameras, RenderersDrawInCreationOrderAndLeaveWithTheirObject) {
    Sprite("a", {0.f, 0.f, 0.f});
    SpriteRenderer& b = Sprite("b", {0.f, 0.f, 0.f});
    Sprite("c", {0.f, 0.f, 0.f});
    EXPECT_EQ(Drawn()[0], (std::vector<std::string>{"Sprite/a", "Sprite/b", "Sprite/c"}));

    b.gameObject().SetActive(false);
    EXPECT_EQ(Drawn()[0], (std::vector<std::string>{"Sprite/a", "Sprite/c"}));
    b.gameObject().SetActive(true);
    b.SetEnabled(false);
    EXPECT_EQ(Drawn()[0], (std::vector<std::string>{"Sprite/a", "Sprite/c"}));
    b.SetEnabled(true);
    Destroy(b.gameObject());  // pending until the frame ends: not drawn any more
    EXPECT_EQ(Drawn()[0], (std::vector<std::string>{"Sprite/a", "Sprite/c"}));
    engine.Tick(0.016f);
    Sprite("d", {0.f, 0.f, 0.f});
    EXPECT_EQ(Drawn()[0], (std::vector<std::string>{"Sprite/a", "Sprite/c", "Sprite/d"}));
}

// A still renderer hands the draw list the mesh it made last frame; a changed one makes a new mesh and
// leaves the old one, which a list may still hold, as it was.
TEST_F(TwoCameras, StillRenderersReuseTheirMeshesAndChangedOnesMakeNewOnes) {
    SpriteRenderer& sprite = Sprite("pin", {0.f, 0.f, 0.f});
    auto& line = GameObject::Create("Band").AddComponent<LineRenderer>();
    line.SetPositions({{-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}});
    line.loop = true;
    line.width = 0.2f;

    RenderSystem& render = engine.System<RenderSystem>();
    auto meshes = [&] {
        render.Build();
        std::vector<std::shared_ptr<const ScreenMesh>> out;
        for (const DrawCommand& cmd : render.drawList().Commands()) {
            if (const auto* m = std::get_if<MeshCommand>(&cmd.content); m && m->shared) out.push_back(m->shared);
        }
        return out;
    };
    const auto first = meshes();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(meshes(), first);

    const ScreenMesh spriteBefore = *first[0];
    const ScreenMesh lineBefore = *first[1];
    sprite.transform().SetPosition({0.5f, 0.f, 0.f});
    line.positions[2].y = 2.f;
    const auto moved = meshes();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NE(moved[0], first[0]);
    EXPECT_NE(moved[1], first[1]);
    EXPECT_FLOAT_EQ(moved[0]->vertices[0].position.x - first[0]->vertices[0].position.x, 0.5f * board->pixelsPerUnit());
    EXPECT_EQ(first[0]->vertices[0].position, spriteBefore.vertices[0].position);
    EXPECT_EQ(first[1]->vertices.size(), lineBefore.vertices.size());
    // A colour change is a change too.
    sprite.SetColor(Color(1.f, 0.f, 0.f));
    const auto tinted = meshes();
    EXPECT_NE(tinted[0], moved[0]);
    EXPECT_EQ(tinted[0]->vertices[0].color, Color(1.f, 0.f, 0.f));
}

}  // namespace

// Render layers: a camera draws the renderers whose render layer is in its culling mask. A renderer
// takes the layer of the nearest RenderLayer at or above its object; the object's own (physics) layer
// does not enter.
TEST_F(TwoCameras, EachCameraDrawsOnlyTheRenderLayersOfItsMask) {
    // Both cameras over the same spot, so only the masks tell them apart.
    area->transform().SetPosition({0.f, 0.f, -10.f});
    auto& boardRoot = GameObject::Create("BoardRoot");
    RenderLayer::Set(boardRoot, 8);
    auto& areaRoot = GameObject::Create("AreaRoot");
    RenderLayer::Set(areaRoot, 9);
    auto under = [&](GameObject& parent, const std::string& name) -> SpriteRenderer& {
        SpriteRenderer& s = Sprite(name, {0.f, 0.f, 0.f});
        s.transform().SetParent(&parent.transform(), true);
        return s;
    };
    under(boardRoot, "pin");
    SpriteRenderer& flying = under(boardRoot, "ring");
    under(areaRoot, "box");
    // Several levels down, below an object that sets nothing itself.
    auto& row = GameObject::Create("Row", &areaRoot.transform());
    under(row, "crate");
    SpriteRenderer& plain = Sprite("plain", {0.f, 0.f, 0.f});
    plain.gameObject().SetLayer(8);  // the physics layer: not a render layer

    struct Case {
        const char* what;
        uint32_t boardMask, areaMask;
        std::vector<std::string> board, area;
    };
    const std::vector<Case> cases = {
        {"default masks draw everything", 0xffffffffu, 0xffffffffu,
         {"Sprite/pin", "Sprite/ring", "Sprite/box", "Sprite/crate", "Sprite/plain"},
         {"Sprite/pin", "Sprite/ring", "Sprite/box", "Sprite/crate", "Sprite/plain"}},
        {"one layer each", RenderLayerBit(8), RenderLayerBit(9), {"Sprite/pin", "Sprite/ring"},
         {"Sprite/box", "Sprite/crate"}},
        {"a layer and the default one", RenderLayerBit(8) | RenderLayerBit(kDefaultRenderLayer), RenderLayerBit(9),
         {"Sprite/pin", "Sprite/ring", "Sprite/plain"}, {"Sprite/box", "Sprite/crate"}},
        {"nothing", 0u, RenderLayerBit(31), {}, {}},
    };
    for (const Case& c : cases) {
        board->SetCullingMask(c.boardMask);
        area->SetCullingMask(c.areaMask);
        auto drawn = Drawn();
        EXPECT_EQ(drawn[0], c.board) << c.what;
        EXPECT_EQ(drawn[1], c.area) << c.what;
    }

    board->SetCullingMask(RenderLayerBit(8));
    area->SetCullingMask(RenderLayerBit(9));
    // A layer set on the renderer's own object wins over its parent's, and the render system follows a
    // change of it, of the parent, or the layer going away.
    RenderLayer& own = RenderLayer::Set(flying.gameObject(), 9);
    EXPECT_EQ(flying.renderLayer(), 9);
    EXPECT_EQ(Drawn()[1], (std::vector<std::string>{"Sprite/ring", "Sprite/box", "Sprite/crate"}));
    Destroy(own);
    engine.Tick(0.016f);
    EXPECT_EQ(flying.renderLayer(), 8);
    EXPECT_EQ(Drawn()[0], (std::vector<std::string>{"Sprite/pin", "Sprite/ring"}));
    flying.transform().SetParent(&row.transform(), true);
    EXPECT_EQ(Drawn()[1], (std::vector<std::string>{"Sprite/ring", "Sprite/box", "Sprite/crate"}));
    EXPECT_EQ(plain.renderLayer(), kDefaultRenderLayer);

    // A layer outside 0 to 31 is refused and the old one kept; a bit for it is no bit.
    RenderLayer& root = *boardRoot.GetComponent<RenderLayer>();
    for (int bad : {-1, 32}) {
        root.SetLayer(bad);
        EXPECT_EQ(root.layer(), 8) << bad;
        EXPECT_EQ(RenderLayerBit(bad), 0u) << bad;
    }
}

// What Build emitted is told camera by camera, so a caller can see who drew a renderer.
TEST_F(TwoCameras, TheEmissionsNameTheirCameraAndRenderer) {
    SpriteRenderer& pin = Sprite("pin", {1.f, 2.f, 0.f});
    SpriteRenderer& box = Sprite("box", {0.f, -203.f, 0.f});
    RenderSystem& render = engine.System<RenderSystem>();
    render.Build();
    ASSERT_EQ(render.emitted().size(), 2u);
    EXPECT_EQ(render.emitted()[0].camera, board);
    EXPECT_EQ(render.emitted()[0].renderer, &pin);
    EXPECT_EQ(render.emitted()[1].camera, area);
    EXPECT_EQ(render.emitted()[1].renderer, &box);
}

namespace {

// A renderer lifted into the overlay draws after every camera, at the overlay's depth, yet where its
// own camera puts it, and only when that camera sees it; lowered again it draws with its camera.
TEST_F(TwoCameras, ARendererDrawnInTheOverlayKeepsItsCamerasPlaceAndView) {
    SpriteRenderer& lock = Sprite("lock", {1.f, 2.f, 0.f});
    SpriteRenderer& hidden = Sprite("hidden", {40.f, 0.f, 0.f});
    Sprite("box", {0.f, -203.f, 0.f});
    auto meshOf = [&](const std::string& path) -> const DrawCommand* {
        for (const DrawCommand& cmd : engine.System<RenderSystem>().drawList().Commands()) {
            const auto* mesh = std::get_if<MeshCommand>(&cmd.content);
            if (mesh && mesh->texture.path == path) return &cmd;
        }
        return nullptr;
    };
    Drawn();
    const DrawCommand* before = meshOf("Sprite/lock");
    ASSERT_NE(before, nullptr);
    const std::vector<Vertex> placed = std::get<MeshCommand>(before->content).Mesh().vertices;

    lock.SetDrawInOverlay(true);
    lock.SetSortingOrder(2);
    hidden.SetDrawInOverlay(true);
    auto drawn = Drawn();
    EXPECT_EQ(drawn[kOverlayCameraDepth], std::vector<std::string>{"Sprite/lock"}) << "out of view stays out";
    EXPECT_EQ(drawn[0], std::vector<std::string>{});
    EXPECT_EQ(drawn[1], std::vector<std::string>{"Sprite/box"});
    const DrawCommand* lifted = meshOf("Sprite/lock");
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->key.sortingOrder, 2);
    const std::vector<Vertex>& at = std::get<MeshCommand>(lifted->content).Mesh().vertices;
    ASSERT_EQ(at.size(), placed.size());
    for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(at[i].position, placed[i].position) << i;
    EXPECT_TRUE(DrawList::DrawsBefore(*meshOf("Sprite/box"), *lifted));

    lock.SetDrawInOverlay(false);
    drawn = Drawn();
    EXPECT_EQ(drawn[0], std::vector<std::string>{"Sprite/lock"});
    EXPECT_TRUE(drawn[kOverlayCameraDepth].empty());
}

}  // namespace
