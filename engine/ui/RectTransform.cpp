/*
 * Keeps anchors, pivot and size delta consistent with the local position, and maps the resulting
 * rectangle to world and screen space. Rectangles are not stored: rect() computes one on demand
 * from the parent's, up the chain. Layout setters check their input and go through ChangeLayout,
 * which restores the anchored position and, if the rectangle changed, sends the old and new one
 * down through ChildrenFollow and ParentRectChanged. Screen queries share LocalToScreenMatrix,
 * which depends on the nearest enabled canvas.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {
// A NaN or infinity in a layout value would spread to every child and every vertex: refuse it.
bool Usable(const RectTransform& rt, Vector2 v, const char* what) {
    // Callers return on false before touching anything, so the element keeps its previous layout.
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    Log::Error(std::string("RectTransform: refused a non-finite ") + what + " on " + rt.gameObject().Path());
    return false;
}
}  // namespace

// Only the parent's size matters here, not its position, because the result is relative to this
// element's own pivot at (0, 0). In an 800x600 parent, anchors (0, 0)-(1, 0.5) with size delta
// (-20, 40) give 780x340; a centred pivot puts the bottom-left corner at (-390, -170).
Rect RectTransform::ComputeRect(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                Vector2 sizeDelta) {
    Vector2 size = parent.size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The result is in the parent's local space, the same space as the local position. For a parent
// rectangle from (-400, -300) sized 800x600, anchors (0, 0)-(1, 0.5) and a centred pivot give (0,
// -150).
Vector2 RectTransform::AnchorReference(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
    return parent.min() + parent.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = parent();
    return p ? dynamic_cast<RectTransform*>(p) : nullptr;
}

Rect RectTransform::ParentRect() const {
    RectTransform* p = parentRect();
    // With an empty parent rectangle the anchors contribute nothing, so the element's size is just
    // its size delta.
    return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const { return ComputeRect(ParentRect(), m_anchorMin, m_anchorMax, m_pivot, m_sizeDelta); }

Vector2 RectTransform::anchoredPosition() const {
    return Vector2(m_localPosition) - AnchorReference(ParentRect(), m_anchorMin, m_anchorMax, m_pivot);
}

template <class Fn>
void RectTransform::ChangeLayout(Fn&& change) {
    // The parent rectangle, anchored position and old rectangle must be read before `change` runs,
    // since it overwrites the values they are derived from. The callback may also edit `anchored`
    // to move the element on purpose.
    Rect parent = ParentRect();
    Vector2 anchored = Vector2(m_localPosition) - AnchorReference(parent, m_anchorMin, m_anchorMax, m_pivot);
    Rect before = ComputeRect(parent, m_anchorMin, m_anchorMax, m_pivot, m_sizeDelta);
    change(anchored);
    Vector2 local = AnchorReference(parent, m_anchorMin, m_anchorMax, m_pivot) + anchored;
    // Only x and y come from the layout; the local z stays as it was.
    m_localPosition.x = local.x;
    m_localPosition.y = local.y;
    Rect after = ComputeRect(parent, m_anchorMin, m_anchorMax, m_pivot, m_sizeDelta);
    // A new pivot alone also counts as a change: the size is the same, but the rectangle shifts
    // around the pivot and the children's reference points shift with it.
    if (after != before) ChildrenFollow(before, after);
}

void RectTransform::ChildrenFollow(const Rect& oldRect, const Rect& newRect) {
    for (auto& child : gameObject().children()) {
        if (auto* rt = dynamic_cast<RectTransform*>(&child->transform())) rt->ParentRectChanged(oldRect, newRect);
    }
}

// Needs the old rectangle passed in, because the parent already holds its new values and
// ParentRect() would return the new one. If a centred parent widens from 800 to 1000, a child
// anchored to its right edge has its reference move from 400 to 500, so local x goes from 390 to
// 490 and the anchored x stays -10.
void RectTransform::ParentRectChanged(const Rect& oldParent, const Rect& newParent) {
    Vector2 anchored = Vector2(m_localPosition) - AnchorReference(oldParent, m_anchorMin, m_anchorMax, m_pivot);
    Vector2 local = AnchorReference(newParent, m_anchorMin, m_anchorMax, m_pivot) + anchored;
    m_localPosition.x = local.x;
    m_localPosition.y = local.y;
    Rect before = ComputeRect(oldParent, m_anchorMin, m_anchorMax, m_pivot, m_sizeDelta);
    Rect after = ComputeRect(newParent, m_anchorMin, m_anchorMax, m_pivot, m_sizeDelta);
    // The walk down ends where a rectangle comes out the same, as for a child whose two anchors
    // coincide: its size doesn't depend on the parent.
    if (after != before) ChildrenFollow(before, after);
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    if (!Usable(*this, v, "anchorMin")) return;
    if (v == m_anchorMin) return;
    ChangeLayout([&](Vector2&) { m_anchorMin = v; });
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    if (!Usable(*this, v, "anchorMax")) return;
    if (v == m_anchorMax) return;
    ChangeLayout([&](Vector2&) { m_anchorMax = v; });
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    if (!Usable(*this, min, "anchorMin") || !Usable(*this, max, "anchorMax")) return;
    if (min == m_anchorMin && max == m_anchorMax) return;
    ChangeLayout([&](Vector2&) {
        m_anchorMin = min;
        m_anchorMax = max;
    });
}

void RectTransform::SetPivot(const Vector2& v) {
    if (!Usable(*this, v, "pivot")) return;
    if (v == m_pivot) return;
    ChangeLayout([&](Vector2&) { m_pivot = v; });
}

// The rectangle doesn't depend on the position, so this moves the element without touching its
// children's local positions.
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    if (!Usable(*this, v, "anchoredPosition")) return;
    ChangeLayout([&](Vector2& anchored) { anchored = v; });
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    if (!Usable(*this, v, "sizeDelta")) return;
    if (v == m_sizeDelta) return;
    ChangeLayout([&](Vector2&) { m_sizeDelta = v; });
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - m_sizeDelta * m_pivot; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + m_sizeDelta * (Vector2(1.f) - m_pivot); }

// Moves the lower-left corner and holds the upper-right one still. With a centred pivot, size
// delta 100 and anchored position 0, setting -70 gives a shift of -20: the size delta becomes 120
// and the anchored position -10, so offsetMax is still 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
    if (!Usable(*this, v, "offsetMin")) return;
    ChangeLayout([&](Vector2& anchored) {
        Vector2 shift = v - (anchored - m_sizeDelta * m_pivot);
        m_sizeDelta -= shift;
        anchored += shift * (Vector2(1.f) - m_pivot);
    });
}

// The mirror of SetOffsetMin: the size grows by the shift, and the pivot moves by its fraction of
// it, which leaves offsetMin unchanged.
void RectTransform::SetOffsetMax(const Vector2& v) {
    if (!Usable(*this, v, "offsetMax")) return;
    ChangeLayout([&](Vector2& anchored) {
        Vector2 shift = v - (anchored + m_sizeDelta * (Vector2(1.f) - m_pivot));
        m_sizeDelta += shift;
        anchored += shift * m_pivot;
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!Usable(*this, {size, 0.f}, "size")) return;
    int i = axis == Axis::Horizontal ? 0 : 1;
    Vector2 parentSize = ParentRect().size();
    Vector2 delta = m_sizeDelta;
    // Subtracts the part of the size that the anchors already supply: a size of 300 with anchors
    // stretched over an 800 parent needs a delta of -500. Going through SetSizeDelta keeps the
    // anchored position and updates the children.
    delta[i] = size - parentSize[i] * (m_anchorMax[i] - m_anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    if (!Usable(*this, {inset, size}, "inset or size")) return;
    int i = (edge == Edge::Left || edge == Edge::Right) ? 0 : 1;
    bool fromMax = edge == Edge::Right || edge == Edge::Top;
    float anchor = fromMax ? 1.f : 0.f;
    // For the right edge with inset 10, size 200 and a centred pivot, the anchored x is -10 - 100
    // = -110, so the rectangle spans -210 to -10 from the parent's right edge. The other axis
    // keeps its values.
    ChangeLayout([&](Vector2& anchored) {
        m_anchorMin[i] = anchor;
        m_anchorMax[i] = anchor;
        m_sizeDelta[i] = size;
        // The rectangle's edge sits `inset` inside the parent's edge, whatever the pivot.
        anchored[i] = fromMax ? -inset - size * (1.f - m_pivot[i]) : inset + size * m_pivot[i];
    });
}

// The pivot is left alone; with both anchors at the parent's corners and no size delta, any pivot
// gives the same coverage.
void RectTransform::StretchToParent() {
    ChangeLayout([&](Vector2& anchored) {
        m_anchorMin = {0.f, 0.f};
        m_anchorMax = {1.f, 1.f};
        m_sizeDelta = {0.f, 0.f};
        anchored = {0.f, 0.f};
    });
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.x, r.y, 0.f), Vector3(r.x, r.y + r.height, 0.f), Vector3(r.x + r.width, r.y + r.height, 0.f),
            Vector3(r.x + r.width, r.y, 0.f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    Matrix4 m = localToWorldMatrix();
    for (auto& c : corners) c = Vector3(m * Vector4(c, 1.f));
    return corners;
}

Canvas* RectTransform::canvas() const {
    for (GameObject* go = &gameObject(); go; go = go->parent()) {
        // A disabled canvas is passed over and the search goes on upwards.
        if (auto* c = Canvas::Of(*go); c && c->enabled()) return c;
    }
    return nullptr;
}

Matrix4 RectTransform::LocalToScreenMatrix() const {
    Canvas* c = canvas();
    Matrix4 world = localToWorldMatrix();
    return c ? c->view().worldToScreen * world : world;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
    return Graphic::ScreenToLocal(LocalToScreenMatrix(), screen, local);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    // `local` is only set when the conversion succeeds, so the order of the two tests matters.
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

ScreenRect RectTransform::GetScreenRect() const {
    Matrix4 m = LocalToScreenMatrix();
    // The starting bounds are inverted so that the first corner replaces both. A rotated element
    // gets a box larger than itself: a 100x100 square turned 45 degrees on the screen measures
    // about 141x141.
    Vector2 lo(1e30f), hi(-1e30f);
    for (auto& c : GetLocalCorners()) {
        Vector2 p(m * Vector4(c, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::CopyFrom(const Transform& other) {
    Transform::CopyFrom(other);
    // Assigned directly rather than through the setters, which would recompute the local position
    // and move the children. A source that is a plain Transform leaves the layout values as they
    // are.
    if (auto* rt = dynamic_cast<const RectTransform*>(&other)) {
        m_anchorMin = rt->m_anchorMin;
        m_anchorMax = rt->m_anchorMax;
        m_pivot = rt->m_pivot;
        m_sizeDelta = rt->m_sizeDelta;
    }
}

}  // namespace engine
