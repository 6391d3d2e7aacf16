#include "ui/CounterChestEntry.h"

#include "engine/core/GameObject.h"
#include "persistence/PrefStore.h"

#include <utility>

void CounterChestEntry::Init() {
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
    ChestEntry::OnDestroy();
}
