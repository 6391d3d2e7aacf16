/*
 * Offers the enabled languages as cloned buttons and turns a tap into a change of language.
 * CreateButtons runs from Start and fills m_langList and m_btns in step, so a button needs to
 * carry only its position; On_ClickButton turns that position back into a language id. The dialog
 * owns the clones and destroys them in OnDestroy.
 */
#include "meta/LanguageDialog.h"

#include "config/LocManager.h"
#include "config/TextCase.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/MetaText.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"

using namespace engine;

void LanguageButton::Init(LanguageDialog& dialog, int index) {
    m_dialog = &dialog;
    m_index = index;
    Button* button = GetComponent<Button>();
    // The dialog and index are set before this check, so a repeated Init re-aims the button
    // without adding a second listener. The listener reads m_index at the tap and therefore
    // follows the change.
    if (!button || m_listener) return;
    m_button = button;
    m_listener = button->onClick.Add([this] {
        if (LanguageDialog* d = m_dialog.Get()) d->On_ClickButton(m_index);
    });
}

void LanguageButton::OnDestroy() {
    if (Button* b = m_button.Get(); b && m_listener) b->onClick.Remove(m_listener);
    m_listener = 0;
}

void LanguageDialog::Start() {
    UIDialog::Start();
    CreateButtons();
}

void LanguageDialog::Show() {
    UIDialog::Show();
    MetaText::Title(*this, enLanguage::KEY_LANGUAGE);
}

void LanguageDialog::OnDestroy() {
    for (auto& b : m_btns) {
        if (LanguageButton* button = b.Get()) Destroy(button->gameObject());
    }
    m_btns.clear();
    UIDialog::OnDestroy();
}

void LanguageDialog::CreateButtons() {
    GameObject* prefab = m_btnPrefab.Get();
    GameObject* container = m_btnContainer.Get();
    // Buttons that already exist end the call here, as a second run would append every language
    // again.
    if (!prefab || !container || !m_btns.empty()) return;
    const LocManager& loc = LocManager::Instance();
    const int current = loc.GetLanguage();
    for (const LocalizationItem& language : loc.GetAllLanguageList()) {
        if (language.mEnabled <= 0) continue;
        // Taken before the push, so it is the position the id is about to get. Disabled languages
        // use up no position: ids 1, 2 and 3 with 2 disabled give the list {1, 3}, and the button
        // for 3 has index 1.
        const int index = static_cast<int>(m_langList.size());
        m_langList.push_back(language.mID);
        GameObject& go = Instantiate(*prefab, &container->transform());
        go.SetName("Lang" + std::to_string(language.mID));
        go.SetActive(true);
        auto* button = go.GetComponent<LanguageButton>();
        if (!button) button = &go.AddComponent<LanguageButton>();
        button->Init(*this, index);
        m_btns.emplace_back(button);
        if (Transform* label = go.transform().Find("Text")) {
            if (auto* text = label->gameObject().GetComponent<Text>()) {
                text->SetText(TextCase::ToUpper(language.mLanguageDes));
                // The label is tagged with the language it names, not with the current one,
                // because each name is written in its own script.
                text->SetLanguage(LocManager::LanguageTag(language.mID));
            }
        }
        if (language.mID == current) {
            if (auto* image = go.GetComponent<Image>()) {
                image->SetColor(m_currentColor);
                if (auto shadow = image->shadow()) {
                    shadow->color = m_currentLip;
                    image->SetShadow(shadow);
                }
            }
        }
    }
}

void LanguageDialog::On_ClickButton(int index) {
    if (index < 0 || index >= static_cast<int>(m_langList.size())) return;
    AudioManager::Click();
    LocManager& loc = LocManager::Instance();
    // Has to be read before SetLanguage, since LanguageConfigChange needs the old id as well as
    // the new one. Tapping the current language takes the same path, with both ids equal.
    const int before = loc.GetLanguage();
    const int after = m_langList[static_cast<size_t>(index)];
    loc.SetLanguage(after);
    DebugLog::Log("language " + std::to_string(before) + " -> " + std::to_string(after), "LanguageDialog");
    loc.LanguageConfigChange(before, after);
    Close();
}
