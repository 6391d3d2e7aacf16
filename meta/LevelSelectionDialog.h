// The testers' level list (template "LevelSelectionDialog", only in the "alpha" and "beta" phases; in
// any other it closes at once). It opens on the level after the last one played, which is the current
// cell (green); typing a number and Go scrolls there. A tap on a cell makes that level the player's:
// the main progress gets one star for each level before it, the profile moves there, and the main
// scene loads to play it.
//
// The list is long (m_levelCount rows), so only the cells that fit the view, and one more above and
// below, exist; they are moved and renumbered as the list scrolls.
#pragma once

#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

#include <vector>

class LevelSelectionDialog;

class LevelSelectionCell : public engine::Component {
public:
    engine::Ref<engine::Text> m_numberText;
    engine::Ref<engine::Image> m_bg;
    engine::Ref<LevelSelectionDialog> m_dialog;
    int m_index = -1;  // the row it shows; its level is index + 1

    void SetIndex(int index);
    void On_ClickMe();

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "LevelSelectionCell"; }

private:
    engine::Ref<engine::Button> m_button;
    int m_listener = 0;
};

class LevelSelectionDialog : public UIDialog {
public:
    static constexpr float ScrollDelay = 0.5f;
    static constexpr float ScrollSeconds = 0.2f;

    // The current cell's number (a level), shared by every list.
    static inline int CurrentCell = 1;

    // ---- template-set ----
    engine::Ref<engine::InputField> m_inputField;
    engine::Ref<engine::Button> m_goBtn;
    engine::Ref<engine::ScrollRect> m_scroll;
    engine::Ref<engine::GameObject> m_cellPrefab;  // inactive in the template
    int m_levelCount = 2000;
    float m_cellHeight = 130.f;
    float m_spacing = 14.f;
    float m_padding = 12.f;

    void Show() override;
    using UIDialog::Show;
    void RefreshDisplay() override;
    void On_LevelSelection();
    // Scrolls so that the level's cell is in the middle of the view.
    void ScrollTo(int level, float seconds);
    // Makes `level` the player's level and loads the main scene to play it.
    void PlayLevel(int level);
    // The list position that shows `level` in the middle of the view (clamped to the list's ends).
    float OffsetOf(int level) const;
    // The cells that exist, for tests: the reuse keeps them few.
    const std::vector<engine::Ref<LevelSelectionCell>>& Cells() const { return m_cells; }
    int FirstShownIndex() const { return m_first; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "LevelSelectionDialog"; }

private:
    float Step() const { return m_cellHeight + m_spacing; }
    float ViewHeight() const;
    void EnsureCells();
    void PlaceCells(bool force);

    std::vector<engine::Ref<LevelSelectionCell>> m_cells;
    int m_first = -1;
    int m_goListener = 0;
    engine::Tween m_scrollTween;
};
