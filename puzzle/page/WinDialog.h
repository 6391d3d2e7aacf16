// The plain dialog after a won level (template "LevelWinDialog"): the level, a star and Continue, which
// starts the next level of the same area. The game's own win goes through DotWinDialog; this one stays
// for templates and buttons that want the short form.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

class WinDialog : public UIDialog {
public:
    // ---- template-set ----
    engine::Ref<engine::Button> m_nextBtn;
    engine::Ref<engine::Text> m_nextText;     // the button's caption
    engine::Ref<engine::Text> m_captionText;  // "Level complete!"

    int m_area = 0;
    int m_level = 0;

    // The title shows the level.
    void SetLevel(int area, int level);
    // Click sound, NewGame(area, level + 1), close.
    void On_ClickNextLevel();

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "WinDialog"; }

private:
    int m_nextListener = 0;
};
