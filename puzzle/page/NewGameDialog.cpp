/*
 * Runs the start dialog of a level, which shows either the target view or the win-streak view.
 * Awake hooks the buttons and writes the fixed texts; SetLevel stores the level that ShowViews
 * later reads, so it has to come first. Start fills the views from the saved win count only if no
 * caller has done so. Play hands over to m_playAction, and Close depends on the active scene.
 */
#include "puzzle/page/NewGameDialog.h"

#include "config/LocManager.h"
#include "config/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "persistence/LocalSettings.h"
#include "puzzle/page/LevelDialogText.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"
#include "shell/managers/AudioManager.h"
#include "ui/MessageBox.h"
#include "ui/UIText.h"

#include <algorithm>

using namespace engine;

// A listener id of 0 means "not hooked", so a second run adds no second listener and one press is
// not handled twice.
void NewGameDialog::Awake() {
    UIDialog::Awake();
    if (Button* b = m_playBtn.Get(); b && !m_playListener) m_playListener = b->onClick.Add(this, &NewGameDialog::On_ClickPlay);
    if (Button* b = m_tipBtn.Get(); b && !m_tipListener) m_tipListener = b->onClick.Add(this, &NewGameDialog::On_ClickTip);
    if (Button* b = m_guideBtn.Get(); b && !m_guideListener)
        m_guideListener = b->onClick.Add(this, &NewGameDialog::On_ClickGuideMask);
    LevelDialogText::Caption(m_playText, enLanguage::KEY_PLAY);
    LevelDialogText::Line(m_targetText, enLanguage::KEY_NEW_GAME_TARGET);
    LevelDialogText::Line(m_streakText, LocManager::T(enLanguage::KEY_WIN_STREAK));
}

// Ids are cleared after removal, so a repeated call removes nothing twice.
void NewGameDialog::OnDestroy() {
    if (Button* b = m_playBtn.Get(); b && m_playListener) b->onClick.Remove(m_playListener);
    if (Button* b = m_tipBtn.Get(); b && m_tipListener) b->onClick.Remove(m_tipListener);
    if (Button* b = m_guideBtn.Get(); b && m_guideListener) b->onClick.Remove(m_guideListener);
    m_playListener = m_tipListener = m_guideListener = 0;
    UIDialog::OnDestroy();
}

// Does not switch the views: with m_level still 0 when Start runs, the target view comes up and
// stays until ShowViews is called again.
void NewGameDialog::SetLevel(int level, const std::string& gameScene) {
    m_level = level;
    m_gameScene = gameScene;
    LevelDialogText::Title(*this, LevelDialogText::LevelTitle(level));
}

void NewGameDialog::Start() {
    if (!m_viewsShown) ShowViews(LocalSettings::GameWinCount());
}

// Setting m_viewsShown first makes Start keep a caller's count. Level 13 gives the target view,
// level 14 the streak.
void NewGameDialog::ShowViews(int winCount) {
    m_viewsShown = true;
    const bool streak = m_level > TargetViewLastLevel;
    if (GameObject* target = m_target.Get()) target->SetActive(!streak);
    if (GameObject* gift = m_sendGift.Get()) gift->SetActive(streak);
    if (!streak) return;

    // The clamp also keeps the index below from going negative: -1 becomes 0 and 7 becomes 3.
    const int wins = std::clamp(winCount, 0, StreakMax);
    m_shownWins = wins;
    if (Image* pot = m_potImg.Get(); pot && static_cast<size_t>(wins) < m_potSprites.size()) {
        if (auto sprite = SpriteManager::GetSprite(m_potSprites[static_cast<size_t>(wins)])) pot->SetSprite(sprite->texture.path);
        else DebugLog::LogWarning("no pot picture " + m_potSprites[static_cast<size_t>(wins)], "NewGameDialog");
    }
    LevelDialogText::Line(m_winCountText, LocManager::Format("{0} / 3", wins));
    if (RectTransform* bar = m_progress.Get()) {
        // One win gives a bar 212 wide and two give 424; at none or three the bar is hidden, and
        // for three m_progressFull takes over.
        bar->gameObject().SetActive(wins > 0 && wins < StreakMax);
        Vector2 size = bar->sizeDelta();
        size.x = static_cast<float>(wins) * StreakStepWidth;
        bar->SetSizeDelta(size);
    }
    if (GameObject* full = m_progressFull.Get()) full->SetActive(wins >= StreakMax);
}

void NewGameDialog::On_ClickPlay() {
    AudioManager::Click();
    if (m_playAction) m_playAction();
}

void NewGameDialog::On_ClickTip() {
    AudioManager::Click();
    GameObject* go = CreateFromPrefab(UIConst::NewGameTipsDialog, true);
    auto* box = go ? go->GetComponent<MessageBox>() : nullptr;
    if (!box) {
        DebugLog::LogError("the NewGameTipsDialog template has no MessageBox", "NewGameDialog");
        return;
    }
    box->SetText(UIText::ToUpper(LocManager::t(enLanguage::KEY_WIN_STREAK)), LocManager::t(enLanguage::KEY_WIN_STREAK_TIPS));
    box->Popup();
}

void NewGameDialog::On_ClickGuideMask() {
    if (!m_canTouch) return;
    GameObject* guide = m_guidePage.Get();
    if (!guide || !guide->activeSelf()) return;
    // Cleared only after the page is known to be showing, so an earlier press does not use up the
    // single fade.
    m_canTouch = false;
    CanvasGroup* group = guide->GetComponent<CanvasGroup>();
    if (!group) group = &guide->AddComponent<CanvasGroup>();
    // The fade outlives this call, so it holds Refs and tests them at each step in case the page
    // is destroyed meanwhile.
    Ref<CanvasGroup> ref(group);
    Ref<GameObject> guideRef(guide);
    DOTween::To([ref] { return ref ? ref->alpha() : 0.f; },
                [ref](float a) {
                    if (ref) ref->SetAlpha(a);
                },
                0.f, GuideFadeSeconds)
        .SetTarget(guide->transform())
        .SetUpdate(true)
        .OnComplete([guideRef] {
            if (guideRef) guideRef->SetActive(false);
        });
}

// An empty m_gameScene skips the scene test, so a dialog that was given no scene closes normally.
void NewGameDialog::Close() {
    if (!m_gameScene.empty() && SceneManager::GetActiveScene().name() == m_gameScene) {
        BackToMain();
        return;
    }
    UIDialog::Close();
}
