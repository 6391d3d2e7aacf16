/*
 * Draws the challenge's progress on the hub and turns newly won knots into a flight followed by a
 * bar movement. ReadStatus caches the saved targets in m_status, while the held count is fetched
 * again on each query; SegmentOf combines the two into the current stretch. The cache must
 * therefore be read again whenever the targets may have changed: on enable, after a restart and
 * after the dialog closes. Code that waits for the entry passes callbacks, which are run even when
 * a dialog, bar or flying item cannot be made.
 */
#include "meta/challenge/ChallengeChestEntry.h"

#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "meta/challenge/ChallengeDialog.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/GameConst.h"
#include "shell/UIConst.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/Timer.h"
#include "ui/ParticleEffect.h"
#include "ui/UIItemCount.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <algorithm>
#include <memory>

using namespace engine;

// Tells the base class which preference holds the pending knots and turns on their flight and the
// countdown. The item id is a default until ReadStatus replaces it with the saved one.
ChallengeChestEntry::ChallengeChestEntry() {
    m_deltaName = ChallengeDialog::DeltaKey;
    m_enableDeltaFly = true;
    m_timeCountDown = true;
    m_itemId = ChallengeStatus::DefaultPropsId;
}

void ChallengeChestEntry::ReadStatus() {
    m_status = ChallengeDialog::GetStatus().first;
    m_itemId = m_status.propsId;
}

// The key starts with the player id, so each profile on the device gets its own first-time popup.
std::string ChallengeChestEntry::FirstTimeKey() {
    return DataManager::Instance().GetProfile().playerId.value_or("") + std::string(LocalSettings::KEY_CHALLENGE_CHEST_TIP);
}

void ChallengeChestEntry::Awake() {
    if (m_entryButton && m_clickId == 0) m_clickId = m_entryButton->onClick.Add(this, &ChallengeChestEntry::On_Click);
}

void ChallengeChestEntry::OnDestroy() {
    if (m_entryButton && m_clickId != 0) m_entryButton->onClick.Remove(m_clickId);
    m_clickId = 0;
    CounterChestEntry::OnDestroy();
}

void ChallengeChestEntry::OnEnable() {
    // Read before the base class runs, so whatever it calls here already sees the saved targets.
    ReadStatus();
    CounterChestEntry::OnEnable();
}

void ChallengeChestEntry::Init() {
    CounterChestEntry::Init();
    // Draws the bar as it stood before the pending knots, so that their flight has something to
    // add.
    UpdateBar(GetLastCount(), false);
    // The delta is kept in m_deltaCount for its flight; the preference is read.
    if (!m_deltaName.empty()) PrefStore::Instance().SetInt(m_deltaName, 0);
    RefreshDisplay();
}

int ChallengeChestEntry::GetCurrentCount() const { return ChallengeDialog::GetStatus().second; }

int ChallengeChestEntry::GetFullCount() const {
    const ChallengeStatus::Segment s = m_status.SegmentOf(GetCurrentCount());
    if (s.index < 0) DebugLog::LogError("impossible to complete all the challenges", LogModule);
    return s.full;
}

int ChallengeChestEntry::GetLastCount() const {
    const ChallengeStatus::Segment s = m_status.SegmentOf(GetCurrentCount());
    int last = s.progress - m_deltaCount;
    // A negative result means the pending knots reached back past the start of this stretch. With
    // progress 3, a delta of 5 and a base of 20, the result is 3 - 5 + 20 = 18.
    if (last < 0) last += s.base;
    return last;
}

void ChallengeChestEntry::RefreshDisplay() {
    if (DataManager::Instance().GetProfile().level < GameConst::ChallengeOpenLevel) {
        gameObject().SetActive(false);
        return;
    }
    const nrbf::DateTime now = Timer::Now();
    // A restart sets the stock to zero and saves new targets, so the cached status and the pending
    // delta must be renewed before the bar is drawn. The start time is fetched again below, so the
    // countdown already runs for the new challenge.
    if (ChallengeIsOver(Timer::Get(enTimer::ChallengeStartTime), now)) {
        ChallengeDialog::InitTargets();
        ReadStatus();
        m_deltaCount = 0;
        UpdateBar(Progress(), false);
    }
    if (m_text) m_text->SetText(Timer::DurationToString(ChallengeSecondsLeft(Timer::Get(enTimer::ChallengeStartTime), now)));
}

void ChallengeChestEntry::UpdateBar(int count, bool animate, std::function<void()> callback) {
    const int full = m_status.SegmentOf(GetCurrentCount()).full;
    // The label is clamped to the stretch: a count of 23 in a stretch of 20 reads "20 / 20".
    if (m_progressText) m_progressText->SetText(std::to_string(std::max(0, std::min(count, full))) + " / " + std::to_string(full));
    Image* bar = m_bar.Get();
    if (!bar) {
        if (callback) callback();
        return;
    }
    // Puts the ordinary picture back first, since the bar may still carry the full one from an
    // earlier call.
    if (!m_barNormal.empty()) bar->SetSprite(m_barNormal);
    // The tween can outlive the bar, so its getter and setter go through a Ref and do nothing once
    // the image is gone.
    Ref<Image> barRef(bar);
    auto fillTo = [barRef](float to, float seconds) {
        return DOTween::To([barRef] { return barRef ? barRef->fillAmount() : 0.f; },
                  [barRef](float v) {
                      if (barRef) barRef->SetFillAmount(v);
                  },
                  to, seconds)
            .SetTarget(barRef->gameObject());
    };
    if (count < full) {
        // Maps the count onto 0.05 to 0.95, so an empty stretch still shows a sliver: 5 of 20
        // gives 0.25 * 0.9 + 0.05 = 0.275.
        const float to = static_cast<float>(std::max(0, count)) / static_cast<float>(full) * 0.9f + 0.05f;
        if (animate) {
            fillTo(to, BarSeconds).OnComplete([callback] {
                if (callback) callback();
            });
            return;
        }
        bar->SetFillAmount(to);
        if (callback) callback();
        return;
    }
    Ref<ChallengeChestEntry> self(this);
    auto atFull = [self] {
        ChallengeChestEntry* e = self.Get();
        if (!e) return;
        if (e->m_bar && !e->m_barFull.empty()) e->m_bar->SetSprite(e->m_barFull);
    };
    if (animate) {
        // The full picture, sound and glow wait until the fill has ended. The callback runs even
        // if the entry has been destroyed meanwhile.
        fillTo(0.95f, BarSeconds).OnComplete([self, atFull, callback] {
            atFull();
            if (ChallengeChestEntry* e = self.Get()) {
                AudioManager::Gem();
                ParticleEffect::HitGlow(e->transform().position(), &e->EffectParent());
            }
            if (callback) callback();
        });
        return;
    }
    bar->SetFillAmount(1.f);
    atFull();
    if (callback) callback();
}

// Decides whether the dialog should open by itself and leaves the answer in m_hasPopup, which
// Popup relies on. The entry must be visible, the level reached and this player's key still unset.
bool ChallengeChestEntry::CheckPopup() {
    m_hasPopup = gameObject().activeInHierarchy() &&
                 DataManager::Instance().GetProfile().level >= GameConst::ChallengeOpenLevel &&
                 PrefStore::Instance().GetInt(FirstTimeKey(), 0) == 0;
    return m_hasPopup;
}

void ChallengeChestEntry::Popup(std::function<void()> callback) {
    if (!m_hasPopup) {
        if (callback) callback();
        return;
    }
    m_hasPopup = false;
    // Marked as seen before the dialog is built, so the automatic popup is spent even when the
    // template is missing.
    PrefStore::Instance().SetInt(FirstTimeKey(), 1);
    GameObject* go = UIPage::CreateFromPrefab(UIConst::ChallengeDialog, true);
    auto* dialog = go ? go->GetComponent<ChallengeDialog>() : nullptr;
    if (!dialog) {
        if (callback) callback();
        return;
    }
    // The callback now waits for the dialog to close, which holds back whatever follows the popup.
    if (callback) dialog->SetCloseCallback(std::move(callback));
    dialog->Popup();
}

void ChallengeChestEntry::OpenChestPopup(std::function<void()> callback) {
    // The challenge's chests open in its dialog; the entry has none of its own.
    if (callback) callback();
}

void ChallengeChestEntry::On_Click() {
    UISound::Click();
    GameObject* go = UIPage::CreateFromPrefab(UIConst::ChallengeDialog, true);
    auto* dialog = go ? go->GetComponent<ChallengeDialog>() : nullptr;
    if (!dialog) return;
    dialog->SetCloseCallback([self = Ref<ChallengeChestEntry>(this)] {
        ChallengeChestEntry* e = self.Get();
        if (!e) return;
        // Claims or a restart inside the dialog may have changed the saved status, so the cache is
        // renewed before the bar is measured.
        e->ReadStatus();
        const int full = e->GetFullCount();
        // Below the target nothing can be claimed, so both flags are cleared. At the target the
        // flags and the bar stay as they are.
        if (e->Progress() < full) {
            e->m_claimable = false;
            e->m_claimed = false;
            e->UpdateBar(e->Progress(), true);
        }
    });
    dialog->Popup();
}

void ChallengeChestEntry::FlyAward(int count, const Vector3& fromPos, std::function<void()> callback) {
    (void)fromPos;  // the knots come up beside the entry wherever they were won
    // Taken at the start of the flight, because the count or the targets may change before the
    // item lands.
    const ChallengeStatus::Segment before = m_status.SegmentOf(GetCurrentCount());
    const bool full = before.full > 0 && before.progress >= before.full;
    UIItemCount* item = UIItemCount::Create(&EffectParent());
    if (!item) {
        UpdateBar(full ? before.full : before.progress, true, std::move(callback));
        return;
    }
    const std::optional<GamePropsItem> row = NumericManager::Instance().GetGamePropsItem(m_status.propsId);
    item->Init(row ? row->mSprite : std::string("props/golden_knot"), count);
    const bool canvas = ParticleEffect::UnderCanvas(transform());
    // Offsets are written in world units and scaled for a canvas: the item starts 2 units to the
    // right, or 200 on a canvas, and jumps 0.5 or 50 high.
    const float unit = canvas ? 100.f : 1.f;  // a world unit on a canvas of the reference size
    Transform& t = item->transform();
    t.SetPosition(transform().position() + Vector3(2.f * unit, 0.f, 0.f));
    t.SetLocalScale(Vector3(0.f, 0.f, 1.f));
    Ref<ChallengeChestEntry> self(this);
    GameObject* itemObj = &item->gameObject();
    // Shared because both the landing step and the bar's completion need the same callback.
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    const Vector3 target = transform().position();
    // The item pops up in 0.2 s, rests for 0.2 s and jumps for 0.5 s, so it lands after 0.9 s.
    Sequence()
        .Append(t.DOScale(Vector3(1.f, 1.f, 1.f), 0.2f).SetEase(Ease::OutBack, 2.f))
        .AppendInterval(0.2f)
        .Append(t.DOJump(target, 0.5f * unit, 1, 0.5f))
        .AppendCallback([self, itemObj = Ref<GameObject>(itemObj), full, before, done] {
            if (GameObject* o = itemObj.Get()) Destroy(*o);
            ChallengeChestEntry* e = self.Get();
            // With the entry gone there is no bar to move, but the caller is still told that the
            // flight is over.
            if (!e) {
                if (*done) (*done)();
                return;
            }
            ParticleEffect::HitGlow(e->transform().position(), &e->EffectParent());
            // A stretch that was full at the start keeps its full bar; otherwise the progress is
            // read at landing time.
            e->UpdateBar(full ? before.full : e->Progress(), true, [done] {
                if (*done) (*done)();
            });
        })
        .SetTarget(*itemObj);
}
