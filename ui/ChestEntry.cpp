#include "ui/ChestEntry.h"

#include "config/LocManager.h"
#include "shell/EventBus.h"
#include "ui/UISound.h"

#include <utility>

void ChestEntry::OnEnable() {
    if (!m_listening) {
        LocManager::onLangChanged.Add(this, &ChestEntry::OnLangChanged);
        m_listening = true;
    }
    if (m_timeCountDown && !m_ticking) {
        EventBus::TimeTick.Add(this, &ChestEntry::OnTick);
        m_ticking = true;
    }
    Init();
}

void ChestEntry::StopListening() {
    if (m_listening) LocManager::onLangChanged.Remove(this, &ChestEntry::OnLangChanged);
    if (m_ticking) EventBus::TimeTick.Remove(this, &ChestEntry::OnTick);
    m_listening = m_ticking = false;
}

void ChestEntry::OnDisable() { StopListening(); }

void ChestEntry::OnDestroy() { StopListening(); }

void ChestEntry::CheckDeltaAnimation(std::function<void()> callback) {
    if (callback) callback();
}

void ChestEntry::Popup(std::function<void()> callback) {
    if (callback) callback();
}

void ChestEntry::On_Click() { UISound::Click(); }
