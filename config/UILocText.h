#pragma once

#include "config/enLanguage.h"
#include "engine/core/Component.h"

// Puts a localized text into the Text label on the same object and keeps it in the current language:
// it refreshes when it becomes active and on every LocManager::onLangChanged while active. With
// bestFit the font shrinks (from _fontSize, the label's own size the first time) while the text
// overflows its rectangle both ways, never below 4.
class UILocText : public engine::Component {
public:
    int locID = 0;                            // text id; 0 or less: locType
    enLanguage locType = enLanguage::KEY_YES; // text id by name
    bool upperCase = false;                   // always upper case
    bool noUpperCase = false;                 // never upper case
    bool bestFit = true;
    int _fontSize = 0;                        // largest font size; 0: taken from the label

    // Sets the label's text (and size) for the current language now. Call it after changing the id.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "UILocText"; }

    static constexpr int MinFontSize = 4;

private:
    void FitFont();
};
