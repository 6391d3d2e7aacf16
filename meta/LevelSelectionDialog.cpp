/*
 * Lists all levels with a small pool of cells and starts the one that is tapped. Show marks the
 * next level, sizes the content for the full list, fills the pool and starts a delayed scroll.
 * From then on LateUpdate compares the content's position with the first placed row and moves
 * cells to match, whether a drag or the tween moved it. PlayLevel ends the path by rewriting the
 * saved progress and loading the main scene. Cells and rows count from 0, levels from 1.
 */
#include "meta/LevelSelectionDialog.h"

#include "config/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Instantiate.h"
#include "persistence/DataManager.h"
#include "puzzle/page/JamPage.h"
#include "shell/BuildSystemConfig.h"
#include "shell/DebugLog.h"
#include "shell/NumberText.h"
#include "shell/managers/AudioManager.h"

#include <algorithm>
#include <cmath>

using namespace engine;

// ---- cell ----

void LevelSelectionCell::Awake() {
    if (Button* b = GetComponent<Button>(); b && !m_listener) {
        m_button = b;
        m_listener = b->onClick.Add(this, &LevelSelectionCell::On_ClickMe);
    }
}

void LevelSelectionCell::OnDestroy() {
    if (Button* b = m_button.Get(); b && m_listener) b->onClick.Remove(m_listener);
    m_listener = 0;
}

void LevelSelectionCell::SetIndex(int index) {
    m_index = index;
    const int number = index + 1;
    if (engine::Text* t = m_numberText.Get()) t->SetText(std::to_string(number));
    // The colour depends on CurrentCell, which can change while the index stays the same; this is
    // why callers that change it use PlaceCells(true).
    if (Image* bg = m_bg.Get()) bg->SetColor(number == LevelSelectionDialog::CurrentCell ? Color(0.f, 1.f, 0.f, 1.f) : Color::White());
}

void LevelSelectionCell::On_ClickMe() {
    AudioManager::Click();
    if (LevelSelectionDialog* d = m_dialog.Get()) d->PlayLevel(m_index + 1);
}

// ---- dialog ----

void LevelSelectionDialog::Awake() {
    UIDialog::Awake();
    if (Button* b = m_goBtn.Get(); b && !m_goListener) m_goListener = b->onClick.Add(this, &LevelSelectionDialog::On_LevelSelection);
}

void LevelSelectionDialog::OnDestroy() {
    if (Button* b = m_goBtn.Get(); b && m_goListener) b->onClick.Remove(m_goListener);
    m_goListener = 0;
    m_scrollTween.Kill();
    UIDialog::OnDestroy();
}

void LevelSelectionDialog::Show() {
    if (!BuildSystemConfig::IsTestToolsOn()) {
        Close();
        return;
    }
    UIDialog::Show();
    SetText("LEVELS", "");
    // The progress holds one star entry per level played, so 12 entries make level 13 the next
    // one.
    const int next = static_cast<int>(DataManager::Instance().GetProgress(DataManager::m_mainProgressId).stars.size()) + 1;
    CurrentCell = next;
    if (InputField* field = m_inputField.Get()) field->SetTextWithoutNotify(std::to_string(next));
    EnsureCells();
    PlaceCells(true);
    // The timer holds a reference instead of the bare pointer, because the dialog may be destroyed
    // during the delay.
    Ref<LevelSelectionDialog> self(this);
    DOVirtual::DelayedCall(ScrollDelay, [self, next] {
        if (LevelSelectionDialog* d = self.Get()) d->ScrollTo(next, ScrollSeconds);
    }).SetTarget(gameObject());
}

void LevelSelectionDialog::RefreshDisplay() { PlaceCells(true); }

void LevelSelectionDialog::On_LevelSelection() {
    AudioManager::Click();
    InputField* field = m_inputField.Get();
    const int typed = field ? ClassExt::ToInt(field->text(), 0) : 0;
    // Text that yields no positive number leaves the list where it is. Numbers past the end go to
    // the last level: 999 in a list of 50 selects 50.
    if (typed <= 0) return;
    CurrentCell = std::min(typed, m_levelCount);
    PlaceCells(true);
    ScrollTo(CurrentCell, ScrollSeconds);
}

float LevelSelectionDialog::ViewHeight() const {
    const ScrollRect* scroll = m_scroll.Get();
    const RectTransform* view = scroll ? scroll->viewport() : nullptr;
    return view ? view->rect().height : 0.f;
}

// Gives the scroll offset that centres a level in the view, held within the list. With padding 20,
// step 110, spacing 10, cells 100 high, a view of 500 and 50 levels, the list is 5530 high. Level
// 10 starts at 1010 and gets 1010 - 200 = 810; level 1 would get -180 and is held at 0; level 50
// would get 5210 and is held at 5030.
float LevelSelectionDialog::OffsetOf(int level) const {
    const float listHeight = 2.f * m_padding + static_cast<float>(m_levelCount) * Step() - m_spacing;
    const float top = m_padding + static_cast<float>(level - 1) * Step();
    const float wanted = top - (ViewHeight() - m_cellHeight) * 0.5f;
    return std::clamp(wanted, 0.f, std::max(0.f, listHeight - ViewHeight()));
}

void LevelSelectionDialog::ScrollTo(int level, float seconds) {
    ScrollRect* scroll = m_scroll.Get();
    RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!content) return;
    // Leftover scroll movement and an earlier tween would both write the same position as the new
    // tween, so they are stopped first.
    scroll->StopMovement();
    m_scrollTween.Kill();
    const float target = OffsetOf(level);
    Ref<RectTransform> ref(content);
    m_scrollTween = DOVirtual::Float(content->anchoredPosition().y, target, seconds, [ref](float y) {
                        if (RectTransform* c = ref.Get()) c->SetAnchoredPosition({c->anchoredPosition().x, y});
                    }).SetUpdate(true).SetTarget(gameObject());
}

void LevelSelectionDialog::EnsureCells() {
    ScrollRect* scroll = m_scroll.Get();
    GameObject* prefab = m_cellPrefab.Get();
    RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!prefab || !content) return;
    const float listHeight = 2.f * m_padding + static_cast<float>(m_levelCount) * Step() - m_spacing;
    // This runs every frame from LateUpdate; the tolerance keeps the size from being written again
    // when nothing has changed.
    if (std::abs(content->sizeDelta().y - listHeight) > 0.5f) content->SetSizeDelta({content->sizeDelta().x, listHeight});
    // The rows that fit the view, and one more at each end for the one sliding in.
    const int needed = std::min(m_levelCount, static_cast<int>(std::ceil(ViewHeight() / Step())) + 2);
    // The pool grows but never shrinks. A view of 500 with a step of 110 shows 5 rows and so needs
    // 7 cells; a list of 4 levels needs just 4.
    while (static_cast<int>(m_cells.size()) < needed) {
        GameObject& go = Instantiate(*prefab, &content->transform());
        go.SetName("Cell" + std::to_string(m_cells.size()));
        go.SetActive(true);
        auto* cell = go.GetComponent<LevelSelectionCell>();
        if (!cell) cell = &go.AddComponent<LevelSelectionCell>();
        cell->m_dialog = this;
        m_cells.emplace_back(cell);
    }
}

void LevelSelectionDialog::PlaceCells(bool force) {
    ScrollRect* scroll = m_scroll.Get();
    RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!content || m_cells.empty()) return;
    const float offset = std::max(0.f, content->anchoredPosition().y);
    // The last window must end at the last level: 50 levels and 7 cells allow a first row of at
    // most 43, which covers rows 43 to 49.
    const int maxFirst = std::max(0, m_levelCount - static_cast<int>(m_cells.size()));
    const int first = std::clamp(static_cast<int>((offset - m_padding) / Step()), 0, maxFirst);
    if (first == m_first && !force) return;
    m_first = first;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        LevelSelectionCell* cell = m_cells[i].Get();
        if (!cell) continue;
        // Each cell keeps its row modulo the pool size, so a scroll by one row moves one cell only.
        const int pool = static_cast<int>(m_cells.size());
        // The added pool turns C++'s negative remainder into a positive one. With 7 cells and
        // first row 9, cell 0 gets -9 % 7 = -2, then 5, so row 14, while cell 2 gets row 9. When
        // the first row becomes 10, cell 2 jumps to row 16 and the others stay.
        int index = first + ((static_cast<int>(i) - first) % pool + pool) % pool;
        auto* rt = cell->gameObject().GetComponent<RectTransform>();
        // Rows run downwards from the top of the content, hence the negative y.
        if (rt) rt->SetAnchoredPosition({0.f, -(m_padding + static_cast<float>(index) * Step())});
        if (index != cell->m_index || force) cell->SetIndex(index);
    }
}

void LevelSelectionDialog::LateUpdate() {
    UIDialog::LateUpdate();
    EnsureCells();
    PlaceCells(false);
}

void LevelSelectionDialog::PlayLevel(int level) {
    if (level < 1) return;
    DataManager& data = DataManager::Instance();
    const int progressId = DataManager::m_mainProgressId;
    // One star for every level before it, as if they had been played.
    GameProgress& progress = data.GetProgress(progressId);
    progress.stars.clear();
    // Level 5 gets four entries, so the next Show counts to level 5 again. The stars earned before
    // are overwritten, not merged.
    for (int i = 1; i < level; ++i) progress.stars.push_back(1);
    data.SaveProgress(progressId, progress);
    PlayerProfile& profile = data.GetProfile();
    profile.level = level;
    data.SaveProfile(profile);
    DebugLog::Log("level selection: level " + std::to_string(level), "LevelSelectionDialog");
    // Set before the scene is loaded, so that the request is in place when the new scene starts.
    JamPage::RequestedLevel = level;
    SpriteManager::ClearCache();
    SceneManager::LoadScene(UIPage::MainScene);
}
