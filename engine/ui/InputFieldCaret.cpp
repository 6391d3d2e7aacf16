/*
 * Turns the focused field's caret, selection and composition rectangles into one mesh in screen
 * space. Draw finds the field among its parents and asks it for geometry in label space, which
 * AddQuad then maps to the screen.
 */
#include "engine/ui/InputFieldCaret.h"

#include "engine/core/GameObject.h"
#include "engine/render/Shapes.h"
#include "engine/ui/InputField.h"

#include <algorithm>

namespace engine {

namespace {
// Transforms all four corners and takes their bounds, since a flip or rotation can put any corner
// at the extreme. A rotated rectangle therefore becomes its upright bounding box.
void AddQuad(const UIDrawContext& ctx, const Rect& r, Color color, ScreenMesh& mesh) {
    Vector2 lo(1e30f), hi(-1e30f);
    for (Vector2 c : {r.min(), r.max(), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y)}) {
        Vector2 p(ctx.localToScreen * Vector4(c.x, c.y, 0.f, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    color.a *= ctx.alpha;
    Shapes::RoundedRect(mesh, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, 0.f, color);
}
}  // namespace

void InputFieldCaret::Draw(const UIDrawContext& ctx) {
    InputField* field = gameObject().GetComponentInParent<InputField>();
    if (!field || !field->isFocused()) return;
    InputField::CaretGeometry geo = field->Geometry();
    ScreenMesh mesh;
    Color tint = DrawColor(1.f);
    auto times = [&](Color c) { return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a); };
    // Selection goes in first, so the underlines and caret land on top.
    for (const Rect& r : geo.selection) AddQuad(ctx, r, times(field->selectionColor()), mesh);
    for (const Rect& r : geo.composition) AddQuad(ctx, r, times(field->caretColor()), mesh);
    if (geo.caretVisible) AddQuad(ctx, geo.caret, times(field->caretColor()), mesh);
    if (!mesh.vertices.empty()) ctx.list->AddMesh(ctx.key, std::move(mesh));
}

}  // namespace engine
