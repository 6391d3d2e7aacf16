/*
 * Keeps the challenge's saved state and presents it as a row of chests along a progress bar. The
 * static functions are the one route to that state: GetStatus parses it afresh together with the
 * held item count, SaveStatus writes it, and InitTargets starts a new round. RefreshDisplay
 * derives the chests, texts and positions from it, so code that changes the state calls it
 * afterwards. A tap goes from the chest button through its claim action to On_ClickChest, which
 * opens the chest page and records the claim when that page reports back.
 */
#include "meta/challenge/ChallengeDialog.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/ui/RectTransform.h"
#include "meta/MetaText.h"
#include "meta/challenge/ChestPages.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/PropsManager.h"
#include "shell/DebugLog.h"
#include "shell/managers/Timer.h"
#include "ui/UISound.h"

#include <algorithm>

using namespace engine;

// ---------------------------------------------------------------------------------------------------
// The chest button

void ChallengeChest::Awake() {
    if (m_button && m_clickId == 0) m_clickId = m_button->onClick.Add(this, &ChallengeChest::On_Click);
}

void ChallengeChest::OnDestroy() {
    if (m_button && m_clickId != 0) m_button->onClick.Remove(m_clickId);
    m_clickId = 0;
}

// Sets the two marks from the flags: claimable and not yet claimed shows the get mark, claimable
// and claimed shows the tick, and a chest not reached shows neither.
void ChallengeChest::SetClaim(bool claimable, bool claimed) {
    m_claimable = claimable;
    m_claimed = claimed;
    if (m_getObj) m_getObj->SetActive(claimable && !claimed);
    if (m_tickObj) m_tickObj->SetActive(claimable && claimed);
}

void ChallengeChest::On_Click() {
    if (!m_claimable) {
        DebugLog::Log("this chest can't be claimed", LogModule);
        return;
    }
    if (m_claimed) {
        DebugLog::Log("this chest has been claimed", LogModule);
        return;
    }
    // The action is set by the dialog's RefreshDisplay; until then a tap on a claimable chest does
    // nothing.
    if (m_claimAction) m_claimAction();
}

// ---------------------------------------------------------------------------------------------------
// The challenge's state

std::pair<ChallengeStatus, int> ChallengeDialog::GetStatus() {
    // Parsed on each call, so the returned status is a copy: changes to it are lost unless they go
    // through SaveStatus.
    ChallengeStatus status = ChallengeStatus::Parse(LocalSettings::ChallengeStatus());
    return {status, PropsManager::Count(status.propsId)};
}

void ChallengeDialog::SaveStatus(const ChallengeStatus& status) { LocalSettings::SetChallengeStatus(status.ToString()); }

// Starts a new round: clears the pending delta, restarts the clock, writes three unclaimed targets
// and empties the stock of the challenge's item. The item id carries over from the old status.
// Knots beyond the last target are dropped with the rest.
void ChallengeDialog::InitTargets(int count1, int count2, int count3) {
    PrefStore::Instance().SetInt(DeltaKey, 0);
    Timer::Save(enTimer::ChallengeStartTime, Timer::Now());
    ChallengeStatus status = GetStatus().first;
    status.targets = {ItemCount(0, count1), ItemCount(0, count2), ItemCount(0, count3)};
    SaveStatus(status);
    DataManager& data = DataManager::Instance();
    GamePropsMap& stock = data.GetGameProps(PropsManager::MainGameId);
    stock[status.propsId] = 0;
    data.SaveGameProps(PropsManager::MainGameId, stock);
    DebugLog::Log("a new challenge: " + status.ToString(), LogModule);
}

void ChallengeDialog::AddCurrentCount(int n) { PropsManager::Add(GetStatus().first.propsId, n); }

// ---------------------------------------------------------------------------------------------------
// The dialog

float ChallengeDialog::ChestX(int target, int lastTarget, float lastChestX) {
    // Without a positive last target there is no scale to divide by, so the chest goes to the end
    // position.
    if (lastTarget <= 0) return lastChestX;
    // Spreads the chests from x = 10 to the last chest's place. With that place at 510 and a last
    // target of 100, a target of 20 lands at 0.2 * 500 + 10 = 110, and the last one at 510 again,
    // so repeated refreshes do not shift it.
    return static_cast<float>(target) / static_cast<float>(lastTarget) * (lastChestX - 10.f) + 10.f;
}

void ChallengeDialog::Awake() {
    UIDialog::Awake();
    // The template places the last chest at the bar's end: every chest is placed relative to it.
    if (!m_chests.empty() && m_chests.back()) {
        // Must be read before RefreshDisplay moves any chest, because all positions are worked out
        // from this value.
        if (auto* rt = dynamic_cast<RectTransform*>(&m_chests.back()->transform())) m_lastChestX = rt->anchoredPosition().x;
    }
}

void ChallengeDialog::Show() {
    UIDialog::Show();
    const auto [status, current] = GetStatus();
    if (m_slider) {
        const int last = status.LastTarget();
        // Capped at 1, since the held count can pass the last target; with no targets the bar
        // stays empty.
        const float to = last > 0 ? std::min(1.f, static_cast<float>(current) / static_cast<float>(last)) : 0.f;
        // The tween works on its own Ref, so it stays harmless if the slider is destroyed during
        // the 0.3 s.
        Ref<Slider> slider = m_slider;
        slider->SetValue(0.f);
        DOTween::To([slider] { return slider ? slider->value() : 0.f; },
           [slider](float v) {
               if (slider) slider->SetValue(v);
           },
           to, 0.3f)
            .SetEase(Ease::OutBack, 2.f)
            .SetTarget(m_slider->gameObject());
    }
    if (m_itemImage) {
        Transform& t = m_itemImage->transform();
        t.SetLocalScale(Vector3(0.f, 0.f, 1.f));
        t.DOScale(Vector3(1.f, 1.f, 1.f), 0.2f).SetDelay(0.1f).SetEase(Ease::OutBack, 2.f);
    }
    RefreshDisplay();
}

void ChallengeDialog::RefreshDisplay() {
    const auto [status, current] = GetStatus();
    const int last = status.LastTarget();
    int remaining = 0;
    for (size_t i = 0; i < m_chests.size(); ++i) {
        ChallengeChest* chest = m_chests[i].Get();
        if (!chest) continue;
        const bool present = i < status.targets.size();
        // The template may hold more chests than the status has targets; the surplus ones are
        // hidden.
        chest->gameObject().SetActive(present);
        if (!present) continue;
        const int index = static_cast<int>(i);
        // The Ref keeps a late tap from reaching a destroyed dialog, and the index is copied so
        // each chest reports its own place.
        chest->SetClaimAction([self = Ref<ChallengeDialog>(this), index] {
            if (self) self->On_ClickChest(index);
        });
        const int target = status.Target(i);
        if (chest->m_targetText) chest->m_targetText->SetText(std::to_string(target));
        if (current < target) {
            chest->SetClaim(false, false);
            // Keeps the distance to the first target not yet reached: with 25 held and targets 20,
            // 50 and 100 it is 25. Zero is left to mean that no target lies ahead.
            if (remaining == 0) remaining = target - current;
        } else {
            chest->SetClaim(true, status.IsClaimed(i));
        }
        if (auto* rt = dynamic_cast<RectTransform*>(&chest->transform())) {
            Vector2 p = rt->anchoredPosition();
            p.x = ChestX(target, last, m_lastChestX);
            rt->SetAnchoredPosition(p);
        }
    }

    const std::optional<GamePropsItem> row = NumericManager::Instance().GetGamePropsItem(status.propsId);
    if (m_itemImage && row && !row->mSprite.empty()) m_itemImage->SetSprite("Sprite/" + row->mSprite);
    LocManager& loc = LocManager::Instance();
    // Uses the localised name, then the row's plain name, and an empty string when the item has no
    // row.
    const std::string itemName = row ? loc.GetRawText(row->mLocName).value_or(row->mName) : std::string();
    if (m_titlebar && m_titlebar->m_title) {
        MetaText::Caption(m_titlebar->m_title, itemName + " " + loc.GetRawText(enLanguage::KEY_CHALLENGE).value_or("Challenge"));
    }
    // Both lines as written: the item's name keeps its own case inside the sentence.
    if (remaining == 0) {
        MetaText::Line(m_text, loc.GetRawText(enLanguage::KEY_ALL_CHESTS_CLAIMED).value_or(""));
    } else {
        MetaText::Line(m_text, LocManager::Format(loc.GetRawText(enLanguage::KEY_COLLECT_TO_UNLOCK).value_or("{1} × {0}"), remaining, itemName));
    }
    if (m_countText) m_countText->SetText(std::to_string(current) + " / " + std::to_string(last));
}

void ChallengeDialog::On_ClickChest(int index) {
    if (index < 0 || index >= static_cast<int>(m_chests.size())) return;
    // The stored state decides, not the flags on the button, which may date from an earlier
    // refresh.
    auto [status, current] = GetStatus();
    if (index >= static_cast<int>(status.targets.size())) return;
    ChallengeChest* chest = m_chests[static_cast<size_t>(index)].Get();
    if (!chest) return;
    const size_t i = static_cast<size_t>(index);
    const bool last = i + 1 == status.targets.size();
    // The target must be reached, the chest unclaimed and its id positive; otherwise the tap
    // changes nothing.
    if (current >= status.Target(i) && !status.IsClaimed(i) && chest->ChestId() > 0) {
        Ref<ChallengeDialog> self(this);
        Ref<ChallengeChest> chestRef(chest);
        // Identifies the round this tap belongs to. It must be taken before InitTargets below
        // saves a new start time.
        const nrbf::DateTime startedAt = Timer::Get(enTimer::ChallengeStartTime);
        auto onClaim = [self, chestRef, i, startedAt] {
            // Shows the tick at once. The refresh at the end then redraws from the saved status,
            // which after a restart takes the tick away again.
            if (ChallengeChest* c = chestRef.Get()) c->SetClaim(true, true);
            // The last chest restarted the challenge when it was tapped: its claim is paid by the chest
            // page and the new challenge stays as it is (marking the old status would bring back the
            // targets just finished).
            if (Timer::Get(enTimer::ChallengeStartTime) == startedAt) {
                // Reads the status again instead of using the one from the tap, so a claim saved
                // while the chest page was open is not overwritten.
                ChallengeStatus now = GetStatus().first;
                if (i < now.targets.size()) {
                    // An id of 1 marks the target as claimed; InitTargets writes 0 for a fresh
                    // one.
                    now.targets[i].id = 1;
                    SaveStatus(now);
                }
            }
            if (self) self->RefreshDisplay();
        };
        ChestPages::OpenChest(chest->ChestId(), chest->transform().position(), 1.f, onClaim, {});
        // Only a last chest that really opens ends the challenge: a stray call for a chest not
        // reached yet must not throw the player's knots away.
        if (last) {
            InitTargets();
            RefreshDisplay();
        }
    }
}
