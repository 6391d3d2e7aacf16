#include "puzzle/page/DotWinDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "persistence/DataManager.h"
#include "puzzle/page/ProfileAssetCount.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr const char* kModule = "DotWinDialog";
constexpr float kCoinSize = 110.f;      // canvas units, about the counter's own coin
constexpr float kCoinScatter = 150.f;   // how far around the button the coins appear
constexpr float kButtonGrowDelay = 0.6f;
constexpr float kButtonGrow = 0.5f;

// A random point of the unit disc, from the seeded generator so a run is reproducible.
Vector2 InsideUnitCircle() {
    for (;;) {
        Vector2 p{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}

}  // namespace

void DotWinDialog::Init(int level, int coin) {
    m_level = level;
    m_coinCount = coin;
    if (engine::Text* t = m_levelText.Get()) t->SetText(LocManager::t(enLanguage::KEY_LEVEL) + std::to_string(level));
    if (engine::Text* t = m_rewardCoinText.Get()) t->SetText("+" + std::to_string(coin));
}

void DotWinDialog::Show() {
    UIDialog::Show();
    if (ProfileAssetCount* counter = m_coinAssetCount.Get()) counter->gameObject().SetActive(false);

    // The star lands with a bounce, then Next grows in; it takes no press before it is there.
    if (GameObject* star = m_starObj.Get()) {
        Transform& t = star->transform();
        t.SetLocalScale(Vector3(0.f, 0.f, 1.f));
        Sequence().AppendInterval(0.2f).Append(t.DOScale(1.f, 0.4f).SetEase(Ease::OutBack, 2.f)).SetTarget(t).SetUpdate(true);
    }
    if (Button* next = m_nextBtn.Get()) {
        if (m_nextListener == 0) m_nextListener = next->onClick.Add(this, &DotWinDialog::On_ClickNextLevel);
        next->SetInteractable(false);
        Transform& t = next->transform();
        t.SetLocalScale(Vector3(0.f, 0.f, 1.f));
        Ref<Button> ref(next);
        Sequence()
            .AppendInterval(kButtonGrowDelay)
            .Append(t.DOScale(1.f, kButtonGrow).SetEase(Ease::OutBack, 2.f))
            .AppendCallback([ref] {
                if (ref) ref->SetInteractable(true);
            })
            .SetTarget(t)
            .SetUpdate(true);
    }
}

void DotWinDialog::On_ClickNextLevel() {
    if (m_nextPressed) return;
    m_nextPressed = true;
    AudioManager::Click();
    Vector3 from = transform().position();
    if (Button* next = m_nextBtn.Get()) {
        next->SetInteractable(false);
        from = next->transform().position();
        next->transform().DOScale(0.f, 0.5f).SetEase(Ease::InBack, 2.f).SetUpdate(true);
    }
    AudioManager::CoinALot();

    // The counter shows the total before the reward, so the coins can be seen bringing it.
    Vector3 to = transform().position();
    if (ProfileAssetCount* counter = m_coinAssetCount.Get()) {
        counter->gameObject().SetActive(true);
        if (AnimatedNumber* n = counter->AnimatedText()) n->SetValue(ProfileAssetCount::ShownValue() - m_coinCount);
        to = counter->transform().position();
    }
    if (Transform* target = m_coinTarget.Get()) to = target->position();

    const int count = std::min(m_coinCount, MaxFlyingCoins);
    if (count <= 0) {
        // Nothing to fly: straight on to the next level.
        m_flying = 0;
        CoinLanded(-1, 0);
        return;
    }
    m_flying = count;
    for (int i = 0; i < count; ++i) FlyCoin(i, count, from, to);
}

void DotWinDialog::FlyCoin(int index, int count, Vector3 from, Vector3 to) {
    GameObject& coin = GameObject::Create("Coin", &transform());
    auto& rt = coin.AddComponent<RectTransform>();
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetSizeDelta({kCoinSize, kCoinSize});
    rt.SetLocalScale(Vector3(0.7f, 0.7f, 1.f));
    auto& img = coin.AddComponent<Image>();
    img.SetSprite(CoinSprite);
    img.SetPreserveAspect(true);
    img.SetRaycastTarget(false);
    img.SetColor(Color(1.f, 1.f, 1.f, 0.f));
    const Vector2 scatter = InsideUnitCircle() * kCoinScatter;
    const float unit = transform().lossyScale().x > 0.f ? transform().lossyScale().x : 1.f;
    rt.SetPosition(from + Vector3(scatter.x * unit, scatter.y * unit, 0.f));

    Ref<Image> imgRef(&img);
    Ref<DotWinDialog> self(this);
    auto landed = std::make_shared<bool>(false);
    Sequence()
        .AppendInterval(CoinInterval * static_cast<float>(index))
        .Append(rt.DOMove(to, CoinFlight).SetEase(Ease::InBack, 1.2f))
        .Join(DOTween::ToAlpha([imgRef] { return imgRef ? imgRef->color() : Color::White(); },
                               [imgRef](Color c) {
                                   if (imgRef) imgRef->SetColor(c);
                               },
                               1.f, 0.2f))
        .Join(rt.DOScale(1.f, CoinFlight).SetEase(Ease::InBack, 1.2f))
        .AppendCallback([self, landed, coinRef = Ref<GameObject>(&coin), index, count] {
            *landed = true;
            if (coinRef) Destroy(*coinRef);
            if (self) self->CoinLanded(index, count);
        })
        .OnKill([landed] {
            if (!*landed) DebugLog::LogWarning("Coin Obj has been destroyed", kModule);
        })
        .SetTarget(rt)
        .SetUpdate(true);
}

void DotWinDialog::CoinLanded(int index, int count) {
    if (index >= 0) {
        --m_flying;
        ++m_landed;
        AudioManager::Coin();
        if (ProfileAssetCount* counter = m_coinAssetCount.Get()) {
            Transform& t = counter->transform();
            DOTween::Kill(t, true);
            t.DOPunchScale(Vector3(0.15f, 0.15f, 0.f), 0.25f, 4).SetUpdate(true);
        }
        // The first coin in starts the count; the rest arrive while the number climbs.
        if (index == 0) EventBus::ProfileChange.Invoke();
    }
    if (index != count - 1) return;
    Ref<DotWinDialog> self(this);
    DOVirtual::DelayedCall(NextLevelDelay, [self] {
        if (!self) return;
        const int next = DataManager::Instance().GetProfile().level;
        EventBus::NewGame.Invoke(0, next);
        if (self) self->Close();
    });
}

void DotWinDialog::OnDestroy() {
    if (Button* next = m_nextBtn.Get(); next && m_nextListener) next->onClick.Remove(m_nextListener);
    m_nextListener = 0;
    UIDialog::OnDestroy();
}
