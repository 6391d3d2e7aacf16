/*
 * Keeps one click listener on the Continue button from Awake to OnDestroy and turns a click into a
 * NewGame event. SetLevel comes first: without it the click would ask for area 0, level 1.
 */
#include "puzzle/page/WinDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "puzzle/page/LevelDialogText.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"

using namespace engine;

void WinDialog::Awake() {
    UIDialog::Awake();
    if (Button* b = m_nextBtn.Get(); b && !m_nextListener) m_nextListener = b->onClick.Add(this, &WinDialog::On_ClickNextLevel);
    LevelDialogText::Caption(m_nextText, enLanguage::KEY_CONTINUE);
    LevelDialogText::Line(m_captionText, enLanguage::KEY_LEVEL_COMPLETE);
}

void WinDialog::OnDestroy() {
    if (Button* b = m_nextBtn.Get(); b && m_nextListener) b->onClick.Remove(m_nextListener);
    m_nextListener = 0;
    UIDialog::OnDestroy();
}

void WinDialog::SetLevel(int area, int level) {
    m_area = area;
    m_level = level;
    LevelDialogText::Title(*this, LevelDialogText::LevelTitle(level));
}

void WinDialog::On_ClickNextLevel() {
    // A second click while the dialog is closing would otherwise send NewGame again.
    if (IsClosing()) return;
    AudioManager::Click();
    EventBus::NewGame.Invoke(m_area, m_level + 1);
    Close();
}


