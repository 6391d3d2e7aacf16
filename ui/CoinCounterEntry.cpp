/*
 * Shows a won amount of coins: FlyAward raises a floating text with the count, then creates up to
 * m_flyMax transparent coins scattered around the start and hands each to its own FlyCoin
 * coroutine. The coroutines run on AppTaskRunner, not on this entry, and reach the entry only
 * through a Ref. They share one Shower, which counts the coins still out, marks the first landing
 * and holds the callback. Every flight has to reach the countdown at its end, or the callback
 * never comes.
 */
#include "ui/CoinCounterEntry.h"

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "ui/AppTaskRunner.h"
#include "ui/ParticleEffect.h"
#include "ui/SpinAnimation.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <algorithm>
#include <memory>

using namespace engine;

namespace {

constexpr const char* kModule = "CoinCounterEntry";
constexpr float kFadeIn = 0.2f;
constexpr float kTextStay = 0.6f;
constexpr float kFadeOut = 0.2f;
constexpr float kTextRiseTime = 1.f;
constexpr float kShadowAlpha = 0.3f;

// Draws points in the square until one falls inside the circle, about 79 draws in 100, which
// avoids the crowding at the center that a random angle and radius would give.
Vector2 InsideUnitCircle() {
    for (;;) {
        Vector2 p{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}

Image* ImageAt(GameObject& root, std::string_view path) {
    Transform* t = root.transform().Find(path);
    return t ? t->gameObject().GetComponent<Image>() : nullptr;
}

// Getter and setter go through a Ref, so a graphic destroyed during the fade is left alone.
// SetUpdate(true) runs the tween on unscaled time, in step with the Realtime waits.
Tween FadeTo(Graphic& g, float alpha, float duration) {
    Ref<Graphic> ref(&g);
    return DOTween::ToAlpha([ref] { return ref ? ref->color() : Color::White(); },
                            [ref](Color c) {
                                if (ref) ref->SetColor(c);
                            },
                            alpha, duration)
        .SetTarget(g.gameObject())
        .SetUpdate(true);
}

Tween FadeGroup(CanvasGroup& group, float alpha, float duration) {
    Ref<CanvasGroup> ref(group);
    return DOTween::To([ref] { return ref ? ref->alpha() : 0.f; },
                       [ref](float a) {
                           if (ref) ref->SetAlpha(a);
                       },
                       alpha, duration)
        .SetTarget(group.gameObject())
        .SetUpdate(true);
}

// State shared by the coins of one award. remaining starts at the number of coins asked for,
// including those that could not be created.
struct Shower {
    int remaining = 0;
    bool firstLanded = false;
    std::function<void()> callback;
};

// The parameters are taken by value because the coroutine runs on after the call that started it
// has returned.
Coroutine FlyCoin(Ref<CounterChestEntry> entry, Ref<GameObject> coin, Vector3 target, int index,
                  std::shared_ptr<Shower> shower) {
    // Starts are staggered: coin 3 waits three intervals, coin 0 none.
    if (index > 0) co_await Wait::Realtime(CounterChestEntry::FlyInterval * static_cast<float>(index));
    if (entry) target = entry->transform().position();  // the entry may have moved meanwhile
    if (!coin || coin->IsDestroyPending()) {
        DebugLog::LogWarning("a coin went before its flight", kModule);
    } else {
        if (auto* spin = coin->GetComponent<SpinAnimation>()) spin->Play(CoinCounterEntry::CoinClip);
        Transform& t = coin->transform();
        Sequence move;
        // InBack pulls the coin back a little before it speeds to the target; the joined fades
        // begin together with the move.
        move.Append(t.DOMove(target, CoinCounterEntry::CoinFlight).SetEase(Ease::InBack));
        if (Image* pic = ImageAt(*coin, "Body/Pic")) move.Join(FadeTo(*pic, 1.f, kFadeIn));
        if (Image* shadow = ImageAt(*coin, "Body/Shadow")) move.Join(FadeTo(*shadow, kShadowAlpha, kFadeIn));
        move.SetTarget(t).SetUpdate(true);
        const bool landed = co_await move;
        // The coin is checked again because it may have been destroyed while the coroutine was
        // waiting.
        if (landed && coin && !coin->IsDestroyPending()) {
            UISound::Play("ui_coin");
            const Vector3 at = entry ? entry->transform().position() : coin->transform().position();
            ParticleEffect::HitGlowSmall(at, coin->transform().parent());
            Destroy(*coin);
            if (!shower->firstLanded) {
                shower->firstLanded = true;
                EventBus::ProfileChange.Invoke();
            }
        } else {
            DebugLog::LogWarning("a coin went during its flight", kModule);
        }
    }
    // The callback comes when every coin is done, even if some went missing on the way.
    if (--shower->remaining == 0 && shower->callback) shower->callback();
}

}  // namespace

void CoinCounterEntry::FlyAward(int count, const Vector3& fromPos, std::function<void()> callback) {
    Transform& layer = EffectParent();
    // Scatter and rise are in canvas units, and the layer's world scale turns them into world
    // distances: at a scale of 0.01 a rise of 120 becomes 1.2. A scale of zero or less falls back
    // to 1.
    const float unit = layer.lossyScale().x > 0.f ? layer.lossyScale().x : 1.f;

    // "+12" where the coins were won: it rises while it fades in, stays, and fades out.
    m_lastText.Reset();
    GameObject* canvas = GameObject::Find("/Canvas");
    GameObject* text = canvas ? TryInstantiate(UIPage::LoadUIPrefab(TextTemplate), &canvas->transform()) : nullptr;
    if (!text) {
        DebugLog::LogError(std::string("no floating text ") + TextTemplate, kModule);
    } else {
        m_lastText = *text;
        Transform& t = text->transform();
        t.SetAsLastSibling();
        t.SetPosition(fromPos);
        for (engine::Text* label : text->GetComponentsInChildren<engine::Text>(true)) label->SetText("+" + std::to_string(count));
        CanvasGroup* group = text->GetComponent<CanvasGroup>();
        if (!group) group = &text->AddComponent<CanvasGroup>();
        group->SetAlpha(0.f);
        Ref<GameObject> ref(*text);
        t.DOMoveY(fromPos.y + TextRise * unit, kTextRiseTime).SetEase(Ease::OutQuad).SetUpdate(true);
        // Fade in, stay and fade out add up to 0.2 + 0.6 + 0.2 = 1 second, the length of the rise,
        // so the text is destroyed just as it stops moving.
        Sequence()
            .Append(FadeGroup(*group, 1.f, kFadeIn))
            .AppendInterval(kTextStay)
            .Append(FadeGroup(*group, 0.f, kFadeOut))
            .AppendCallback([ref] {
                if (ref) Destroy(*ref);
            })
            .SetTarget(t)
            .SetUpdate(true);
    }
    UISound::Play("coin_aLot");

    m_lastCoins.clear();
    // Only the coins are capped: with m_flyMax at 10, an award of 50 flies 10 coins while the text
    // says +50.
    const int n = std::min(count, m_flyMax);
    if (n <= 0) {
        if (callback) callback();
        return;
    }
    Template tpl = Resources::Template(CoinTemplate);
    auto shower = std::make_shared<Shower>();
    shower->remaining = n;
    shower->callback = std::move(callback);
    Ref<CounterChestEntry> self(this);
    for (int i = 0; i < n; ++i) {
        GameObject* coin = tpl ? TryInstantiate(tpl, &layer) : nullptr;
        if (coin) {
            const Vector2 p = InsideUnitCircle() * (CoinScatter * unit);
            coin->transform().SetPosition(fromPos + Vector3(p.x, p.y, 0.f));
            // Picture and shadow start invisible, so coins still waiting for their turn do not
            // show until their flight fades them in.
            if (Image* pic = ImageAt(*coin, "Body/Pic")) pic->SetColor(Color(1.f, 1.f, 1.f, 0.f));
            if (Image* shadow = ImageAt(*coin, "Body/Shadow")) shadow->SetColor(Color(0.f, 0.f, 0.f, 0.f));
            m_lastCoins.emplace_back(*coin);
        } else {
            DebugLog::LogError(std::string("no coin template ") + CoinTemplate, kModule);
            // An empty Ref takes the missing coin's place, so FlyCoin still runs for it and counts
            // it off; skipping it would leave remaining above zero.
            m_lastCoins.emplace_back();
        }
        AppTaskRunner::Run(FlyCoin(self, m_lastCoins.back(), transform().position(), i, shower));
    }
}

void CoinCounterEntry::OpenChestPopup(std::function<void()> callback) {
    // The coin counter fills no chest.
    ClearDelta();
    if (callback) callback();
}
