/*
 * Checks the geometry that images and labels hand to the renderer, by measuring it rather than
 * comparing vertex lists. The fill cases call the polygon function directly on the unit square.
 * The fixture tests build a canvas, change a component, emit a draw list and open its commands as
 * either a mesh or a text command. Area and bounds helpers reduce a mesh to a few numbers, so a
 * different triangulation of the same shape still passes. Expected values are in screen pixels, so
 * tests with a canvas scaler multiply their canvas units by its scale.
 */
#include "UiTestSupport.h"

#include "engine/ui/Text.h"

#include <variant>

using namespace engine;
using uitest::UiTest;

namespace {

// Shoelace formula: the signed cross products of neighbouring corners add up to twice the area,
// and the absolute value makes the winding irrelevant. An empty polygon gives 0 because the loop,
// and with it the modulo by size, never runs.
float PolygonArea(const std::vector<Vector2>& poly) {
    float a = 0.f;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2& p = poly[i];
        const Vector2& q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) * 0.5f;
}

// Adds the absolute area of each triangle, so overlapping or folded-back triangles count twice
// instead of cancelling out. A total equal to the expected rectangle therefore also speaks against
// overlaps, which bounds alone could not show.
float MeshArea(const ScreenMesh& mesh) {
    float a = 0.f;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vector2 p = mesh.vertices[mesh.indices[i]].position;
        Vector2 q = mesh.vertices[mesh.indices[i + 1]].position;
        Vector2 r = mesh.vertices[mesh.indices[i + 2]].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Starts inside out, so the first point replaces both corners. With no points it stays inverted at
// 1e30 and -1e30, and comparisons against real coordinates fail.
struct Bounds {
    Vector2 lo{1e30f}, hi{-1e30f};
};

template <class Points>
Bounds BoundsOf(const Points& pts) {
    Bounds b;
    for (auto& p : pts) {
        Vector2 v(p);
        b.lo = glm::min(b.lo, v);
        b.hi = glm::max(b.hi, v);
    }
    return b;
}

// One fill setting and the shape expected from it. Area and bounds are both needed: a quarter
// swept the wrong way has the right area but lies in another part of the square.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;  // of the unit square
    Vector2 lo, hi;
};

TEST(ImageFillTest, FillPolygonCoversTheFilledPart) {
    using M = Image::FillMethod;
    // The 1/16 case turns 22.5 degrees from the top. Its ray leaves the centre and meets the top
    // edge 0.5 * tan(22.5) = 0.2071 to the right, so the bounds end at x = 0.7071 and the triangle
    // covers 0.5 * 0.5 * 0.2071 = 0.0518, not 0.0625.
    const FillCase cases[] = {
        {"horizontal from left", M::Horizontal, Image::OriginLeft, true, 0.3f, 0.3f, {0.f, 0.f}, {0.3f, 1.f}},
        {"horizontal from right", M::Horizontal, Image::OriginRight, true, 0.3f, 0.3f, {0.7f, 0.f}, {1.f, 1.f}},
        {"vertical from bottom", M::Vertical, Image::OriginBottom, true, 0.6f, 0.6f, {0.f, 0.f}, {1.f, 0.6f}},
        {"vertical from top", M::Vertical, Image::OriginTop, true, 0.25f, 0.25f, {0.f, 0.75f}, {1.f, 1.f}},
        {"radial quarter from top, clockwise", M::Radial360, Image::RadialTop, true, 0.25f, 0.25f, {0.5f, 0.5f},
         {1.f, 1.f}},
        {"radial quarter from top, counter-clockwise", M::Radial360, Image::RadialTop, false, 0.25f, 0.25f,
         {0.f, 0.5f}, {0.5f, 1.f}},
        {"radial half from bottom, clockwise", M::Radial360, Image::RadialBottom, true, 0.5f, 0.5f, {0.f, 0.f},
         {0.5f, 1.f}},
        {"radial eighth from right, counter-clockwise", M::Radial360, Image::RadialRight, false, 0.125f, 0.125f,
         {0.5f, 0.5f}, {1.f, 1.f}},
        // 22.5 degrees from the top: the sweep works on the square's edge, so the area is not linear.
        {"radial 1/16 from top", M::Radial360, Image::RadialTop, true, 0.0625f, 0.25f * 0.41421356f * 0.5f,
         {0.5f, 0.5f}, {0.70710678f, 1.f}},
        {"radial three quarters from left", M::Radial360, Image::RadialLeft, true, 0.75f, 0.75f, {0.f, 0.f},
         {1.f, 1.f}},
        {"full", M::Radial360, Image::RadialTop, true, 1.f, 1.f, {0.f, 0.f}, {1.f, 1.f}},
    };
    for (const auto& c : cases) {
        auto poly = Image::FillPolygon(c.method, c.origin, c.clockwise, c.amount);
        // Fatal on purpose: fewer than three corners enclose nothing, and the measurements below
        // would only add misleading failures.
        ASSERT_GE(poly.size(), 3u) << c.name;
        EXPECT_NEAR(PolygonArea(poly), c.area, 1e-4f) << c.name;
        Bounds b = BoundsOf(poly);
        EXPECT_NEAR(b.lo.x, c.lo.x, 1e-4f) << c.name;
        EXPECT_NEAR(b.lo.y, c.lo.y, 1e-4f) << c.name;
        EXPECT_NEAR(b.hi.x, c.hi.x, 1e-4f) << c.name;
        EXPECT_NEAR(b.hi.y, c.hi.y, 1e-4f) << c.name;
    }
    // Nothing filled means no polygon at all, not a degenerate one with zero area. A negative
    // amount is treated like zero.
    EXPECT_TRUE(Image::FillPolygon(M::Radial360, 0, true, 0.f).empty());
    EXPECT_TRUE(Image::FillPolygon(M::Horizontal, 0, true, -1.f).empty());
}

class GraphicTest : public UiTest {
protected:
    // Emits into a fresh list on each call, so commands from an earlier call never mix in. The
    // commands are returned by value and outlive the local list, but a test must keep the result
    // in a variable while it holds references to a mesh inside it.
    std::vector<DrawCommand> Emit() {
        DrawList list;
        UISystem::Current().Emit(list);
        return list.Commands();
    }
};

TEST_F(GraphicTest, FilledImageDrawsItsPartOfTheRectangle) {
    Canvas& canvas = MakeCanvas();
    Image& img = MakeImage("Bar", canvas.transform(), 100, 200, 400, 100);
    img.SetType(Image::Type::Filled);
    img.SetFillMethod(Image::FillMethod::Horizontal);
    img.SetFillAmount(0.25f);
    img.SetSprite("Sprite/bar.svg");
    auto cmds = Emit();
    ASSERT_EQ(cmds.size(), 1u);
    // std::get throws if the command holds another kind of content, so this also checks that the
    // image came out as a mesh.
    auto& mesh = std::get<MeshCommand>(cmds[0].content);
    EXPECT_NEAR(MeshArea(mesh.mesh), 0.25f * 400.f * 100.f, 0.01f);
    std::vector<Vector2> pos;
    for (auto& v : mesh.mesh.vertices) pos.push_back(v.position);
    Bounds b = BoundsOf(pos);
    // A quarter of the 400 wide bar is 100, so it runs from its left edge at 100 to 200.
    EXPECT_NEAR(b.lo.x, 100.f, 1e-3f);
    EXPECT_NEAR(b.hi.x, 200.f, 1e-3f);
    // The picture is rasterized for the whole bar and cut by uv, so it does not squash as it fills.
    EXPECT_EQ(mesh.texture, (TextureRef{"Sprite/bar.svg", 400, 100}));
    float maxU = 0.f;
    for (auto& v : mesh.mesh.vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_NEAR(maxU, 0.25f, 1e-5f);

    // An empty fill leaves no command in the list, and NaN must end the same way instead of
    // reaching the vertices.
    img.SetFillAmount(0.f);
    EXPECT_TRUE(Emit().empty());
    img.SetFillAmount(std::nanf(""));
    EXPECT_TRUE(Emit().empty());
}

TEST_F(GraphicTest, SlicedSpriteKeepsItsBordersAtCanvasScale) {
    Screen::SetSize(2160, 3840);  // twice the reference: canvas scale 2
    GameObject& go = GameObject::Create("Canvas");
    go.AddComponent<Canvas>();
    go.AddComponent<CanvasScaler>();
    UISystem::Current().UpdateLayout();
    Image& img = MakeImage("Panel", go.transform(), 0, 0, 200, 100);
    img.SetSprite("Sprite/panel.svg");
    img.SetType(Image::Type::Sliced);
    img.SetSpriteSize({40.f, 40.f});
    img.SetSpriteBorder({10.f, 10.f, 10.f, 10.f});
    auto cmds = Emit();
    ASSERT_EQ(cmds.size(), 1u);
    auto& mesh = std::get<MeshCommand>(cmds[0].content);
    // The texture follows the canvas scale: a 40 unit sprite at scale 2 is requested at 80 pixels.
    EXPECT_EQ(mesh.texture, (TextureRef{"Sprite/panel.svg", 80, 80}));
    std::vector<float> xs;
    for (auto& v : mesh.mesh.vertices) xs.push_back(v.position.x);
    std::sort(xs.begin(), xs.end());
    // Reduces the vertices to their distinct columns. std::unique only drops neighbours, hence the
    // sort before it, and the tolerance merges columns that differ by rounding alone.
    xs.erase(std::unique(xs.begin(), xs.end(), [](float a, float b) { return std::fabs(a - b) < 1e-3f; }), xs.end());
    // Four columns bound three strips: left border, stretched middle and right border.
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(xs[1] - xs[0], 20.f, 1e-3f);   // a 10-pixel border drawn at scale 2
    EXPECT_NEAR(xs[3] - xs[2], 20.f, 1e-3f);
    EXPECT_NEAR(xs[3] - xs[0], 400.f, 1e-3f);
    EXPECT_NEAR(MeshArea(mesh.mesh), 400.f * 200.f, 0.1f);

    // A rectangle smaller than its borders shrinks them instead of folding over.
    img.rectTransform()->SetSizeDelta({10.f, 100.f});
    // The width is now 10 units, or 20 pixels, while the two borders ask for 20 + 20. Folded
    // strips would overlap and push the summed area above 20 * 200.
    auto small = Emit();
    EXPECT_NEAR(MeshArea(std::get<MeshCommand>(small[0].content).mesh), 20.f * 200.f, 0.1f);
}

TEST_F(GraphicTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = MakeRect("Icon", canvas.transform(), {0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f}, {200.f, 200.f});
    Image& img = rt.gameObject().AddComponent<Image>();
    img.SetSprite("Sprite/wide.svg");
    img.SetSpriteSize({100.f, 50.f});
    img.SetPreserveAspect(true);
    auto cmds = Emit();
    ASSERT_EQ(cmds.size(), 1u);
    auto& mesh = std::get<MeshCommand>(cmds[0].content);
    std::vector<Vector2> pos;
    for (auto& v : mesh.mesh.vertices) pos.push_back(v.position);
    Bounds b = BoundsOf(pos);
    // The 2:1 sprite takes the full width of 200 and so a height of 100, which leaves 50 free
    // below and above it in the 200 tall rectangle.
    EXPECT_NEAR(b.lo.y, 50.f, 1e-3f);  // centred by the pivot
    EXPECT_NEAR(b.hi.y, 150.f, 1e-3f);
    EXPECT_NEAR(b.hi.x - b.lo.x, 200.f, 1e-3f);
    EXPECT_EQ(mesh.texture.width, 200);
    EXPECT_EQ(mesh.texture.height, 100);
}

TEST_F(GraphicTest, ColourPanelIsARoundedRectWithItsShadowUnderneath) {
    Canvas& canvas = MakeCanvas();
    Image& plain = MakeImage("Plain", canvas.transform(), 10, 10, 100, 50, {0.f, 0.f, 1.f, 1.f});
    auto plainCmds = Emit();
    ASSERT_EQ(plainCmds.size(), 1u);
    // A plain panel is exactly its rectangle, 100 * 50, and needs no texture.
    auto& plainMesh = std::get<MeshCommand>(plainCmds[0].content).mesh;
    EXPECT_TRUE(std::get<MeshCommand>(plainCmds[0].content).texture.Empty());
    EXPECT_NEAR(MeshArea(plainMesh), 5000.f, 1e-2f);

    plain.SetCornerRadius(12.f);
    plain.SetShadow(PanelShadow{{0.f, 0.f, 0.f, 0.5f}, {0.f, -6.f}, 8.f, 0.f});
    auto cmds = Emit();
    ASSERT_EQ(cmds.size(), 1u);
    auto& mesh = std::get<MeshCommand>(cmds[0].content).mesh;
    std::vector<Vector2> pos;
    for (auto& v : mesh.vertices) pos.push_back(v.position);
    Bounds b = BoundsOf(pos);
    // The offset alone would put the lowest edge at 10 - 6 = 4. The strict comparison requires the
    // shadow to spread beyond that.
    EXPECT_LT(b.lo.y, 10.f - 6.f);  // the shadow falls below the panel
    // The panel's own colour stays inside its rectangle (give or take the half-pixel feather).
    for (auto& v : mesh.vertices) {
        // Blue tells the two apart, since the panel is pure blue and the shadow black. Fully
        // transparent vertices are skipped because they show no colour.
        if (v.color.b > 0.f && v.color.a > 0.f) {
            EXPECT_GE(v.position.x, 10.f - 0.51f);
            EXPECT_LE(v.position.x, 110.f + 0.51f);
            EXPECT_GE(v.position.y, 10.f - 0.51f);
            EXPECT_LE(v.position.y, 60.f + 0.51f);
        }
    }
    // Shadow first, so the panel covers it.
    EXPECT_EQ(mesh.vertices[mesh.indices.front()].color.b, 0.f);
    // Panel and shadow share one mesh, so the order of the indices decides which is drawn on top.
    EXPECT_EQ(mesh.vertices[mesh.indices.back()].color.b, 1.f);
}

TEST_F(GraphicTest, TextDrawsRichRunsAtScreenSize) {
    Screen::SetSize(540, 960);  // half the reference
    GameObject& go = GameObject::Create("Canvas");
    go.AddComponent<Canvas>();
    go.AddComponent<CanvasScaler>();
    UISystem::Current().UpdateLayout();
    RectTransform& rt = MakeBox("Label", go.transform(), 100, 200, 400, 80);
    Text& text = rt.gameObject().AddComponent<Text>();
    text.SetText("Level <color=#FF0000>7</color>");
    text.SetFontSize(40);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetColor({1.f, 1.f, 1.f, 0.5f});

    auto cmds = Emit();
    ASSERT_EQ(cmds.size(), 1u);
    auto& cmd = std::get<TextCommand>(cmds[0].content);
    // At canvas scale 0.5 the font size goes from 40 to 20, and the box at 100, 200 sized 400 x 80
    // becomes 50, 100 sized 200 x 40.
    EXPECT_EQ(cmd.format.fontSize, 20);
    EXPECT_EQ(cmd.format.alignH, TextAlignH::Center);
    EXPECT_EQ(cmd.format.alignV, TextAlignV::Middle);
    EXPECT_EQ(cmd.rect, (ScreenRect{50.f, 100.f, 200.f, 40.f}));
    ASSERT_EQ(cmd.runs.size(), 2u);
    EXPECT_EQ(cmd.runs[0].text, "Level ");
    EXPECT_EQ(cmd.runs[1].text, "7");
    // The tag supplies only red, green and blue; the alpha of 0.5 comes from the label's own
    // colour, so fading a label fades its tagged parts too.
    EXPECT_EQ(cmd.runs[1].color, (Color{1.f, 0.f, 0.f, 0.5f}));

    text.SetRichText(false);
    auto plain = Emit();
    // With rich text off the markup is ordinary text and stays in the run.
    EXPECT_EQ(std::get<TextCommand>(plain[0].content).runs[0].text, "Level <color=#FF0000>7</color>");
}

TEST_F(GraphicTest, TextPreferredSizeComesFromTheMeasurer) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = MakeBox("Label", canvas.transform(), 0, 0, 100, 40);
    Text& text = rt.gameObject().AddComponent<Text>();
    text.SetText("<b>abcdefghij</b>");  // 10 glyphs of 10 units at size 20
    text.SetFontSize(20);
    EXPECT_EQ(text.preferredWidth(), 0.f);  // no measurer yet

    uitest::FixedWidthMeasurer measurer;
    UISystem::Current().SetTextMeasurer(&measurer);
    // Ten glyphs of 10 units: the bold tags add no width.
    EXPECT_FLOAT_EQ(text.preferredWidth(), 100.f);
    rt.SetSizeDelta({45.f, 40.f});
    // A width of 45 holds four glyphs of 10, so ten glyphs break into 4 + 4 + 2, and three lines
    // of 20 make 60.
    EXPECT_FLOAT_EQ(text.preferredHeight(), 60.f);  // four glyphs a line: three lines
    text.SetWrap(false);
    EXPECT_FLOAT_EQ(text.preferredHeight(), 20.f);
    // The system holds a pointer to the local measurer, so it has to be cleared before the
    // measurer goes out of scope.
    UISystem::Current().SetTextMeasurer(nullptr);
}

}  // namespace
