// Texts the corner dialogs set from code: titles and captions upper-cased as the game shows them, each
// label told the player's language so Han characters take that language's forms. The labels keep the
// template's shrink-to-fit and ellipsis, as the localized labels do.
#pragma once

#include "config/enLanguage.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

#include <string>

namespace MetaText {

// The dialog's title bar, upper-cased.
void Title(UIDialog& dialog, enLanguage id);
// A caption or title: the text in upper case.
void Caption(const engine::Ref<engine::Text>& label, const std::string& text);
void Caption(const engine::Ref<engine::Text>& label, enLanguage id);
// A line as written.
void Line(const engine::Ref<engine::Text>& label, const std::string& text);
// The tip of a button whose page comes later ("Coming soon!").
void ComingSoon();

}  // namespace MetaText
