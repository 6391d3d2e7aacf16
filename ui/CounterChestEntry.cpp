/*
 * Keeps a counter with a progress bar and a chest in step with awards. Init reads the stored
 * delta, the amount won but not yet shown, and puts the bar where it stood before it;
 * CheckDeltaAnimation then flies that amount in, and each landing steps the bar up. CheckPopup
 * judges from the counts whether a chest is due and stores the answer for Popup, so it has to run
 * first. Popup then opens the chest page, while ClaimDeltaReward claims without one. m_deltaCount,
 * m_claimable and m_claimed carry the state between these calls.
 */
#include "ui/CounterChestEntry.h"

#include "config/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "engine/ui/Canvas.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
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
    // The event carries awards of any item, so the entry picks out its own.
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
    // The counters and the callback live on the heap because the landing handlers run after this
    // function has returned.
    auto remaining = std::make_shared<int>(n);
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    // The bar starts from where it stood before these arrived and steps up with each arrival.
    int last = GetCurrentCount() - n;
    // A negative start means the counter wrapped past a full bar: a current count of 2 after 5
    // arrivals, with a full count of 10, gives -3, so the bar starts at 7.
    if (last < 0) last += GetFullCount();
    auto landed = std::make_shared<int>(0);
    if (m_enableProgress) UpdateProgress(last, false);
    const bool canvas = ParticleEffect::UnderCanvas(transform());
    for (int i = 0; i < n; ++i) {
        FlyItem* item = canvas ? FlyItem::CreateUIItem() : FlyItem::Create(nullptr, FlyItem::WorldTemplate);
        if (!item) {
            // An item that could not be created is counted off at once. If that was the last one
            // open, the callback runs before FlyAward returns.
            if (--*remaining == 0 && *done) (*done)();
            continue;
        }
        item->Init(m_sprite, fromPos);
        item->Show(canvas ? 1.f : 3.f, 0.5f);
        // Each item waits one interval longer than the one before, so they arrive one after
        // another.
        item->AppendInterval(FlyInterval * static_cast<float>(i));
        item->AddTrail(FlyItem::TrailTemplate);
        item->FlyTo(transform().position(), [self, remaining, done, landed, last] {
            // A flight whose entry went in between lands without its effects.
            if (CounterChestEntry* e = self.Get()) {
                e->LandEffect();
                ++*landed;
                // From a start of 7 with a full count of 10, the third landing fills the bar and
                // marks the chest claimable; the fourth and fifth pass 11 and 12, which also count
                // as full.
                if (e->m_enableProgress) e->UpdateProgress(last + *landed, false);
            }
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
    // Without a delta flight or a stored name the delta is zero, and GetLastCount then equals the
    // current count.
    m_deltaCount = (m_enableDeltaFly && !m_deltaName.empty()) ? PrefStore::Instance().GetInt(m_deltaName, 0) : 0;
    m_claimable = false;
    m_claimed = false;
    if (m_enableProgress) UpdateProgress(GetLastCount(), false);
    // UpdateProgress marks the chest claimable when the count it is given fills the bar, so both
    // flags are cleared again before the chest is drawn.
    m_claimable = false;
    m_claimed = false;
    RefreshBoxStatus();
    RefreshDisplay();
}

// The count before the delta arrived, with a wrap undone: a current count of 1, a delta of 3 and a
// full count of 5 give -2, corrected to 3.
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
    // A count smaller than what was just won means the counter wrapped, so a chest was filled on
    // the way: 1 now after winning 3 says yes, 4 now after winning 3 says no. Equal numbers mean
    // it started from zero without wrapping.
    m_claimable = GetCurrentCount() < m_deltaCount;
    return m_claimable && !m_claimed;
}

void CounterChestEntry::SetChestClaimable(bool value) {
    m_claimable = value;
    // Each of the two setters clears the other's flag, so neither leaves the chest both claimable
    // and claimed.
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
    // With no popup to open the delta counts as shown and is dropped, so the next Init does not
    // read it again.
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
        // Once the chest is marked claimed IsClaimable answers false, so the call from OnDestroy
        // does not claim the same chest a second time.
        SetChestClaimed(true);
    }
    if (!m_deltaName.empty()) PrefStore::Instance().SetInt(m_deltaName, 0);
}

void CounterChestEntry::OnDestroy() {
    // A chest still due when the entry goes is claimed quietly here, provided the object is still
    // active in the hierarchy.
    ClaimDeltaReward();
    StopIdleJump();
    StopReceiving();
    ChestEntry::OnDestroy();
}

void CounterChestEntry::SetChestPages(ChestPageOpener opener, ChestQuietClaimer claimer) {
    s_openChest = std::move(opener);
    s_quietClaim = std::move(claimer);
}

// An unfinished count is mapped into the range from 0.05 up to 0.95, so an empty bar still shows a
// sliver and an unfinished one stops short of the end: 0 of 10 gives 0.05, 5 gives 0.5 and 9 gives
// 0.86. A full count of zero with a count of zero returns 1 and does not divide.
float CounterChestEntry::ProgressFill(int count, int full) {
    if (count < full) return static_cast<float>(count) / static_cast<float>(full) * 0.9f + 0.05f;
    return 1.f;
}

// The callback runs on every path: at once when there is no bar or no animation, otherwise when
// the tween completes.
void CounterChestEntry::UpdateProgress(int count, bool animate, std::function<void()> callback) {
    Image* bar = m_progressImg.Get();
    if (!bar) {
        if (callback) callback();
        return;
    }
    // An earlier full bar may have switched the sprite, so the normal one is put back first.
    if (!m_progressSprite.empty()) bar->SetSprite(m_progressSprite);
    const int full = GetFullCount();
    Ref<Image> barRef(*bar);
    auto fillTween = [barRef](float to) {
        return DOTween::To([barRef] { return barRef ? barRef->fillAmount() : 0.f; },
                           [barRef](float f) {
                               if (barRef) barRef->SetFillAmount(f);
                           },
                           to, ProgressSeconds)
            .SetTarget(barRef);
    };
    if (count < full) {
        const float fill = ProgressFill(count, full);
        if (!animate) {
            bar->SetFillAmount(fill);
            if (callback) callback();
            return;
        }
        fillTween(fill).OnComplete(std::move(callback));
        return;
    }
    if (!animate) {
        bar->SetFillAmount(1.f);
        if (!m_progressFullSprite.empty()) bar->SetSprite(m_progressFullSprite);
        // Filling the bar does more than draw it: it also makes the chest claimable and clears the
        // claimed mark.
        SetChestClaimable(true);
        if (callback) callback();
        return;
    }
    Ref<CounterChestEntry> self(this);
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    // The tween stops at 0.95, the top of the unfinished range, and the full sprite, if one is
    // set, takes over from there.
    fillTween(0.95f).OnComplete([self, done] {
        if (CounterChestEntry* e = self.Get()) {
            if (Image* b = e->m_progressImg.Get(); b && !e->m_progressFullSprite.empty()) b->SetSprite(e->m_progressFullSprite);
            UISound::Play("gem");
            Transform* marker = e->m_getMarker.Get();
            ParticleEffect::HitGlow((marker ? *marker : e->transform()).position(), &e->EffectParent());
            e->SetChestClaimable(true);
        }
        if (*done) (*done)();
    });
}

void CounterChestEntry::RefreshProgress() { UpdateProgress(GetCurrentCount(), false); }

void CounterChestEntry::RefreshBoxStatus() {
    const bool active = m_claimable && !m_claimed;
    if (GameObject* tip = m_tipObj.Get()) tip->SetActive(active);
    if (GameObject* tick = m_claimedObj.Get()) tick->SetActive(m_claimed);
    if (Button* button = m_button.Get()) button->SetInteractable(m_claimable);
    AnimationPlayer* chest = m_chestAnim.Get();
    if (!chest) return;
    // The old loop is stopped first, so repeated refreshes do not leave two coroutines driving the
    // same player.
    StopIdleJump();
    if (active) {
        chest->Play(WaitClip);
    } else if (isActiveAndEnabled()) {
        // Refreshed while its page is still hidden, it starts jumping when it is shown (OnEnable).
        m_idleJump = StartCoroutine(IdleJump());
    }
}

void CounterChestEntry::StopIdleJump() {
    if (m_idleJump.IsValid()) StopCoroutine(m_idleJump);
    m_idleJump = {};
}

engine::Coroutine CounterChestEntry::IdleJump() {
    // The chest's own player may start its clip when it wakes: the rest pose wins after a frame.
    co_await Wait::Frame();
    if (AnimationPlayer* chest = m_chestAnim.Get(); chest && chest->currentClip() == WaitClip) {
        chest->Sample(0.f);
        chest->Stop();
    }
    while (true) {
        // The wait is drawn anew each round, which keeps several chests from jumping in step.
        co_await Wait::Seconds(static_cast<float>(Random::Range(4, 7)));
        // The player is fetched again after each wait because it may have gone meanwhile; without
        // it or its clip the loop ends.
        AnimationPlayer* chest = m_chestAnim.Get();
        if (!chest) co_return;
        const AnimationClip* clip = chest->FindClip(WaitClip);
        if (!clip) co_return;
        chest->Play(WaitClip);
        co_await Wait::Seconds(clip->length);
        if (AnimationPlayer* c = m_chestAnim.Get()) {
            // Sampling at zero returns the chest to the clip's first pose before the player stops.
            c->Sample(0.f);
            c->Stop();
        }
    }
}

void CounterChestEntry::OpenChestPopup(std::function<void()> callback) {
    if (!s_openChest) {
        DebugLog::LogWarning("no chest page to open chest " + std::to_string(m_chestId), "CounterChestEntry");
        // With no page to open, the delta is still cleared and the callback still runs, so the
        // caller's sequence goes on.
        ClearDelta();
        if (callback) callback();
        return;
    }
    Vector3 from = transform().position();
    float scale = 1.f;
    if (AnimationPlayer* chest = m_chestAnim.Get()) {
        from = chest->transform().position();
        // The chest's width as the canvas sees it: the page's chest starts at the same size.
        float canvasScale = 1.f;
        if (Canvas* canvas = gameObject().GetComponentInParent<Canvas>(); canvas && canvas->rootCanvas()) {
            canvasScale = canvas->rootCanvas()->transform().lossyScale().x;
        }
        // A chest with a world scale of 0.02 on a canvas at 0.01 gives 2. A canvas scale of zero
        // leaves the scale at 1.
        if (canvasScale > 0.f) scale = chest->transform().lossyScale().x / canvasScale;
    }
    Ref<CounterChestEntry> self(this);
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    // The opener receives two callbacks: the first settles this entry if it still exists, and the
    // second runs the caller's callback after a further second, whether or not the entry is still
    // there.
    s_openChest(m_chestId, from, scale,
                [self] {
                    if (CounterChestEntry* e = self.Get()) {
                        e->ClearDelta();
                        e->UpdateProgress(e->GetCurrentCount(), true);
                        e->SetChestClaimed(true);
                    }
                },
                [done] {
                    DOVirtual::DelayedCall(1.f, [done] {
                        if (*done) (*done)();
                    });
                });
}

void CounterChestEntry::QuietClaim() {
    if (s_quietClaim) s_quietClaim(m_chestId);
    else DebugLog::LogWarning("no chest page to claim chest " + std::to_string(m_chestId), "CounterChestEntry");
}
