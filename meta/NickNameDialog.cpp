/*
 * Lets the player edit a name and stores an accepted one in both the profile and the account.
 * Enabling the dialog fills the field and the texts, while Show sets the close button and the
 * callback. The OK button goes through On_OK, and only a true result closes the dialog and runs
 * the callback.
 */
#include "meta/NickNameDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "meta/MetaText.h"
#include "persistence/DataManager.h"
#include "persistence/Guid.h"
#include "shell/ClassExt.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"
#include "ui/MessageTips.h"
#include "ui/UIText.h"

using namespace engine;

// Both bounds are inclusive. By the weights in the header, one ideograph (2) is enough, one Latin
// letter (1) is not, and ten ideographs (20) just fit.
bool NickNameDialog::IsNameAccepted(std::string_view name) {
    const int weight = ClassExt::CharCount(name);
    return weight >= MinWeight && weight <= MaxWeight;
}

// An empty stored name counts as missing, so the next source is tried. The generated name is 7
// prefix characters plus 6 from a new GUID, 13 in all; it is not stored until OK accepts it.
std::string NickNameDialog::InitialName() {
    DataManager& data = DataManager::Instance();
    const AccountInfo& account = data.GetAccountInfo();
    if (account.displayName && !account.displayName->empty()) return *account.displayName;
    const PlayerProfile& profile = data.GetProfile();
    if (profile.playerName && !profile.playerName->empty()) return *profile.playerName;
    return GeneratedPrefix + Guid::NewText().substr(0, 6);
}

void NickNameDialog::Awake() {
    UIDialog::Awake();
    if (Button* b = m_okBtn.Get(); b && !m_okListener) m_okListener = b->onClick.Add(this, &NickNameDialog::On_ClickOK);
}

void NickNameDialog::OnDestroy() {
    if (Button* b = m_okBtn.Get(); b && m_okListener) b->onClick.Remove(m_okListener);
    m_okListener = 0;
    UIDialog::OnDestroy();
}

void NickNameDialog::OnEnable() {
    UIDialog::OnEnable();
    if (InputField* field = m_inputField.Get()) {
        field->SetTextWithoutNotify(InitialName());
        if (engine::Text* t = field->textComponent()) UIText::TagLanguage(*t);
    }
    RefreshTexts();
}

void NickNameDialog::RefreshTexts() {
    MetaText::Title(*this, enLanguage::KEY_NICKNAME);
    MetaText::Caption(m_okText, enLanguage::KEY_OK);
    MetaText::Line(m_tipText, LocManager::t(enLanguage::KEY_NICKNAME_TEXT));
}

void NickNameDialog::Show(bool allowClose, std::function<void()> action) {
    Popup();
    if (GameObject* x = m_closeBtnObj.Get()) x->SetActive(allowClose);
    m_action = std::move(action);
}

bool NickNameDialog::On_OK() {
    AudioManager::Click();
    InputField* field = m_inputField.Get();
    // Without a field the name is empty and is turned down, and the tip then appears at the
    // dialog's own position.
    const std::string name = field ? field->text() : std::string();
    if (!IsNameAccepted(name)) {
        const std::string tip = LocManager::Format(LocManager::t(enLanguage::KEY_NAME_RANGE), MinWeight, MaxWeight);
        const Vector3 at = field ? field->transform().position() : transform().position();
        MessageTips::Bubble(tip, Color::FromHex("#E0352B"), at, TipSeconds);
        return false;
    }
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    profile.playerName = name;
    data.SaveProfile(profile);
    AccountInfo& account = data.GetAccountInfo();
    account.username = name;
    account.displayName = name;
    DebugLog::Log("player name: " + name, "NickNameDialog");
    return true;
}

void NickNameDialog::On_ClickOK() {
    if (!On_OK()) return;
    // Copied before Close, so the call below does not depend on the dialog's member after closing.
    auto action = m_action;
    Close();
    if (action) action();
}
