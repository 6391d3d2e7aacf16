/*
 * Ties the entry's subscriptions to its enabled state: OnEnable registers for language changes,
 * the clock tick if wanted and the clicks of a Button, then calls Init, and StopListening takes
 * back what was registered.
 */
#include "ui/ChestEntry.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "shell/EventBus.h"
#include "ui/UISound.h"

#include <utility>

void ChestEntry::OnEnable() {
    // The flags and the click id keep a repeated enable from registering twice, and let
    // StopListening run for both disable and destroy.
    if (!m_listening) {
        LocManager::onLangChanged.Add(this, &ChestEntry::OnLangChanged);
        m_listening = true;
    }
    if (m_timeCountDown && !m_ticking) {
        EventBus::TimeTick.Add(this, &ChestEntry::OnTick);
        m_ticking = true;
    }
    if (m_clickId == 0) {
        if (auto* button = gameObject().GetComponent<engine::Button>()) {
            engine::Ref<ChestEntry> self(this);
            m_clickId = button->onClick.Add([self] {
                if (ChestEntry* e = self.Get()) e->OnEntryButton();
            });
        }
    }
    Init();
}

void ChestEntry::StopListening() {
    if (m_listening) LocManager::onLangChanged.Remove(this, &ChestEntry::OnLangChanged);
    if (m_ticking) EventBus::TimeTick.Remove(this, &ChestEntry::OnTick);
    m_listening = m_ticking = false;
    if (m_clickId != 0) {
        if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Remove(m_clickId);
        m_clickId = 0;
    }
}

void ChestEntry::OnDisable() { StopListening(); }

void ChestEntry::OnDestroy() { StopListening(); }

void ChestEntry::CheckDeltaAnimation(std::function<void()> callback) {
    // With nothing to animate the callback still has to run, or a caller waiting for it would
    // never go on.
    if (callback) callback();
}

void ChestEntry::Popup(std::function<void()> callback) {
    if (callback) callback();
}

void ChestEntry::On_Click() { UISound::Click(); }
