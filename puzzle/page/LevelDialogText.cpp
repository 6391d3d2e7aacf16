/*
 * Writes localized strings to the dialogs' labels, passing over a label that is not set; each
 * write sets the text before tagging the language.
 */
#include "puzzle/page/LevelDialogText.h"

#include "config/LocManager.h"
#include "ui/UIText.h"

using namespace engine;

namespace LevelDialogText {

void Caption(const Ref<engine::Text>& label, enLanguage id) {
    if (engine::Text* t = label.Get()) {
        t->SetText(UIText::ToUpper(LocManager::t(id)));
        UIText::TagLanguage(*t);
    }
}

void Line(const Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) {
        t->SetText(text);
        UIText::TagLanguage(*t);
    }
}

void Line(const Ref<engine::Text>& label, enLanguage id) { Line(label, LocManager::t(id)); }

// Trailing spaces are cut first, so "Level" and "Level " both give "Level 14"; an empty word would
// leave the joining space in front: " 14".
std::string LevelTitle(int level) {
    std::string word = LocManager::t(enLanguage::KEY_LEVEL);
    while (!word.empty() && word.back() == ' ') word.pop_back();
    return word + " " + std::to_string(level);
}

void Title(UIDialog& dialog, const std::string& title) {
    // The title bar takes the title as given, so it is upper-cased here.
    dialog.SetText(UIText::ToUpper(title), "");
}

}  // namespace LevelDialogText
