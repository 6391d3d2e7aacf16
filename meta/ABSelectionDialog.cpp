/*
 * Shows which of two stored groups this installation is in and flips it on a tap. LocalSettings
 * holds the flag and the dialog keeps no copy, so the new value has to be stored before
 * RefreshDisplay reads it back for the label. The notice and the delayed quit both take QuitDelay.
 */
#include "meta/ABSelectionDialog.h"

#include "engine/core/GameObject.h"
#include "persistence/LocalSettings.h"
#include "shell/BuildSystemConfig.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"
#include "ui/MessageTips.h"

using namespace engine;

std::string ABSelectionDialog::VersionName() { return LocalSettings::ABTestGroupB() ? "version B" : "version A"; }

std::string ABSelectionDialog::SwitchNotice(bool groupB) {
    return std::string("已切换成版本") + (groupB ? "B" : "A") + " 请重启游戏生效";
}

void ABSelectionDialog::Awake() {
    UIDialog::Awake();
    // A non-zero id marks the handler as added; a second one would flip the group twice per tap.
    if (Button* b = m_switchBtn.Get(); b && !m_switchListener)
        m_switchListener = b->onClick.Add(this, &ABSelectionDialog::OnSwitchClick);
}

void ABSelectionDialog::OnDestroy() {
    if (Button* b = m_switchBtn.Get(); b && m_switchListener) b->onClick.Remove(m_switchListener);
    m_switchListener = 0;
    UIDialog::OnDestroy();
}

void ABSelectionDialog::Show() {
    if (!BuildSystemConfig::IsTestToolsOn()) {
        Close();
        return;
    }
    UIDialog::Show();
    SetText("A / B", "");
    RefreshDisplay();
}

void ABSelectionDialog::RefreshDisplay() {
    if (Text* t = m_versionText.Get()) t->SetText(VersionName());
    if (Text* t = m_switchText.Get()) t->SetText("SWITCH");
}

void ABSelectionDialog::OnSwitchClick() {
    AudioManager::Click();
    const bool groupB = !LocalSettings::ABTestGroupB();
    LocalSettings::SetABTestGroupB(groupB);
    RefreshDisplay();
    MessageTips::Show(SwitchNotice(groupB), Color::White(), 0.f, QuitDelay);
    // Drops the quit of an earlier tap, so taps at 0 s and 3 s end the program at 8 s, not at 5 s.
    m_quit.Kill();
    // The quit outlives the dialog: the player may close it in the meantime.
    m_quit = DOVirtual::DelayedCall(QuitDelay, [] {
        DebugLog::Log("quitting for the A/B switch", "ABSelectionDialog");
        if (QuitApplication) QuitApplication();
    });
}

void ABSelectionDialog::Quit() {
    if (QuitApplication) QuitApplication();
}
