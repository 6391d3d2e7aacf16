// A reward icon that flies from where it was won to the counter that receives it, from the shared
// object pool. Two templates: "Prefab/FlyItem" (world space: sprite renderers over the board) and
// "Prefab/UIFlyItem" (canvas: images). Each has a body (what scales) with the icon, the icon's shadow
// (the same picture, dark) and a parent for the trail.
//
// The item builds its own tween sequence step by step and plays it: Init starts an empty one, Show,
// AppendInterval, FlyTo and the rest add to it. Add every step in the same frame (the sequence starts
// on the next tween pass).
//
//   FlyItem::Fly("Sprite/ui2/gold", from, counter, 1.f, 0.2f, false, {}, [] { ... });
//
// In shadow mode the body lifts away from its shadow as it grows: every frame its local position is
// ((1 - scale x) k, (scale y - 1) k, scale z), k = 200 on a canvas and 2 in the world.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"

#include <functional>
#include <string>

class FlyItem : public engine::Component {
public:
    static constexpr const char* WorldTemplate = "Prefab/FlyItem";
    static constexpr const char* UITemplate = "Prefab/UIFlyItem";
    static constexpr const char* TrailTemplate = "Particle/tuowei";
    static constexpr const char* EffectLayerName = "EffectLayer";
    static constexpr float CanvasLift = 200.f;
    static constexpr float WorldLift = 2.f;
    static constexpr float ReturnDelay = 1.f;

    // ---- scene-set ----
    engine::Ref<engine::Transform> m_trailParent;
    engine::Ref<engine::Transform> m_body;
    engine::Ref<engine::GameObject> m_icon;
    engine::Ref<engine::GameObject> m_shadow;

    // ---- state ----
    engine::Ref<engine::GameObject> m_trail;
    bool m_shadowMode = false;
    bool m_isCanvas = false;

    // An item from the shared pool under `parent` (the component is added when the object lacks it);
    // null when the template is missing.
    static FlyItem* Create(engine::Transform* parent, const std::string& templateName);
    // An item under the top canvas ("/Canvas"), made from "Prefab/UIFlyItem".
    static FlyItem* CreateUIItem();
    // The standard flight: appears at startPos growing to `scale`, waits `wait` seconds, then flies to
    // targetPos with the trail "Particle/tuowei" behind it. The callbacks run when it starts and lands.
    static FlyItem* Fly(const std::string& sprite, const engine::Vector3& startPos, const engine::Vector3& targetPos,
                        float scale = 1.f, float wait = 0.f, bool rotate = false, std::function<void()> startCallback = {},
                        std::function<void()> endCallback = {});
    // The scene object "/EffectLayer", made when missing: flights move there so that they are drawn over
    // what they leave. A canvas item uses a layer "EffectLayer" on top of its own canvas instead.
    static engine::Transform& EffectLayer();
    engine::Transform& EffectLayerFor() const;
    // The layer where flights over `t` are drawn: the "EffectLayer" on top of t's canvas, or the
    // scene's "/EffectLayer" for what is not on a canvas.
    static engine::Transform& EffectLayerOf(const engine::Transform& t);

    // Pictures (a canvas item takes the picture's natural size), position (local depth 0), scale 1 and
    // a new empty sequence.
    void Init(const std::string& sprite, const engine::Vector3& startPos);
    // Shadow off, shadow hidden; the item grows from 0 to `scale`.
    void Show(float scale, float duration);
    // Shadow on and shown, item at scale 1; the body grows to `scale`, lifting from its shadow.
    void FloatShow(float scale, float duration);
    // The trail, from the pool under the trail parent, when the item has none yet.
    void AddTrail(const std::string& templateName);
    // Appended: under the effect layer, to `target` in `duration` (ease in-back) while the body scales
    // back to 1 (and with `rotate` the item turns once), then the callback, then the item goes and is
    // back in the pool a second later.
    void FlyTo(const engine::Vector3& target, std::function<void()> callback = {}, float duration = 0.6f, bool rotate = false);
    // Appended as one step: a curved flight at `speed` units per second along a quadratic Bezier curve
    // that bows out to a random side, shrinking to 0.5.
    void BezierFlyTo(const engine::Vector3& target, float speed, std::function<void()> callback = {});

    FlyItem& Append(const engine::Tween& tween);
    FlyItem& AppendInterval(float duration);
    FlyItem& AppendCallback(std::function<void()> callback);
    engine::Sequence& Sequence() { return m_sequence; }

    // Where the curved flight is: 0 at the start, 1 at the end; negative when none is under way.
    float BezierProgress() const { return m_bezierOn ? m_bezierP : -1.f; }
    const engine::Vector3& BezierControl() const { return m_bezierControl; }

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    const char* TypeName() const override { return "FlyItem"; }

private:
    void SetPictures(const std::string& sprite);
    void StartBezier(engine::Vector3 target, float speed, std::function<void()> callback);
    // The end of every flight: the trail stays to fade where it is, the item goes, both back to the pool
    // after a second.
    void Land();
    void ApplyShadowOffset();

    engine::Sequence m_sequence{nullptr};
    bool m_bezierOn = false;
    float m_bezierP = 0.f;
    float m_bezierSpeed = 0.f;
    engine::Vector3 m_bezierStart{0.f}, m_bezierControl{0.f}, m_bezierTarget{0.f};
    engine::Vector3 m_bezierBodyStart{1.f};
    std::function<void()> m_bezierCallback;
};
