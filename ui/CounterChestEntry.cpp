#include "ui/CounterChestEntry.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "persistence/PrefStore.h"
#include "shell/EventBus.h"
#include "ui/FlyItem.h"
#include "ui/ParticleEffect.h"
#include "ui/UISound.h"

#include <algorithm>
#include <utility>

using namespace engine;

void CounterChestEntry::OnEnable() {
    if (m_enableFlyReceiver && !m_receiving) {
        EventBus::FlyAward.Add(this, &CounterChestEntry::On_FlyAward);
        m_receiving = true;
    }
    ChestEntry::OnEnable();
}

void CounterChestEntry::StopReceiving() {
    if (m_receiving) EventBus::FlyAward.Remove(this, &CounterChestEntry::On_FlyAward);
    m_receiving = false;
}

void CounterChestEntry::OnDisable() {
    StopReceiving();
    ChestEntry::OnDisable();
}

void CounterChestEntry::On_FlyAward(const ItemCount& item, const Vector3& fromPos) {
    if (item.id == m_itemId) FlyAward(item.count, fromPos, {});
}

Transform& CounterChestEntry::EffectParent() {
    // Asked each time: the layer is raised over whatever the canvas got since.
    Transform& layer = FlyItem::EffectLayerOf(transform());
    m_effectLayer = layer;
    return layer;
}

void CounterChestEntry::LandEffect() {
    ParticleEffect::HitGlow(transform().position(), &EffectParent());
    UISound::Play(m_audio.empty() ? std::string(PutItemSound) : m_audio);
}

void CounterChestEntry::FlyAward(int count, const Vector3& fromPos, std::function<void()> callback) {
    const int n = std::min(count, m_flyMax);
    if (n <= 0) {
        if (callback) callback();
        return;
    }
    Ref<CounterChestEntry> self(this);
    auto remaining = std::make_shared<int>(n);
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    const bool canvas = ParticleEffect::UnderCanvas(transform());
    for (int i = 0; i < n; ++i) {
        FlyItem* item = canvas ? FlyItem::CreateUIItem() : FlyItem::Create(nullptr, FlyItem::WorldTemplate);
        if (!item) {
            if (--*remaining == 0 && *done) (*done)();
            continue;
        }
        item->Init(m_sprite, fromPos);
        item->Show(canvas ? 1.f : 3.f, 0.5f);
        item->AppendInterval(FlyInterval * static_cast<float>(i));
        item->AddTrail(FlyItem::TrailTemplate);
        item->FlyTo(transform().position(), [self, remaining, done] {
            // A flight whose entry went in between lands without its effects.
            if (CounterChestEntry* e = self.Get()) e->LandEffect();
            if (--*remaining == 0 && *done) (*done)();
        }, 0.6f, false);
    }
}

void CounterChestEntry::CheckDeltaAnimation(std::function<void()> callback) {
    if (!gameObject().activeInHierarchy() || !m_enableDeltaFly || m_deltaCount <= 0) {
        if (callback) callback();
        return;
    }
    Vector3 origin(0.f);
    if (ParticleEffect::UnderCanvas(transform())) {
        // On a canvas the middle of the screen stands where the world's origin is over the board.
        if (Canvas* canvas = gameObject().GetComponentInParent<Canvas>(); canvas && canvas->rootCanvas()) {
            origin = canvas->rootCanvas()->transform().position();
        }
    }
    UISound::Play("show");
    FlyAward(m_deltaCount, origin, std::move(callback));
}

void CounterChestEntry::Init() {
    EffectParent();
    m_deltaCount = (m_enableDeltaFly && !m_deltaName.empty()) ? PrefStore::Instance().GetInt(m_deltaName, 0) : 0;
    m_claimable = false;
    m_claimed = false;
    RefreshBoxStatus();
    RefreshDisplay();
}

int CounterChestEntry::GetLastCount() const {
    int last = GetCurrentCount() - m_deltaCount;
    if (last < 0) last += GetFullCount();
    return last;
}

bool CounterChestEntry::IsClaimable() {
    if (m_chestId <= 0) {
        m_claimable = false;
        return false;
    }
    m_claimable = GetCurrentCount() < m_deltaCount;
    return m_claimable && !m_claimed;
}

void CounterChestEntry::SetChestClaimable(bool value) {
    m_claimable = value;
    m_claimed = false;
    RefreshBoxStatus();
}

void CounterChestEntry::SetChestClaimed(bool value) {
    m_claimed = value;
    m_claimable = false;
    RefreshBoxStatus();
}

bool CounterChestEntry::CheckPopup() {
    m_hasPopup = gameObject().activeInHierarchy() && IsClaimable();
    return m_hasPopup;
}

void CounterChestEntry::Popup(std::function<void()> callback) {
    if (m_hasPopup) {
        OpenChestPopup(std::move(callback));
        return;
    }
    ClearDelta();
    if (callback) callback();
}

void CounterChestEntry::ClearDelta() {
    m_deltaCount = 0;
    if (!m_deltaName.empty()) PrefStore::Instance().SetInt(m_deltaName, 0);
}

void CounterChestEntry::ClaimDeltaReward() {
    if (gameObject().activeInHierarchy() && IsClaimable()) {
        QuietClaim();
        SetChestClaimed(true);
    }
    if (!m_deltaName.empty()) PrefStore::Instance().SetInt(m_deltaName, 0);
}

void CounterChestEntry::OnDestroy() {
    ClaimDeltaReward();
    StopReceiving();
    ChestEntry::OnDestroy();
}
