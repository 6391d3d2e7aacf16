#include "puzzle/page/WinCelebration.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDrag = 1.1f;        // air slows the pieces, so they flutter down instead of dropping
constexpr float kFallCap = -520.f;   // and they never fall faster than this
constexpr float kFadeTime = 0.6f;

const std::vector<Color>& DefaultColors() {
    static const std::vector<Color> colors{
        Color(1.f, 0.353f, 0.373f, 1.f),   // #FF5A5F
        Color(1.f, 0.82f, 0.231f, 1.f),    // #FFD13B
        Color(0.239f, 0.545f, 0.941f, 1.f),// #3D8BF0
        Color(0.278f, 0.788f, 0.353f, 1.f),// #47C95A
        Color(0.647f, 0.357f, 0.902f, 1.f),// #A55BE6
        Color(1.f, 0.6f, 0.2f, 1.f),       // #FF9933
    };
    return colors;
}

}  // namespace

int WinCelebration::Pieces() const {
    return static_cast<int>(std::count_if(m_pieces.begin(), m_pieces.end(), [](const Piece& p) { return p.go.Get() != nullptr; }));
}

// The object has just been shown and may not be laid out yet: the first frame plays it, once its
// rectangle covers the page.
void WinCelebration::OnEnable() { m_playPending = true; }

void WinCelebration::OnDisable() {
    m_playPending = false;
    Clear();
}

void WinCelebration::Clear() {
    for (Piece& p : m_pieces) {
        if (GameObject* go = p.go.Get()) Destroy(*go);
    }
    m_pieces.clear();
}

void WinCelebration::Play() {
    Clear();
    m_random.seed(m_seed);
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    const Rect area = rt ? rt->rect() : Rect{-540.f, -960.f, 1080.f, 1920.f};
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    auto range = [&](float a, float b) { return a + (b - a) * unit(m_random); };

    // Two cannons in the lower corners, aimed steeply up and a little inwards, so each side gets its
    // fountain and the streams do not meet over the dialog's button; the pieces leave over a moment,
    // so the burst has a tail.
    for (int side = 0; side < 2; ++side) {
        const float dir = side == 0 ? 1.f : -1.f;
        const Vector2 from(side == 0 ? area.x + 40.f : area.x + area.width - 40.f, area.y + area.height * 0.18f);
        for (int i = 0; i < m_cannonCount; ++i) {
            const float angle = range(70.f, 86.f) * kPi / 180.f;
            const float speed = range(m_speedMin, m_speedMax);
            Spawn(from, Vector2(dir * std::cos(angle) * speed, std::sin(angle) * speed), range(0.f, 0.18f),
                  m_lifetime + range(-0.4f, 0.4f));
        }
    }
    // The shower over the whole width, once the cannons' pieces reach their top.
    for (int i = 0; i < m_showerCount; ++i) {
        const Vector2 from(range(area.x + 20.f, area.x + area.width - 20.f), area.y + area.height + 40.f);
        Spawn(from, Vector2(range(-80.f, 80.f), range(-420.f, -200.f)), 0.5f + range(0.f, m_showerTime),
              m_lifetime + range(-0.2f, 0.6f));
    }
}

void WinCelebration::Spawn(Vector2 pos, Vector2 vel, float delay, float life) {
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    auto range = [&](float a, float b) { return a + (b - a) * unit(m_random); };
    const std::vector<Color>& colors = m_colors.empty() ? DefaultColors() : m_colors;

    GameObject& go = GameObject::Create("Confetti", &transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
    rt.SetPivot(Vector2(0.5f, 0.5f));
    auto& img = go.AddComponent<Image>();
    img.SetRaycastTarget(false);
    // Strips, squares and a few round dots.
    const float kind = unit(m_random);
    if (kind < 0.55f) {
        rt.SetSizeDelta(Vector2(range(14.f, 20.f), range(30.f, 44.f)));
        img.SetCornerRadius(4.f);
    } else if (kind < 0.85f) {
        const float s = range(20.f, 28.f);
        rt.SetSizeDelta(Vector2(s, s));
        img.SetCornerRadius(3.f);
    } else {
        const float s = range(16.f, 24.f);
        rt.SetSizeDelta(Vector2(s, s));
        img.SetCornerRadius(s * 0.5f);
    }
    Piece p;
    p.go = Ref<GameObject>(go);
    p.pos = pos;
    p.vel = vel;
    p.delay = delay;
    p.life = life;
    p.spin = range(-420.f, 420.f);
    p.angle = range(0.f, 360.f);
    p.flip = range(0.f, 2.f * kPi);
    p.flipSpeed = range(6.f, 12.f);
    p.sway = range(40.f, 90.f);
    p.color = colors[static_cast<size_t>(unit(m_random) * static_cast<float>(colors.size())) % colors.size()];
    img.SetColor(Color(p.color.r, p.color.g, p.color.b, 0.f));
    rt.SetAnchoredPosition(pos);
    m_pieces.push_back(p);
}

void WinCelebration::Update() {
    if (m_playPending) {
        auto* rt = dynamic_cast<RectTransform*>(&transform());
        if (rt && (rt->rect().width <= 0.f || rt->rect().height <= 0.f)) return;
        m_playPending = false;
        Play();
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    bool any = false;
    for (Piece& p : m_pieces) {
        GameObject* go = p.go.Get();
        if (!go) continue;
        any = true;
        if (p.delay > 0.f) {
            p.delay -= dt;
            continue;
        }
        p.age += dt;
        if (p.age >= p.life) {
            Destroy(*go);
            p.go.Reset();
            continue;
        }
        p.vel.y += m_gravity * dt;
        p.vel *= std::max(0.f, 1.f - kDrag * dt);
        if (p.vel.y < kFallCap) p.vel.y = kFallCap;
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
        p.flip += p.flipSpeed * dt;
        auto* rt = dynamic_cast<RectTransform*>(&go->transform());
        if (!rt) continue;
        // A falling piece swings from side to side and turns over (its width shrinks and grows), as
        // paper does.
        const float swing = p.vel.y < 0.f ? std::sin(p.flip * 0.5f) * p.sway : 0.f;
        rt->SetAnchoredPosition(Vector2(p.pos.x + swing, p.pos.y));
        rt->SetLocalEulerAngles(Vector3(0.f, 0.f, p.angle));
        rt->SetLocalScale(Vector3(0.25f + 0.75f * std::abs(std::cos(p.flip)), 1.f, 1.f));
        if (auto* img = go->GetComponent<Image>()) {
            const float fade = std::clamp((p.life - p.age) / kFadeTime, 0.f, 1.f);
            img->SetColor(Color(p.color.r, p.color.g, p.color.b, fade));
        }
    }
    if (!any && !m_pieces.empty()) m_pieces.clear();
}
