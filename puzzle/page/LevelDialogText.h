// The texts the level dialogs put on their labels: captions and titles upper-cased as the game shows
// them, each label told the player's language so Han characters take that language's forms.
#pragma once

#include "config/enLanguage.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

#include <string>

namespace LevelDialogText {

// A button caption: the text in upper case.
void Caption(const engine::Ref<engine::Text>& label, enLanguage id);
// A line of the dialog as written.
void Line(const engine::Ref<engine::Text>& label, enLanguage id);
void Line(const engine::Ref<engine::Text>& label, const std::string& text);
// "Level 14": the localized word, one space, the number (the tables' word may end in a space already).
std::string LevelTitle(int level);
// The dialog's title bar (and title label), upper-cased.
void Title(UIDialog& dialog, const std::string& title);

}  // namespace LevelDialogText
