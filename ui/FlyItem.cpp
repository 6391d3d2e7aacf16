/*
 * Flies pooled icons to a target, either by a tween sequence or along a curve stepped in Update.
 * Init must come first, since it replaces the sequence that the later steps append to. Both kinds
 * of flight end in Land, after the caller's callback, and there the item is hidden and handed back
 * to the pool with a delay. Because items are reused, Create and Init clear what the last flight
 * left. Flights run on unscaled time, so a changed time scale does not slow them.
 */
#include "ui/FlyItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/GameObjPool.h"
#include "ui/ParticleEffect.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

Transform* Child(GameObject& go, std::string_view path) { return go.transform().Find(path); }

// Native size applies to an Image; a SpriteRenderer just takes the picture. An object with neither
// is left as it is.
void SetPicture(GameObject* go, const std::string& sprite, bool nativeSize) {
    if (!go) return;
    if (auto* img = go->GetComponent<Image>()) {
        img->SetSprite(sprite);
        if (nativeSize) img->SetNativeSize();
    } else if (auto* sr = go->GetComponent<SpriteRenderer>()) {
        sr->SetSprite(sprite);
    }
}

// The control point c pulls the curve without lying on it: at t = 0.5 the weights are 0.25 for a,
// 0.5 for c and 0.25 for b.
Vector3 QuadraticBezier(const Vector3& a, const Vector3& c, const Vector3& b, float t) {
    const float u = 1.f - t;
    return a * (u * u) + c * (2.f * u * t) + b * (t * t);
}

}  // namespace

FlyItem* FlyItem::Create(Transform* parent, const std::string& templateName) {
    GameObject* go = GameObjPool::Shared().Request(templateName, parent);
    if (!go) return nullptr;
    FlyItem* item = go->GetComponent<FlyItem>();
    if (!item) {
        item = &go->AddComponent<FlyItem>();
        // A plain template: take its parts by their usual names.
        if (Transform* t = Child(*go, "Trail")) item->m_trailParent = *t;
        if (Transform* t = Child(*go, "Body")) item->m_body = *t;
        if (Transform* t = Child(*go, "Body/Icon")) item->m_icon = t->gameObject();
        if (Transform* t = Child(*go, "Shadow")) item->m_shadow = t->gameObject();
    }
    // A pooled item may still carry the modes of its last use. The trail reference is just dropped
    // here, as Land returns the trail object to the pool on its own.
    item->m_isCanvas = false;
    item->m_shadowMode = false;
    item->m_bezierOn = false;
    item->m_trail.Reset();
    return item;
}

FlyItem* FlyItem::CreateUIItem() {
    GameObject* canvas = GameObject::Find("/Canvas");
    FlyItem* item = Create(canvas ? &canvas->transform() : nullptr, UITemplate);
    if (item) item->m_isCanvas = true;
    return item;
}

// With a wait of 0.2 the icon is full size at 0.5 s, leaves at 0.7 s and lands at 1.3 s. The trail
// is no step of the sequence: it is attached at once, so it is there while the icon grows.
FlyItem* FlyItem::Fly(const std::string& sprite, const Vector3& startPos, const Vector3& targetPos, float scale,
                      float wait, bool rotate, std::function<void()> startCallback, std::function<void()> endCallback) {
    FlyItem* item = Create(nullptr, WorldTemplate);
    if (!item) return nullptr;
    item->Init(sprite, startPos);
    item->AppendCallback(std::move(startCallback));
    item->Show(scale, 0.5f);
    item->AppendInterval(wait);
    item->AddTrail(TrailTemplate);
    item->FlyTo(targetPos, std::move(endCallback), 0.6f, rotate);
    return item;
}

Transform& FlyItem::EffectLayer() {
    if (GameObject* layer = GameObject::Find(std::string("/") + EffectLayerName)) return layer->transform();
    return GameObject::Create(EffectLayerName, nullptr).transform();
}

Transform& FlyItem::EffectLayerFor() const {
    if (!m_isCanvas && !ParticleEffect::UnderCanvas(transform())) return EffectLayer();
    return EffectLayerOf(transform());
}

Transform& FlyItem::EffectLayerOf(const Transform& t) {
    if (!ParticleEffect::UnderCanvas(t)) return EffectLayer();
    // On a canvas: a stretched layer drawn after everything else of the item's own canvas.
    Canvas* canvas = t.gameObject().GetComponentInParent<Canvas>();
    // A nested canvas would hold the layer inside its own part of the screen order, so the root
    // one is used.
    if (canvas) canvas = canvas->rootCanvas();
    if (!canvas) return EffectLayer();
    Transform& root = canvas->transform();
    Transform* layer = root.Find(EffectLayerName);
    if (!layer) {
        GameObject& go = GameObject::Create(EffectLayerName, &root);
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetAnchors({0.f, 0.f}, {1.f, 1.f});
        rt.SetSizeDelta({0.f, 0.f});
        layer = &go.transform();
    }
    // Repeated on every call, because siblings added since the last flight would otherwise be
    // drawn over the layer.
    layer->SetAsLastSibling();
    return *layer;
}

void FlyItem::SetPictures(const std::string& sprite) {
    SetPicture(m_icon.Get(), sprite, m_isCanvas);
    SetPicture(m_shadow.Get(), sprite, m_isCanvas);
}

void FlyItem::Init(const std::string& sprite, const Vector3& startPos) {
    SetPictures(sprite);
    Transform& t = transform();
    t.SetPosition(startPos);
    Vector3 local = t.localPosition();
    local.z = 0.f;
    t.SetLocalPosition(local);
    t.SetLocalScale(Vector3(1.f));
    if (Transform* body = m_body.Get()) {
        body->SetLocalScale(Vector3(1.f));
        body->SetLocalPosition(Vector3(0.f));
    }
    m_bezierOn = false;
    // A sequence still running from an earlier use would go on moving the item alongside the new
    // one.
    if (m_sequence.IsActive()) m_sequence.Kill();
    m_sequence = engine::Sequence();
    m_sequence.SetTarget(t).SetUpdate(true);
}

void FlyItem::Show(float scale, float duration) {
    m_shadowMode = false;
    gameObject().SetActive(true);
    if (GameObject* shadow = m_shadow.Get()) shadow->SetActive(false);
    // The tween starts from the current scale, so it must be zero first. OutBack overshoots
    // `scale` a little before settling on it.
    transform().SetLocalScale(Vector3(0.f));
    Append(transform().DOScale(scale, duration).SetEase(Ease::OutBack, 2.f));
}

void FlyItem::FloatShow(float scale, float duration) {
    m_shadowMode = true;
    gameObject().SetActive(true);
    if (GameObject* shadow = m_shadow.Get()) shadow->SetActive(true);
    transform().SetLocalScale(Vector3(1.f));
    if (Transform* body = m_body.Get()) Append(body->DOScale(scale, duration).SetEase(Ease::OutBack, 2.f));
}

void FlyItem::AddTrail(const std::string& templateName) {
    // One trail per flight; the reference is empty again after Create or Land.
    if (m_trail) return;
    Transform* parent = m_trailParent.Get();
    GameObject* trail = GameObjPool::Shared().Request(templateName, parent ? parent : &transform());
    if (!trail) {
        ParticleEffect::Play(templateName, transform().position());  // logs the missing effect
        return;
    }
    ParticleEffect::MatchSpace(*trail);
    m_trail = *trail;
}

FlyItem& FlyItem::Append(const Tween& tween) {
    m_sequence.Append(tween);
    return *this;
}

FlyItem& FlyItem::AppendInterval(float duration) {
    m_sequence.AppendInterval(duration);
    return *this;
}

FlyItem& FlyItem::AppendCallback(std::function<void()> callback) {
    // Empty callbacks add no step, which lets callers leave them out.
    if (callback) m_sequence.AppendCallback(std::move(callback));
    return *this;
}

void FlyItem::FlyTo(const Vector3& target, std::function<void()> callback, float duration, bool rotate) {
    // The steps run later, when the item may be gone, so they hold a checked reference instead of
    // `this`.
    Ref<FlyItem> self(this);
    AppendCallback([self] {
        // Moving to the layer is a step, so the item grows under its first parent and changes over
        // as it leaves, keeping its world position.
        if (self) self->transform().SetParent(&self->EffectLayerFor(), true);
    });
    Append(transform().DOMove(target, duration).SetEase(Ease::InBack));
    if (Transform* body = m_body.Get()) m_sequence.Join(body->DOScale(1.f, duration).SetEase(Ease::InBack));
    if (rotate) {
        // FastBeyond360 keeps the full turn; a shortest-way rotation would see -360 degrees as no
        // turn at all.
        m_sequence.Join(
            transform().DOLocalRotate(Vector3(0.f, 0.f, -360.f), duration, RotateMode::FastBeyond360).SetRelative());
    }
    AppendCallback(std::move(callback));
    AppendCallback([self] {
        if (self) self->Land();
    });
}

void FlyItem::BezierFlyTo(const Vector3& target, float speed, std::function<void()> callback) {
    Ref<FlyItem> self(this);
    // Copies of the step share this one callback, and it is moved out when the flight starts.
    auto shared = std::make_shared<std::function<void()>>(std::move(callback));
    AppendCallback([self, target, speed, shared] {
        if (self) self->StartBezier(target, speed, std::move(*shared));
    });
}

void FlyItem::StartBezier(Vector3 target, float speed, std::function<void()> callback) {
    Transform& t = transform();
    t.DOScale(0.5f, 0.5f).SetUpdate(true);
    m_bezierStart = t.position();
    m_bezierTarget = target;
    const Vector3 d = m_bezierStart - target;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    Vector3 normal(0.f);
    if (distance >= 1e-5f) {
        const float planar = std::sqrt(d.x * d.x + d.y * d.y);
        // The direction turned by 90 degrees in the xy plane. It stays zero when the points differ
        // in depth alone, which gives a straight path.
        if (planar >= 1e-5f) normal = Vector3(-d.y / planar, d.x / planar, 0.f);
    }
    const float r = Random::Range(-2.f, 2.f);
    // A tenth of the way along, then sideways by up to 0.6 of the distance. From (0, 0) to (10, 0)
    // with r = 1 the normal is (0, -1), so the control point is (1, -3).
    m_bezierControl = m_bezierStart + (target - m_bezierStart) * 0.1f + normal * (distance * 0.3f * r);
    m_bezierSpeed = speed;
    m_bezierP = 0.f;
    m_bezierBodyStart = m_body ? m_body->localScale() : Vector3(1.f);
    m_bezierCallback = std::move(callback);
    m_bezierOn = true;
    if (distance < 1e-5f) m_bezierP = 1.f;  // already there: lands on the next frame
}

void FlyItem::Update() {
    if (!m_bezierOn) return;
    const Vector3 d = m_bezierTarget - m_bezierStart;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Progress is measured against the straight distance: 10 units at speed 5 take 2 seconds,
    // however far the curve bows. The check avoids dividing by zero.
    if (distance >= 1e-5f) m_bezierP += m_bezierSpeed / distance * Time::unscaledDeltaTime();
    m_bezierP = std::min(m_bezierP, 1.f);
    Vector3 p = QuadraticBezier(m_bezierStart, m_bezierControl, m_bezierTarget, m_bezierP);
    p.z = 0.f;
    transform().SetPosition(p);
    // The body eases to scale 1 while the item as a whole shrinks to 0.5.
    if (Transform* body = m_body.Get()) body->SetLocalScale(m_bezierBodyStart + (Vector3(1.f) - m_bezierBodyStart) * m_bezierP);
    if (m_bezierP < 1.f) return;
    // Cleared before the callback runs, so BezierProgress already reports no flight inside it.
    m_bezierOn = false;
    if (auto cb = std::move(m_bezierCallback)) cb();
    Land();
}

// Runs after Update, so the offset uses the body scale set there in the same frame.
void FlyItem::LateUpdate() { ApplyShadowOffset(); }

void FlyItem::ApplyShadowOffset() {
    if (!m_shadowMode) return;
    Transform* body = m_body.Get();
    if (!body) return;
    const float k = m_isCanvas ? CanvasLift : WorldLift;
    const Vector3 s = body->localScale();
    // On a canvas a body at scale 1.2 sits at (-40, 40), up and to the left of its shadow; at
    // scale 1 the x and y offset is zero.
    body->SetLocalPosition(Vector3((1.f - s.x) * k, (s.y - 1.f) * k, s.z));
}

void FlyItem::Land() {
    GameObjPool& pool = GameObjPool::Shared();
    if (GameObject* trail = m_trail.Get()) {
        // The trail must leave the item before the item is deactivated, or it would vanish with it
        // instead of fading during the return delay.
        trail->transform().SetParent(transform().parent(), true);
        ParticleEffect::StopEmitting(*trail);
        pool.Return(*trail, ReturnDelay);
    }
    m_trail.Reset();
    gameObject().SetActive(false);
    pool.Return(gameObject(), ReturnDelay);
}

// An item disabled in mid-curve stops there, and a later activation does not resume the old
// flight.
void FlyItem::OnDisable() { m_bezierOn = false; }
