/*
 * Turns a picture or a colour panel into screen-space meshes for the draw list. Draw picks the
 * route: DrawPanel for panels with corners or a shadow, DrawSliced for nine-slice pictures, and a
 * polygon fan for plain and partly filled ones. Geometry is worked out in the element's local
 * units and carried to the screen by the context's matrix. The texture reference also names a
 * pixel size, so the picture is requested at about the size it is drawn.
 */
#include "engine/ui/Image.h"

#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector2 Apply(const Matrix4& m, Vector2 p) {
    Vector4 r = m * Vector4(p.x, p.y, 0.f, 1.f);
    return {r.x, r.y};
}

// With w = 0 the matrix's translation drops out, so this measures a length under scale and
// rotation, not a position.
float ScreenLength(const Matrix4& m, Vector2 localVector) {
    Vector4 r = m * Vector4(localVector.x, localVector.y, 0.f, 0.f);
    return std::sqrt(r.x * r.x + r.y * r.y);
}

int PixelsOf(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

// A point on the edge of the square [-1,1]^2 seen from its centre at `degrees`.
Vector2 SquareEdge(float degrees) {
    // Dividing by the larger component pushes the unit direction out to the square: at 45 degrees
    // (0.707, 0.707) becomes (1, 1).
    float a = degrees * Deg2Rad;
    Vector2 d(std::cos(a), std::sin(a));
    float t = 1.f / std::max(std::fabs(d.x), std::fabs(d.y));
    return d * t;
}

// Distance from `from` to `to` walking in direction `sign`, in (0, 360].
float AngleAhead(float from, float to, float sign) {
    // A target equal to the start counts as a full turn, not zero. From -90 to 45 with sign -1,
    // fmod gives -135 and the result is 225.
    float d = std::fmod((to - from) * sign, 360.f);
    if (d <= 0.f) d += 360.f;
    return d;
}

}  // namespace

Vector2 Image::NativeSize() const {
    if (m_spriteSize.x > 0.f && m_spriteSize.y > 0.f) return m_spriteSize;
    if (m_sprite.empty()) return {0.f, 0.f};
    if (Engine* engine = Engine::TryCurrent()) {
        if (UISystem* ui = engine->FindSystem<UISystem>()) return ui->SpriteSize(m_sprite);
    }
    return {0.f, 0.f};
}

void Image::SetNativeSize() {
    Vector2 size = NativeSize();
    RectTransform* rt = rectTransform();
    if (!rt || size.x <= 0.f || size.y <= 0.f) return;
    // With both anchors at one point the size delta is the whole size, so the anchors have to be
    // joined first.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
}

std::vector<Vector2> Image::FillPolygon(FillMethod method, int origin, bool clockwise, float amount) {
    // Written as a negated comparison so that NaN also gives an empty polygon.
    if (!(amount > 0.f)) return {};
    if (amount >= 1.f) return {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    float a = amount;
    switch (method) {
        case FillMethod::Horizontal:
            if (origin == OriginRight) return {{1.f - a, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {1.f - a, 1.f}};
            return {{0.f, 0.f}, {a, 0.f}, {a, 1.f}, {0.f, 1.f}};
        case FillMethod::Vertical:
            if (origin == OriginTop) return {{0.f, 1.f - a}, {1.f, 1.f - a}, {1.f, 1.f}, {0.f, 1.f}};
            return {{0.f, 0.f}, {1.f, 0.f}, {1.f, a}, {0.f, a}};
        case FillMethod::Radial360:
        default: {
            // The sweep works in the unit square, so a half fill always reaches the opposite edge's
            // middle whatever the rectangle's shape.
            static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
            // The double modulo keeps negative origins inside the table: -1 becomes 3.
            float start = kStart[((origin % 4) + 4) % 4];
            float sign = clockwise ? -1.f : 1.f;
            float sweep = a * 360.f;
            std::vector<std::pair<float, Vector2>> corners;
            // Corners passed by the sweep become polygon points, sorted by distance because their
            // order depends on start and direction. A quarter fill clockwise from the bottom
            // starts at -90 and sweeps 90; only the corner at 225 lies within it, 45 away. The
            // result is (0.5, 0.5), (0.5, 0), (0, 0), (0, 0.5), the lower left quarter.
            for (float c : {45.f, 135.f, 225.f, 315.f}) {
                float d = AngleAhead(start, c, sign);
                if (d < sweep) corners.push_back({d, SquareEdge(c)});
            }
            std::sort(corners.begin(), corners.end(), [](auto& x, auto& y) { return x.first < y.first; });
            std::vector<Vector2> poly;
            poly.push_back({0.f, 0.f});
            poly.push_back(SquareEdge(start));
            for (auto& c : corners) poly.push_back(c.second);
            poly.push_back(SquareEdge(start + sign * sweep));
            for (auto& p : poly) p = p * 0.5f + Vector2(0.5f);
            return poly;
        }
    }
}

Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    if (!m_preserveAspect || m_sprite.empty() || m_type == Type::Sliced) return r;
    Vector2 size = NativeSize();
    if (size.x <= 0.f || size.y <= 0.f || r.width <= 0.f || r.height <= 0.f) return r;
    // Fit inside the rectangle; the spare room is shared out by the pivot, as the element would grow.
    Vector2 pivot = rt->pivot();
    float spriteAspect = size.x / size.y;
    // A rectangle wider than the picture keeps its height: 200 by 100 with a square sprite gives
    // width 100, and a pivot of 0.5 moves x by 50. Otherwise the width is kept and the height
    // shrinks.
    if (r.width / r.height > spriteAspect) {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::Draw(const UIDrawContext& ctx) {
    if (!(ctx.pixelScale > 1e-6f)) return;  // scaled to nothing (a pop-up starting from zero)
    Color color = DrawColor(ctx.alpha);
    // A fully transparent fill must not end the drawing while a shadow is still visible.
    bool hasShadow = m_shadow.has_value() && m_shadow->color.a * ctx.alpha > 0.f;
    if (color.a <= 0.f && !hasShadow) return;
    Rect r = DrawRect();
    if (r.width <= 0.f || r.height <= 0.f) return;
    const Matrix4& m = ctx.localToScreen;

    if (m_type == Type::Sliced) {
        if (m_sprite.empty()) DrawPanel(ctx, r, color);
        else DrawSliced(ctx, r, color);
        return;
    }
    if (m_type == Type::Simple && m_sprite.empty() && (m_cornerRadius > 0.f || hasShadow)) {
        DrawPanel(ctx, r, color);
        return;
    }

    std::vector<Vector2> poly = m_type == Type::Filled
                                    ? FillPolygon(m_fillMethod, m_fillOrigin, m_fillClockwise, m_fillAmount)
                                    : std::vector<Vector2>{{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    if (poly.size() < 3) return;
    ScreenMesh mesh;
    mesh.vertices.reserve(poly.size());
    // Each unit-square point serves as both position and texture coordinate, so a partial fill
    // crops the picture instead of squeezing it.
    for (Vector2 p : poly) {
        Vector2 local(r.x + p.x * r.width, r.y + p.y * r.height);
        mesh.vertices.push_back({Apply(m, local), color, p});
    }
    // A fan around point 0: four points give the triangles (0, 1, 2) and (0, 2, 3). For a radial
    // fill point 0 is the centre.
    for (uint32_t i = 1; i + 1 < poly.size(); ++i) mesh.indices.insert(mesh.indices.end(), {0u, i, i + 1});
    TextureRef texture;
    if (!m_sprite.empty()) {
        texture = {m_sprite, PixelsOf(ScreenLength(m, {r.width, 0.f})), PixelsOf(ScreenLength(m, {0.f, r.height}))};
    }
    ctx.list->AddMesh(ctx.key, std::move(mesh), std::move(texture));
}

void Image::DrawSliced(const UIDrawContext& ctx, const Rect& r, const Color& color) {
    const Matrix4& m = ctx.localToScreen;
    Vector2 size = NativeSize();
    Vector4 b = m_spriteBorder;
    bool hasBorder = b.x + b.z > 0.f || b.y + b.w > 0.f;
    TextureRef texture{m_sprite, 0, 0};
    ScreenMesh mesh;
    // Without borders, or without a known size to turn them into texture coordinates, the picture
    // is simply stretched over the rectangle.
    if (!hasBorder || size.x <= 0.f || size.y <= 0.f) {
        texture.width = PixelsOf(ScreenLength(m, {r.width, 0.f}));
        texture.height = PixelsOf(ScreenLength(m, {0.f, r.height}));
        std::array<Vector2, 4> corners{Apply(m, r.min()), Apply(m, {r.x + r.width, r.y}), Apply(m, r.max()),
                                       Apply(m, {r.x, r.y + r.height})};
        Shapes::TexturedQuad(mesh, corners, color, {}, false);
        ctx.list->AddMesh(ctx.key, std::move(mesh), std::move(texture));
        return;
    }
    // Borders keep their size (canvas units = sprite pixels) unless the rectangle is too small for them.
    float left = b.x, bottom = b.y, right = b.z, top = b.w;
    // Opposite borders shrink by one factor, keeping their proportion: 20 and 40 in a width of 30
    // become 10 and 20, leaving no middle.
    if (left + right > r.width && left + right > 0.f) {
        float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.f) {
        float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // Texture cuts use the unshrunk borders, so a squeezed border still shows all of its artwork.
    float us[4] = {0.f, b.x / size.x, 1.f - b.z / size.x, 1.f};
    float vs[4] = {0.f, b.y / size.y, 1.f - b.w / size.y, 1.f};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) mesh.vertices.push_back({Apply(m, {xs[i], ys[j]}), color, {us[i], vs[j]}});
    }
    for (uint32_t j = 0; j < 3; ++j) {
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t a = j * 4 + i;
            // Columns or rows without extent, such as a missing border or a used-up middle, get no
            // triangles. The 16 vertices stay, so the index arithmetic holds.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
    }
    // The raster at the size its borders are drawn at, so corners stay crisp.
    float s = ctx.pixelScale;
    texture.width = PixelsOf(size.x * s);
    texture.height = PixelsOf(size.y * s);
    ctx.list->AddMesh(ctx.key, std::move(mesh), std::move(texture));
}

void Image::DrawPanel(const UIDrawContext& ctx, const Rect& r, const Color& color) {
    // Built in pixels around the element's own axes, so the one-pixel feather stays one pixel when the
    // panel is scaled or turned, then carried to the screen.
    float s = ctx.pixelScale;
    if (s <= 0.f) return;
    ScreenRect px{r.x * s, r.y * s, r.width * s, r.height * s};
    std::optional<PanelShadow> shadow;
    if (m_shadow) {
        // The fade and scale go into a copy; applied to the member they would build up from frame
        // to frame.
        shadow = *m_shadow;
        shadow->color.a *= ctx.alpha;
        shadow->offset *= s;
        shadow->blur *= s;
        shadow->spread *= s;
    }
    ScreenMesh mesh;
    Shapes::RoundedRect(mesh, px, m_cornerRadius * s, color, shadow);
    // The scale by 1/s is applied first and undoes the pixel units, since localToScreen expects
    // local ones.
    Matrix4 toScreen = ctx.localToScreen * glm::scale(Matrix4(1.f), Vector3(1.f / s, 1.f / s, 1.f));
    for (auto& v : mesh.vertices) v.position = Apply(toScreen, v.position);
    ctx.list->AddMesh(ctx.key, std::move(mesh));
}

}  // namespace engine
