/*
 * Draws the daily gift entry of the hub and opens the gift dialog from it. Init brings the cycle
 * up to date before the first drawing. CheckPopup notes in m_hasPopup whether the introduction is
 * due and Popup uses that note up, so CheckPopup has to run first. A tap and the introduction both
 * end in OpenDialog.
 */
#include "meta/gift/DailyGiftEntry.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "meta/MetaText.h"
#include "meta/gift/DailyGift.h"
#include "meta/gift/DailyGiftDialog.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "shell/managers/Timer.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <utility>

using namespace engine;

void DailyGiftEntry::Awake() {
    m_timeCountDown = true;
}

void DailyGiftEntry::Init() {
    if (DataManager::Instance().GetProfile().level >= DailyGift::OpenLevel) DailyGift::CheckReset(false);
    RefreshDisplay();
}

void DailyGiftEntry::RefreshDisplay() {
    if (DataManager::Instance().GetProfile().level < DailyGift::OpenLevel) {
        gameObject().SetActive(false);
        return;
    }
    const bool claimable = DailyGift::IsClaimable();
    if (GameObject* tip = m_tip.Get()) tip->SetActive(claimable);
    if (GameObject* get = m_getMarker.Get()) get->SetActive(claimable);
    if (claimable) MetaText::Caption(m_text, enLanguage::KEY_DAILY_GIFT);
    else MetaText::Line(m_text, Timer::DurationToString(DailyGift::SecondsToMidnight(Timer::Now())));
}

bool DailyGiftEntry::CheckPopup() {
    m_hasPopup = DailyGift::PopupDue(DataManager::Instance().GetProfile().level);
    return m_hasPopup;
}

void DailyGiftEntry::Popup(std::function<void()> callback) {
    if (!m_hasPopup) {
        // The callback runs even with nothing to show, because the caller may be waiting for it
        // before it goes on.
        if (callback) callback();
        return;
    }
    m_hasPopup = false;
    // Stored before the dialog opens, so the introduction is offered once even if the dialog
    // cannot be made.
    PrefStore::Instance().SetInt(DailyGift::TipKey(), 1);
    OpenDialog(std::move(callback));
}

void DailyGiftEntry::OpenDialog(std::function<void()> onClose) {
    // A hub left open over midnight: the cycle may have run out since the entry started.
    if (DataManager::Instance().GetProfile().level >= DailyGift::OpenLevel) DailyGift::CheckReset(false);
    GameObject* go = UIPage::CreateFromPrefab(DailyGiftDialog::TemplateName, true);
    DailyGiftDialog* dlg = go ? go->GetComponent<DailyGiftDialog>() : nullptr;
    if (!dlg) {
        if (go) engine::Destroy(*go);
        // A failed opening counts as closed at once; otherwise a waiting popup queue would not
        // move on.
        if (onClose) onClose();
        return;
    }
    if (onClose) dlg->SetCloseCallback(std::move(onClose));
    dlg->Popup();
}

void DailyGiftEntry::On_Click() {
    UISound::Click();
    OpenDialog({});
}
