/*
 * Shows the player's settings and applies a change as soon as its button is tapped. Awake binds
 * the buttons to their handlers, and Show fills the texts, switches and panel height from the
 * stored settings and the current language. From Show until Close or OnDestroy the dialog listens
 * for language changes, and a change runs RefreshDisplay again. The other handlers open a further
 * dialog or page, or go back to the main scene.
 */
#include "meta/SettingsDialog.h"

#include "config/LocManager.h"
#include "config/TextCase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "meta/DebugPage.h"
#include "meta/LanguageDialog.h"
#include "meta/MetaText.h"
#include "meta/NickNameDialog.h"
#include "meta/feedback/FeedbackDialog.h"
#include "meta/privacy/UIPrivacyPolicyScp.h"
#include "persistence/LocalSettings.h"
#include "shell/BuildSystemConfig.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"
#include "shell/managers/AudioManager.h"
#include "ui/UIText.h"

using namespace engine;

namespace {
constexpr int kEnglish = 1;
constexpr int kSimplifiedChinese = 2;
}  // namespace

void SettingsDialog::Awake() {
    UIDialog::Awake();
    Wire();
}

void SettingsDialog::OnDestroy() {
    Unwire();
    // Covers a dialog destroyed without Close: the event belongs to LocManager and outlives the
    // dialog, so a handler left on it would be called on a dead object.
    if (m_listening) LocManager::onLangChanged.Remove(this, &SettingsDialog::RefreshDisplay);
    m_listening = false;
    UIDialog::OnDestroy();
}

void SettingsDialog::Wire() {
    // A filled list means the buttons are bound already; binding again would run a handler twice
    // per tap, and a toggle would undo itself.
    if (!m_bindings.empty()) return;
    // Keeps the listener id together with its button, as Unwire needs both. A button missing from
    // the template is skipped.
    auto bind = [this](Button* b, void (SettingsDialog::*handler)()) {
        if (!b) return;
        m_bindings.push_back({Ref<Button>(b), b->onClick.Add(this, handler)});
    };
    // The switch only draws a state and has no button member, so the button is looked up on the
    // same object.
    auto switchButton = [](const Ref<OnOffSwitch>& s) -> Button* {
        return s ? s->gameObject().GetComponent<Button>() : nullptr;
    };
    bind(switchButton(m_musicSwitch), &SettingsDialog::On_ToggleMusic);
    bind(switchButton(m_soundSwitch), &SettingsDialog::On_ToggleSoundFX);
    bind(m_languageBtn.Get(), &SettingsDialog::On_ClickLanguage);
    bind(m_moreLanguagesBtn.Get(), &SettingsDialog::On_ClickMoreLanguages);
    bind(m_nameBtn.Get(), &SettingsDialog::On_ChangeName);
    bind(m_feedbackBtn.Get(), &SettingsDialog::On_ClickFeedback);
    bind(m_privacyBtn.Get(), &SettingsDialog::On_ClickPrivacy);
    bind(m_debugBtn.Get(), &SettingsDialog::On_ClickDebug);
    if (m_homeObj) bind(m_homeObj->GetComponent<Button>(), &SettingsDialog::On_ClickHome);
}

void SettingsDialog::Unwire() {
    for (Binding& b : m_bindings) {
        if (Button* button = b.button.Get()) button->onClick.Remove(b.id);
    }
    m_bindings.clear();
}

void SettingsDialog::Show() {
    UIDialog::Show();
    // Keeps a repeated Show from adding the same handler twice.
    if (!m_listening) {
        LocManager::onLangChanged.Add(this, &SettingsDialog::RefreshDisplay);
        m_listening = true;
    }
    RefreshDisplay();
}

void SettingsDialog::Close() {
    if (m_listening) LocManager::onLangChanged.Remove(this, &SettingsDialog::RefreshDisplay);
    m_listening = false;
    UIDialog::Close();
}

bool SettingsDialog::OnMainScene() { return SceneManager::GetActiveScene().name() == UIPage::MainScene; }

float SettingsDialog::DialogHeight() const {
    auto* rt = Panel().GetComponent<RectTransform>();
    return rt ? rt->sizeDelta().y : 0.f;
}

void SettingsDialog::RefreshDisplay() {
    const LocManager& loc = LocManager::Instance();
    if (engine::Text* t = m_languageText.Get()) {
        // The current id may have no row. The name and the language tag then both fall back to
        // English, so the word is still drawn in the language it is written in.
        const auto row = loc.GetLocalizationItem(loc.GetLanguage());
        // The entry names the language in its own words and script, so it is drawn in that language.
        t->SetText(TextCase::ToUpper(row ? row->mLanguageDes : std::string("English")));
        t->SetLanguage(LocManager::LanguageTag(row ? row->mID : kEnglish));
    }
    // No animation here: the switches jump to the stored values, while a tap on one lets its knob
    // slide.
    if (m_musicSwitch) m_musicSwitch->SetState(LocalSettings::Music(), false);
    if (m_soundSwitch) m_soundSwitch->SetState(LocalSettings::SoundFx(), false);
    if (engine::Text* t = m_versionText.Get()) {
        t->SetText(LocManager::Format(LocManager::t(enLanguage::KEY_VERSION_N), std::string(BuildSystemConfig::BUILD_VERSION)));
        UIText::TagLanguage(*t);
    }
    const bool main = OnMainScene();
    if (GameObject* home = m_homeObj.Get()) home->SetActive(!main);
    if (auto* rt = Panel().GetComponent<RectTransform>()) {
        rt->SetSizeDelta({rt->sizeDelta().x, main ? m_dialogHeight0 : m_dialogHeight1});
    }
    MetaText::Title(*this, enLanguage::KEY_SETTINGS);
}

void SettingsDialog::On_ToggleMusic() {
    AudioManager::Click();
    const bool on = !LocalSettings::Music();
    LocalSettings::SetMusic(on);
    DebugLog::Log(std::string("music ") + (on ? "on" : "off"), LogModule);
    if (m_musicSwitch) m_musicSwitch->SetState(on);
}

void SettingsDialog::On_ToggleSoundFX() {
    AudioManager::Click();
    const bool on = !LocalSettings::SoundFx();
    LocalSettings::SetSoundFx(on);
    DebugLog::Log(std::string("sound ") + (on ? "on" : "off"), LogModule);
    if (m_soundSwitch) m_soundSwitch->SetState(on);
}

// From 2 this gives 1, and from 1 it gives 2. A third language, say 5, also gives 2, so the entry
// never returns to it; the full list is needed for that.
int SettingsDialog::ToggledLanguage(int current) { return current == kSimplifiedChinese ? kEnglish : kSimplifiedChinese; }

void SettingsDialog::On_ClickLanguage() {
    AudioManager::Click();
    LocManager& loc = LocManager::Instance();
    // Read before SetLanguage, since afterwards the old id could no longer be passed to
    // LanguageConfigChange.
    const int before = loc.GetLanguage();
    const int after = ToggledLanguage(before);
    loc.SetLanguage(after);
    DebugLog::Log("language " + std::to_string(before) + " -> " + std::to_string(after), LogModule);
    loc.LanguageConfigChange(before, after);
}

void SettingsDialog::On_ClickMoreLanguages() {
    AudioManager::Click();
    if (GameObject* go = CreateFromPrefab(LanguageDialog::TemplateName, true)) {
        if (auto* dialog = go->GetComponent<LanguageDialog>()) dialog->Popup();
    }
}

void SettingsDialog::On_ChangeName() {
    AudioManager::Click();
    if (GameObject* go = CreateFromPrefab(UIConst::NickNameDialog, true)) {
        // The player came here by choice, so the dialog can be closed without a new name, and
        // there is no callback to run.
        if (auto* dialog = go->GetComponent<NickNameDialog>()) dialog->Show(true, {});
    }
}

void SettingsDialog::On_ClickFeedback() {
    AudioManager::Click();
    FeedbackDialog::Open();
}

void SettingsDialog::On_ClickPrivacy() {
    AudioManager::Click();
    if (UIPrivacyPolicyScp* page = UIPrivacyPolicyScp::Instance()) page->Open("normal");
}

void SettingsDialog::On_ClickDebug() {
    // Taps 1 to 4 do nothing visible and the fifth opens the page. The count is not set back while
    // this dialog object lives, so after that a single tap reopens the page once it has been
    // closed.
    ++m_tapCount;
    if (m_tapCount < DebugTaps) return;
    if (DebugPage::Current()) return;  // already showing over the dialog
    if (GameObject* go = CreateFromPrefab(UIConst::DebugPage, true)) {
        if (auto* page = go->GetComponent<DebugPage>()) page->Show();
    }
}

void SettingsDialog::On_ClickHome() {
    AudioManager::Click();
    BackToMain();
}
