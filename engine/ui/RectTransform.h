// A Transform with a rectangle laid out against the parent's rectangle: anchors (fractions of the
// parent), a pivot (fraction of its own size), a position relative to the anchors and a size beyond
// them. The local position stays the truth for where the object is (tweens and SetPosition move it as
// on any Transform); the anchored position is read off it, and when a parent's rectangle changes the
// children move so that their anchored positions stay what they were.
#pragma once

#include "engine/core/Platform.h"
#include "engine/core/Transform.h"

#include <array>

namespace engine {

class Canvas;

// A rectangle in a transform's local space; (x, y) is its bottom-left corner.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;

    const Vector2& anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(const Vector2& v);
    const Vector2& anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    const Vector2& pivot() const { return m_pivot; }
    void SetPivot(const Vector2& v);
    // The pivot's offset from the anchor reference point (the pivot's spot between the anchors).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);
    // How much bigger the rectangle is than the distance between its anchors.
    const Vector2& sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(const Vector2& v);
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& v);

    // Makes the size along one axis `size`, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors at one parent edge, `inset` from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Anchors (0, 0)-(1, 1) with zero offsets: covers the parent exactly.
    void StretchToParent();

    // The rectangle in local space, around the pivot.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // Bounding box of the corners on the screen, through the canvas that draws this element; the world
    // corners as they are when there is no canvas.
    ScreenRect GetScreenRect() const;

    // The nearest enabled canvas on this object or above it.
    Canvas* canvas() const;
    // Local space -> screen pixels (x, y) through that canvas.
    Matrix4 LocalToScreenMatrix() const;
    // A screen point on this element's plane, in its local space; false when the element is degenerate.
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The parent's rectangle, or an empty one at the origin when the parent is no RectTransform.
    Rect ParentRect() const;
    RectTransform* parentRect() const;

    const char* TypeName() const override { return "RectTransform"; }

    // Rectangle and anchor reference of an element with these values inside `parent` (pure layout maths).
    static Rect ComputeRect(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 sizeDelta);
    static Vector2 AnchorReference(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot);

protected:
    void CopyFrom(const Transform& other) override;

private:
    // Runs `change` on the layout values with the anchored position in hand, then puts the object back at
    // that anchored position and carries a changed rectangle down to the children.
    template <class Fn>
    void ChangeLayout(Fn&& change);
    void ParentRectChanged(const Rect& oldParent, const Rect& newParent);
    void ChildrenFollow(const Rect& oldRect, const Rect& newRect);

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.f, 100.f};
};

}  // namespace engine
