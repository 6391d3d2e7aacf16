// The list of every offered language (template "LanguageDialog"), opened from the globe beside the
// settings dialog's language entry. One button per language, named in its own words and script; the
// current one is green. A tap stores the choice, announces the change (every label on screen follows
// at once) and closes the list.
#pragma once

#include "engine/ui/Button.h"
#include "ui/UIDialog.h"

#include <vector>

class LanguageDialog;

class LanguageButton : public engine::Component {
public:
    engine::Ref<LanguageDialog> m_dialog;
    int m_index = 0;

    void Init(LanguageDialog& dialog, int index);
    void OnDestroy() override;
    const char* TypeName() const override { return "LanguageButton"; }

private:
    engine::Ref<engine::Button> m_button;
    int m_listener = 0;
};

class LanguageDialog : public UIDialog {
public:
    static constexpr const char* TemplateName = "LanguageDialog";

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_btnPrefab;     // the button to clone (inactive in the template)
    engine::Ref<engine::GameObject> m_btnContainer;  // where the buttons go
    engine::Color m_currentColor = engine::Color::FromHex("#2E9E57");
    engine::Color m_currentLip = engine::Color::FromHex("#1E7040");

    std::vector<engine::Ref<LanguageButton>> m_btns;
    std::vector<int> m_langList;  // language ids in button order

    void On_ClickButton(int index);

    void Start() override;
    void Show() override;
    using UIDialog::Show;
    void OnDestroy() override;
    const char* TypeName() const override { return "LanguageDialog"; }

private:
    void CreateButtons();
};
