/*
 * Puts localized or given text on dialog labels, upper-cased for titles and captions and unchanged
 * for lines, then tags the label with its language through UIText. An empty label reference is
 * skipped.
 */
#include "meta/MetaText.h"

#include "config/LocManager.h"
#include "ui/MessageTips.h"
#include "ui/UIText.h"

using namespace engine;

namespace MetaText {

void Title(UIDialog& dialog, enLanguage id) {
    dialog.SetText(UIText::ToUpper(LocManager::t(id)), "");
    // The title label can sit in the title bar, on the dialog itself, or both, so both are tagged.
    if (UIDialogTitleBar* bar = dialog.m_titlebar.Get()) {
        if (engine::Text* t = bar->m_title.Get()) UIText::TagLanguage(*t);
    }
    if (engine::Text* t = dialog.m_title.Get()) UIText::TagLanguage(*t);
}

void Caption(const Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) {
        t->SetText(UIText::ToUpper(text));
        UIText::TagLanguage(*t);
    }
}

void Caption(const Ref<engine::Text>& label, enLanguage id) { Caption(label, LocManager::t(id)); }

void Line(const Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) {
        t->SetText(text);
        UIText::TagLanguage(*t);
    }
}

void ComingSoon() { MessageTips::Show(LocManager::t(enLanguage::KEY_COMING_SOON), Color::White(), 0.f, 2.f); }

}  // namespace MetaText
