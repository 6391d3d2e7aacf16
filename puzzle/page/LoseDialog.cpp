/*
 * Answers a lost level with one of two events: NewGame for a retry, NextGame for a paid skip.
 * SetLevel and SetNextLevelCost supply the numbers the answers use, so both belong before the
 * player can tap. Once a skip is paid, m_paid turns away both buttons while NextGame is still
 * pending.
 */
#include "puzzle/page/LoseDialog.h"

#include "engine/core/GameObject.h"
#include "persistence/DataManager.h"
#include "puzzle/page/LevelDialogText.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"
#include "ui/MessageBox.h"

#include <string>

using namespace engine;

void LoseDialog::Awake() {
    UIDialog::Awake();
    // A listener id of 0 means not subscribed, so a repeated Awake cannot add the handler twice.
    if (Button* b = m_retryBtn.Get(); b && !m_retryListener) m_retryListener = b->onClick.Add(this, &LoseDialog::On_ClickRetry);
    if (Button* b = m_nextWithCostBtn.Get(); b && !m_nextListener)
        m_nextListener = b->onClick.Add(this, &LoseDialog::On_ClickNextWithCost);
    LevelDialogText::Caption(m_retryText, enLanguage::KEY_RETRY);
    LevelDialogText::Caption(m_nextWithCostText, enLanguage::KEY_SKIP);
    LevelDialogText::Line(m_messageText, enLanguage::KEY_LOSE_SKIP_TEXT);
}

void LoseDialog::OnDestroy() {
    if (Button* b = m_retryBtn.Get(); b && m_retryListener) b->onClick.Remove(m_retryListener);
    if (Button* b = m_nextWithCostBtn.Get(); b && m_nextListener) b->onClick.Remove(m_nextListener);
    m_retryListener = m_nextListener = 0;
    UIDialog::OnDestroy();
}

void LoseDialog::SetLevel(int area, int level) {
    m_area = area;
    m_level = level;
    LevelDialogText::Title(*this, LevelDialogText::LevelTitle(level));
}

void LoseDialog::SetNextLevelCost(int cost) {
    m_nextCost = cost;
    if (engine::Text* t = m_costText.Get()) t->SetText(std::to_string(cost));
}

void LoseDialog::On_ClickRetry() {
    if (m_paid || IsClosing()) return;
    AudioManager::Click();
    EventBus::NewGame.Invoke(0, m_level);
    Close();
}

void LoseDialog::On_ClickNextWithCost() {
    if (m_paid || IsClosing()) return;
    AudioManager::Click();
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    // Coins never go below zero for a skip.
    if (profile.coins < m_nextCost) {
        MessageBox::NoMoreCoin();
        return;
    }
    // Set before any coins move, so a second tap cannot charge again. With 120 coins and a price
    // of 100, the profile is saved with 20.
    m_paid = true;
    AudioManager::Coin();
    profile.coins -= m_nextCost;
    data.SaveProfile(profile);
    EventBus::ProfileChange.Invoke();
    if (Button* b = m_nextWithCostBtn.Get()) b->SetInteractable(false);
    if (Button* b = m_retryBtn.Get()) b->SetInteractable(false);
    Ref<LoseDialog> self(this);
    // Copied out so the paid NextGame is still raised if the dialog is gone by then; only Close
    // needs the dialog.
    const int area = m_area, level = m_level;
    DOVirtual::DelayedCall(NextGameDelay, [self, area, level] {
        EventBus::NextGame.Invoke(area, level);
        if (self) self->Close();
    });
}
